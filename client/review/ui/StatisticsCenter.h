#pragma once

#include "core/ServiceRequest.h"
#include "review/core/StatisticsCenterRun.h"
#include "review/core/StatisticsCenterView.h"

#include <QObject>

class MainInfo;
class QListWidget;

// The statistics center's page on the hub: the review frame `Frame1` with
// the finished tests (`List3`) and their Begin `Show_Recview_Win`, and the
// statistics frame `Frame2` with `List4`, `ShowStatBtn` and the way to the
// progress over every finished test `ShowProgressBtn`, placed in the
// hub's page area. It wires them to StatisticsCenterRun and opens the report
// and the question-bank review list.
class StatisticsCenter final : public QObject, private StatisticsCenterView
{
    Q_OBJECT
public:
    // The hub's statistics center, created with its controls on first use;
    // it lives as long as the hub.
    static StatisticsCenter &of(MainInfo &hub);

    void Info3_Click(int index) { m_run.Info3_Click(index); }
    void ShowStatBtn_Click() { m_run.ShowStatBtn_Click(); }
    void ShowProgressBtn_Click() { m_run.ShowProgressBtn_Click(); }
    void Show_Recview_Win_Click();

    // A control of the center by its name ("List3", "ShowStatBtn").
    QWidget *control(const QString &name) const;

    // The report window; by default `Show_Review`. Returns the opener
    // installed before; an empty opener puts the default back.
    using WindowOpener = std::function<void(QWidget *hub)>;
    static WindowOpener setReportOpener(WindowOpener opener);
    // Opens the report with the opener installed now.
    static void openReportOver(QWidget *hub);

private:
    explicit StatisticsCenter(MainInfo &hub);
    void createControls();

    // StatisticsCenterView
    void setHubEnabled(bool enabled) override;
    void setLoaderShown(bool shown) override;
    void hideBrowser() override;
    void showFrame(StatisticsFrame frame) override;
    void showHeadText(const QString &text) override;
    QStringList loadDoneTests(const QString &kind) override;
    void fillLists(const QStringList &items) override;
    QString List4Text() const override;
    int List4SelectedCount() const override;
    void reportProblem(const QString &text) override;
    void openReport() override;
    void openBankReview() override;
    void openProgress() override;

    MainInfo &m_hub;
    ServiceRequest m_request;
    StatisticsCenterRun m_run;
    QWidget *Frame1 = nullptr;
    QWidget *Frame2 = nullptr;
    QListWidget *List3 = nullptr;
    QListWidget *List4 = nullptr;
};
