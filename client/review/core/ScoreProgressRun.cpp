/*
 * Drives the progress window. Form_Load lists the student's finished tests, fetchRecords reads
 * each test's structure and review records, and the result of review::scoreProgress goes to the
 * view. A failed request goes through stop, which reports the problem and shows the not-loaded
 * empty state. Form_Load then returns without showing any progress. The static texts keep the
 * window's wording in one place.
 */
#include "review/core/ScoreProgressRun.h"

#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "exam/core/TestCatalogue.h"
#include "review/core/ReviewLaunch.h"
#include "review/core/StatisticsCenterRun.h"

// The view and the user are held by reference and must outlive the run; the fetch is moved in.
ScoreProgressRun::ScoreProgressRun(ScoreProgressView &view, service::Fetch fetch, const UserIdentity &user)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_user(user)
{
}

QString ScoreProgressRun::windowTitle()
{
    return QStringLiteral("Your progress");
}

QString ScoreProgressRun::noFinishedTestsText()
{
    return QStringLiteral("You have not finished a test yet. Once you do, its scores appear here.");
}

QString ScoreProgressRun::notLoadedText()
{
    return QStringLiteral("Your progress could not be loaded. Close this window and try again.");
}

QString ScoreProgressRun::chartTitle()
{
    return QStringLiteral("Scaled scores of your finished tests");
}

QString ScoreProgressRun::positionAxisTitle()
{
    return QStringLiteral("Finished tests, first taken on the left");
}

QString ScoreProgressRun::practiseNextText(const review::TypeShare &share)
{
    // Each arg fills the lowest marker left, so %1 takes the heading and %2 the percent; the "%"
    // after %2 stays as written.
    return QStringLiteral("Practise next: %1 (%2% correct)").arg(share.heading).arg(share.percent);
}

QString ScoreProgressRun::nothingAnsweredText()
{
    return QStringLiteral("No quantitative or verbal question answered yet.");
}

QString ScoreProgressRun::noScoresText()
{
    return QStringLiteral("None of your finished tests has a score yet: essays alone are not scored.");
}

QString ScoreProgressRun::unscoredText(const QStringList &tests)
{
    return QStringLiteral("Without a score: %1").arg(tests.join(QStringLiteral("; ")));
}

QString ScoreProgressRun::openerCaption()
{
    return QStringLiteral("Progress");
}

void ScoreProgressRun::stop(const QString &problem)
{
    // The problem is reported before the empty state replaces any content, so the student sees
    // both the reason and a clear window.
    m_view.reportProblem(problem);
    m_view.showEmptyState(notLoadedText());
}

void ScoreProgressRun::Form_Load()
{
    // Asks for the same kind of done tests as the statistics center, so both windows list the same
    // tests.
    const catalogue::DoneTests done = catalogue::readDoneTests(
        m_fetch(catalogue::doneTestsPath(userIdText(m_user), StatisticsCenterRun::doneTestsKind())));
    switch (done.outcome) {
    case catalogue::DoneTests::Outcome::Listed:
        break;
    case catalogue::DoneTests::Outcome::Empty:
        return m_view.showEmptyState(noFinishedTestsText());
    case catalogue::DoneTests::Outcome::NoReply:
        return stop(texts::cannotConnect);
    case catalogue::DoneTests::Outcome::Other:
        return stop(texts::unrecognisedReply);
    }
    // A listed reply may still hold nothing but separators.
    if (done.items.isEmpty())
        return m_view.showEmptyState(noFinishedTestsText());

    QList<review::FinishedTestRecords> tests;
    for (const QString &test : done.items) {
        // The first test that cannot be read ends the whole load. The tests read before it are
        // dropped, and stop has already told the student why.
        const std::optional<review::FinishedTestRecords> records = fetchRecords(test);
        if (!records)
            return;
        tests << *records;
    }
    const review::ScoreProgress progress = review::scoreProgress(tests);
    // A score error is reported, but the progress is still shown: no points, every test unscored,
    // and the shares as tallied.
    if (!progress.scoreError.isEmpty())
        m_view.reportProblem(progress.scoreError);
    m_view.showProgress(progress);
}

std::optional<review::FinishedTestRecords> ScoreProgressRun::fetchRecords(const QString &test)
{
    // The structure gives the test's number and its question list, whose
    // section lengths tell a diagnostic test's scores from a full test's.
    const catalogue::TestStructure structure = catalogue::readTestStructure(m_fetch(catalogue::testStructurePath(test)));
    // Content and NoList both go on to the review request.
    switch (structure.outcome) {
    case catalogue::TestStructure::Outcome::Content:
    case catalogue::TestStructure::Outcome::NoList:
        break;
    case catalogue::TestStructure::Outcome::Empty:
        // Listed a moment ago and unknown now: shown without a score.
        return review::FinishedTestRecords{test, {}, {}};
    case catalogue::TestStructure::Outcome::NoReply:
        stop(texts::cannotConnect);
        return std::nullopt;
    case catalogue::TestStructure::Outcome::Other:
        stop(texts::unrecognisedReply);
        return std::nullopt;
    }
    // The review records are asked for by the structure's test id, not by the listed name.
    const review::ReviewReply reply = review::fetchReviewInfo(m_fetch, structure.testId, userIdText(m_user));
    switch (reply.outcome) {
    case review::ReviewReply::Outcome::Records:
        // Only Records keeps the question list. Empty gives no records, so hasScore leaves the
        // test unscored.
        return review::FinishedTestRecords{test, reply.records, structure.questionList};
    case review::ReviewReply::Outcome::Empty:
        return review::FinishedTestRecords{test, {}, {}};
    case review::ReviewReply::Outcome::NoReply:
        stop(texts::cannotConnect);
        break;
    case review::ReviewReply::Outcome::Other:
        stop(texts::unrecognisedReply);
        break;
    }
    // Reached only after stop has told the student.
    return std::nullopt;
}
