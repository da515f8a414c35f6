/*
 * Drives the statistics report from the run record. Form_Load clears the jump target, copies the
 * run's question list and shows the test name. Fill_Statistics then fetches the review records,
 * tallies them, shows the scores and opens on the quantitative section. Every fetch goes through
 * fetchRecords, which turns a failed reply into a message and no records, so each caller just
 * stops. Show_Type_Report fetches the records again on each section change, while its per-type
 * table reuses m_tallies from Fill_Statistics. A double click writes the jump target and the
 * replayed answers into the shared TestRunState before the view opens the test window.
 */
#include "review/core/StatisticsReportRun.h"

#include "core/Retry.h"
#include "core/TestRunState.h"
#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "review/core/ReviewLaunch.h"
#include "review/core/ScoreTables.h"

StatisticsReportRun::StatisticsReportRun(StatisticsReportView &view, service::Fetch fetch, TestRunState &run,
                                         const UserIdentity &user)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_run(run)
    , m_user(user)
{
}

QString StatisticsReportRun::testNameCaption()
{
    return QStringLiteral("Test Number :");
}

void StatisticsReportRun::Form_Load()
{
    // "0" is written before anything is fetched, so the report starts with no particular question
    // to jump to, whatever an earlier pick left.
    m_run.RunJumpQuestionId = QStringLiteral("0");
    // A replay from the list puts the review's own list in the record.
    m_testQuestionList = m_run.RunQuestionList;
    m_view.showTestName(testNameCaption() + QLatin1Char(' ') + Get_Test_Name(m_run.RunTestId));
    Fill_Statistics();
}

QString StatisticsReportRun::Get_Test_Name(const QString &testNumber)
{
    // The window stays disabled through every retry prompt and is enabled again either way, so the
    // name returned may be empty.
    m_view.setWindowEnabled(false);
    QString name;
    // Any text is a name; only silence is asked again, and the student may
    // stop asking rather than wait on a service that does not answer.
    retry::untilRead(
        [&] {
            name = m_fetch(review::testNamePath(testNumber));
            return name.isEmpty() ? retry::Read::NoReply : retry::Read::Done;
        },
        [this](retry::Trouble) { return m_view.askRetry(texts::cannotConnect); });
    m_view.setWindowEnabled(true);
    return name;
}

std::optional<QList<review::ReviewRecord>> StatisticsReportRun::fetchRecords()
{
    const review::ReviewReply reply = review::fetchReviewInfo(m_fetch, m_run.RunTestId, userIdText(m_user));
    // Each outcome other than Records shows its own message and falls through to the empty result.
    switch (reply.outcome) {
    case review::ReviewReply::Outcome::Records:
        return reply.records;
    case review::ReviewReply::Outcome::Empty:
        m_view.reportProblem(texts::noReviewData);
        break;
    case review::ReviewReply::Outcome::NoReply:
        m_view.reportProblem(texts::cannotConnect);
        break;
    case review::ReviewReply::Outcome::Other:
        m_view.reportProblem(texts::unrecognisedReply);
        break;
    }
    return std::nullopt;
}

void StatisticsReportRun::Fill_Statistics()
{
    // Reset first so that after a failed fetch Show_Type_Report builds its table from zeros, not
    // from an earlier fill.
    m_tallies = {};
    const std::optional<QList<review::ReviewRecord>> records = fetchRecords();
    if (!records)
        return;
    m_tallies = review::tallyRecords(*records);
    // STATS appears only once records have arrived; a failed fetch leaves it hidden.
    m_view.showStats();
    // The list, the type table and the chart need no score table: a table
    // that cannot be read costs the scores only.
    showScores(*records);
    // A second request for the same records, since Show_Type_Report always fetches its own.
    Show_Type_Report(review::quantitativeTypes);
}

bool StatisticsReportRun::showScores(const QList<review::ReviewRecord> &records)
{
    const review::ScoreReportResult scores = review::computeScoreReport(records, m_testQuestionList);
    // Without a report only the error is shown; the scores shown before stay as they were.
    if (!scores.report) {
        m_view.reportProblem(scores.error);
        return false;
    }
    const review::ScoreReport &report = *scores.report;
    // Each section's scaled score comes before its percentile, then the overall pair; the note is
    // filled only for estimated scores.
    m_view.showScores({review::scoreText(report.quantitative.result.scaled),
                       review::scoreText(report.quantitative.result.percentile),
                       review::scoreText(report.verbal.result.scaled),
                       review::scoreText(report.verbal.result.percentile), review::scoreText(report.overall.scaled),
                       review::scoreText(report.overall.percentile),
                       report.estimated() ? review::estimatedScoresNote : QString()});
    return true;
}

void StatisticsReportRun::Show_Type_Report(const QString &typeList)
{
    // Cleared before the fetch, so a failed request leaves an empty list rather than the previous
    // section's rows.
    m_view.clearQuestionList();
    const std::optional<QList<review::ReviewRecord>> records = fetchRecords();
    if (!records)
        return;
    const review::QuestionList list = review::questionList(*records, typeList);
    m_view.showQuestionList(list.rows);
    // Any list other than verbalTypes is counted as quantitative here; typeReportRows still gives
    // no rows for an unknown list.
    const protocol::Section section =
        typeList == review::verbalTypes ? protocol::Section::Verbal : protocol::Section::Quantitative;
    m_view.showTypeRows(
        review::typeReportRows(m_tallies, typeList, review::placesInList(m_testQuestionList, section)));
    m_view.showChart(list.wrong, list.correct);
}

void StatisticsReportRun::Combo1_Click(const QString &text)
{
    if (text == QLatin1String("Quantitative")) {
        Show_Type_Report(review::quantitativeTypes);
        m_view.setSubjectColumnShown(true);
    } else if (text == QLatin1String("Verbal")) {
        Show_Type_Report(review::verbalTypes);
        m_view.setSubjectColumnShown(false);
    }
}

void StatisticsReportRun::ListView1_DblClick(const QString &questionId, const QString &number)
{
    // An empty list gives no id, and then nothing in the run record is touched.
    if (questionId.isEmpty())
        return;
    // The review flag and jump target are written before the records are fetched. The question
    // list and answers that follow replace the run's, while m_testQuestionList keeps the finished
    // test's list for later score reads.
    m_run.RunReviewFlag = true;
    m_run.RunJumpQuestionId = questionId;
    m_run.RunJumpQuestionNumber = number;
    const std::optional<QList<review::ReviewRecord>> records = fetchRecords();
    if (!records)
        return;
    const review::ReviewRun loaded = review::reviewRunFrom(*records, review::AnswersOf::ListedRecords);
    m_run.RunQuestionList = loaded.questionList;
    m_run.RunReviewAnswers = loaded.answers;
    m_view.openTestWindow();
}
