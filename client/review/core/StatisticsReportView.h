#pragma once

#include "review/core/StatisticsReport.h"

#include <QList>
#include <QString>

// The six score captions of the report, as shown.
namespace review {
struct ScoreLabels {
    QString quantitative;           // `qresult`
    QString quantitativePercentile; // `Label4`
    QString verbal;                 // `qverbal`
    QString verbalPercentile;       // `Label8`
    QString overall;                // `qall`
    QString overallPercentile;      // `Label10`
    QString note;                   // `scoreNote`: said of estimated scores, else empty
};
} // namespace review

// What the statistics report's run needs from its window. The window
// implements it with its controls; tests implement it with a recorder.
class StatisticsReportView
{
public:
    virtual ~StatisticsReportView() = default;

    // A modal message with the error icon.
    virtual void reportProblem(const QString &text) = 0;
    // A modal message with the error icon that offers to make the failed
    // request again; true to try again.
    virtual bool askRetry(const QString &text) = 0;
    virtual void setWindowEnabled(bool enabled) = 0;

    // `Label1`'s whole caption.
    virtual void showTestName(const QString &caption) = 0;
    // The content frame `STATS`, hidden until the report is filled.
    virtual void showStats() = 0;
    virtual void showScores(const review::ScoreLabels &labels) = 0;

    virtual void clearQuestionList() = 0;
    virtual void showQuestionList(const QList<review::QuestionRow> &rows) = 0;
    // The "Question Subject" column: shown for the quantitative section only.
    virtual void setSubjectColumnShown(bool shown) = 0;
    // Three rows for the quantitative section, four for the verbal one.
    virtual void showTypeRows(const QList<review::TypeRow> &rows) = 0;
    virtual void showChart(int wrong, int correct) = 0;

    // The test window in review mode on the prepared run record; returns
    // when it has closed.
    virtual void openTestWindow() = 0;
};
