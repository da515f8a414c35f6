#pragma once

#include "core/ServiceRequest.h"
#include "review/core/StatisticsCenterView.h"

#include <QString>

struct TestRunState;

// The statistics center of the hub: its menu shows the review frame or the
// statistics frame, each with the student's finished tests, and the
// statistics Begin opens the report of one test, or the question-bank
// review list when not exactly one test is selected.
class StatisticsCenterRun
{
public:
    StatisticsCenterRun(StatisticsCenterView &view, service::Fetch fetch, TestRunState &run);

    // The click of `Info3(index)`: 1 the review frame, 2 the statistics frame.
    void Info3_Click(int index);
    // `ShowStatBtn`.
    void ShowStatBtn_Click();
    // The progress over every finished test, whatever is selected.
    void ShowProgressBtn_Click();

    // The header texts of the two frames.
    static QString reviewHeadText();
    static QString statisticsHeadText();

    // The kind of finished tests the center lists: every kind.
    static QString doneTestsKind() { return QStringLiteral("10"); }

private:
    StatisticsCenterView &m_view;
    service::Fetch m_fetch;
    TestRunState &m_run;
};
