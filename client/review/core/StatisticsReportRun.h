#pragma once

#include "core/ServiceRequest.h"
#include "review/core/ReviewRecord.h"
#include "review/core/StatisticsReport.h"
#include "review/core/StatisticsReportView.h"

#include <QList>
#include <QString>

#include <optional>

struct TestRunState;
struct UserIdentity;

// The statistics report of one finished test (`RunTestId`): its name, the
// three scaled scores and percentiles from the score tables, and for the
// chosen section the question list, the per-type table and the wrong/correct
// chart. A pick in the list replays the test from that question.
class StatisticsReportRun
{
public:
    StatisticsReportRun(StatisticsReportView &view, service::Fetch fetch, TestRunState &run, const UserIdentity &user);

    // The window's load: no particular question to review yet, the name in
    // `Label1`, then the report.
    void Form_Load();

    // The test's name; the empty text when the student gives up asking.
    QString Get_Test_Name(const QString &testNumber);

    // Tallies, scores and the quantitative view. A failed request or a
    // missing or malformed score table stops it with a message; what was
    // shown before stays.
    void Fill_Statistics();

    // The list, the table and the chart of a type list (`quantitativeTypes`
    // or `verbalTypes`). The table comes from the tallies of Fill_Statistics.
    void Show_Type_Report(const QString &typeList);

    // The section drop-down: "Quantitative" or "Verbal"; any other text does nothing.
    void Combo1_Click(const QString &text);

    // Replays the test in review from the picked question (its hidden id and
    // its "Number"); nothing when the list is empty (no id).
    void ListView1_DblClick(const QString &questionId, const QString &number);

    const review::ReviewTallies &tallies() const { return m_tallies; }

    // "Test Number :", the caption `Label1` starts with.
    static QString testNameCaption();

private:
    // The records of `RunTestId`; nothing after telling the student why.
    std::optional<QList<review::ReviewRecord>> fetchRecords();
    bool showScores(const QList<review::ReviewRecord> &records);

    StatisticsReportView &m_view;
    service::Fetch m_fetch;
    TestRunState &m_run;
    const UserIdentity &m_user;
    review::ReviewTallies m_tallies;
    // The finished test's question list, as the statistics center found it.
    QString m_testQuestionList;
};
