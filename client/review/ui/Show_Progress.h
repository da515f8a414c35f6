#pragma once

#include "review/core/ScoreProgressRun.h"
#include "review/core/ScoreProgressView.h"

#include <QDialog>

class QChartView;
class QLabel;
class QTreeWidget;
class ServiceRequest;

// The student's progress over every finished test: a line chart of the
// scaled scores in the order the tests were taken, and the share correct per
// question type with the type to practise next. Borderless over the hub's
// content area like the report; the close picture and Escape close it.
class Show_Progress final : public QDialog, private ScoreProgressView
{
    Q_OBJECT
public:
    // Builds the window and loads the progress from the service.
    explicit Show_Progress(QWidget *parent = nullptr);
    ~Show_Progress() override;

    // The statistics center's way in: the window modal over the hub.
    static void open(QWidget *hub);

private:
    void createControls();
    void fillChart(const review::ScoreProgress &progress);
    void fillShares(const review::ScoreProgress &progress);

    // ScoreProgressView
    void reportProblem(const QString &text) override;
    void showEmptyState(const QString &text) override;
    void showProgress(const review::ScoreProgress &progress) override;

    ServiceRequest *m_request = nullptr;
    ScoreProgressRun m_run;
    QLabel *EmptyText = nullptr;
    QWidget *ProgressPanel = nullptr;
    QChartView *ScoreChart = nullptr;
    QLabel *NoScores = nullptr;
    QTreeWidget *TypeShares = nullptr;
    QLabel *PractiseNext = nullptr;
    QLabel *Unscored = nullptr;
};
