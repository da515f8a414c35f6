#pragma once

#include "review/core/StatisticsReportRun.h"
#include "review/core/StatisticsReportView.h"

#include <QDialog>
#include <QHash>

class QBarSet;
class QChartView;
class QComboBox;
class QLabel;
class QTreeWidget;
class ServiceRequest;

// The statistics report of the finished test `RunTestId`: the name, the
// scaled scores and percentiles, and per section the question list, the
// per-type table and a wrong/correct bar chart. Borderless and out of the
// task bar, over the hub's content area; the close picture and Escape close
// it. A double click on a question replays the test from there.
class Show_Review final : public QDialog, private StatisticsReportView
{
    Q_OBJECT
public:
    // Builds the window and fills the report from the service.
    explicit Show_Review(QWidget *parent = nullptr);
    ~Show_Review() override;

    // The hub's way in: the window modal over it.
    static void open(QWidget *hub);

    // Replays the test from the selected question (the first when none is).
    void ListView1_DblClick();

private:
    void createControls();
    void createScores(QWidget *stats);
    void createTypeTable(QWidget *stats);
    void createChart(QWidget *stats);
    QLabel *cell(int row, int column) const;

    // StatisticsReportView
    void reportProblem(const QString &text) override;
    bool askRetry(const QString &text) override;
    void setWindowEnabled(bool enabled) override;
    void showTestName(const QString &caption) override;
    void showStats() override;
    void showScores(const review::ScoreLabels &labels) override;
    void clearQuestionList() override;
    void showQuestionList(const QList<review::QuestionRow> &rows) override;
    void setSubjectColumnShown(bool shown) override;
    void showTypeRows(const QList<review::TypeRow> &rows) override;
    void showChart(int wrong, int correct) override;
    void openTestWindow() override;

    ServiceRequest *m_request = nullptr;
    StatisticsReportRun m_run;
    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QWidget *STATS = nullptr;
    QHash<QString, QLabel *> m_scoreLabels;
    int m_subjectColumnWidth = 0;
    QTreeWidget *ListView1 = nullptr;
    QHash<QString, QLabel *> m_cells;
    QChartView *MSChart1 = nullptr;
    QBarSet *m_wrongBar = nullptr;
    QBarSet *m_correctBar = nullptr;
};
