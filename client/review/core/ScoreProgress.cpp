/*
 * Gathers every finished test into one progress. Each test's records are tallied by type and added
 * to a running sum. Tests with a quantitative or verbal answer are scored through
 * computeScoreReport. The sum becomes the five TypeShares, and the weakest of these is named. The
 * first score error stops scoring for later tests and clears every point, but the tallies still
 * run over all tests.
 */
#include "review/core/ScoreProgress.h"

#include "review/core/StatisticsReport.h"

#include <algorithm>

namespace review {

namespace {

void addTallies(ReviewTallies &sum, const ReviewTallies &more)
{
    sum.DsCount += more.DsCount;
    sum.DsCorrect += more.DsCorrect;
    sum.PsCount += more.PsCount;
    sum.PsCorrect += more.PsCorrect;
    sum.CrCount += more.CrCount;
    sum.CrCorrect += more.CrCorrect;
    sum.RcCount += more.RcCount;
    sum.RcCorrect += more.RcCorrect;
    sum.ScCount += more.ScCount;
    sum.ScCorrect += more.ScCorrect;
}

TypeShare typeShare(const char *heading, int answered, int correct)
{
    // percent comes from the statistics report, so its rounding matches the report's; no answers
    // gives 0 and so no division by zero.
    return {QString::fromLatin1(heading), answered, correct, answered == 0 ? 0 : percent(correct, answered)};
}

} // namespace

bool hasScore(const QList<ReviewRecord> &records)
{
    // A test counts as scored by the section names the quantitative and verbal score tables use
    // for records.
    const QString quantitative = sectionTables(Section::Quantitative).recordSection;
    const QString verbal = sectionTables(Section::Verbal).recordSection;
    return std::any_of(records.begin(), records.end(), [&](const ReviewRecord &record) {
        return record.section == quantitative || record.section == verbal;
    });
}

ScoreProgress scoreProgress(const QList<FinishedTestRecords> &tests)
{
    ScoreProgress progress;
    ReviewTallies sum;
    for (qsizetype i = 0; i < tests.size(); ++i) {
        const FinishedTestRecords &test = tests.at(i);
        // The tallies are added before the skip, so unscored tests and tests after a score error
        // still count in the shares.
        addTallies(sum, tallyRecords(test.records));
        if (!progress.scoreError.isEmpty() || !hasScore(test.records))
            continue;
        const ScoreReportResult scored = computeScoreReport(test.records, test.questionList);
        if (scored.report)
            progress.points << ScorePoint{int(i + 1), test.test, *scored.report};
        else
            progress.scoreError = scored.error;
    }
    // The tables are the same for every test: when one cannot be read, no
    // test has a score.
    if (!progress.scoreError.isEmpty())
        progress.points.clear();
    // Points are in ascending position, so each test either matches the next point or is unscored.
    // With three tests and points at 1 and 3, the second test is listed unscored.
    qsizetype next = 0;
    for (qsizetype i = 0; i < tests.size(); ++i) {
        if (next < progress.points.size() && progress.points.at(next).position == i + 1)
            ++next;
        else
            progress.unscored << tests.at(i).test;
    }

    progress.shares = {typeShare("DS", sum.DsCount, sum.DsCorrect), typeShare("PS", sum.PsCount, sum.PsCorrect),
                       typeShare("CR", sum.CrCount, sum.CrCorrect), typeShare("RC", sum.RcCount, sum.RcCorrect),
                       typeShare("SC", sum.ScCount, sum.ScCorrect)};
    const TypeShare *weakest = nullptr;
    // The strict "<" keeps the first of equal shares, and the products are widened to qint64 so
    // that large counts cannot overflow.
    for (const TypeShare &share : std::as_const(progress.shares)) {
        // Compared as fractions, so 1 of 3 is weaker than 1 of 2 even where
        // the rounded percentages would tie.
        if (share.answered > 0
            && (!weakest || qint64(share.correct) * weakest->answered < qint64(weakest->correct) * share.answered))
            weakest = &share;
    }
    if (weakest)
        progress.practiseNext = weakest->heading;
    return progress;
}

} // namespace review
