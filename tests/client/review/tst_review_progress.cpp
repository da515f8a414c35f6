// The progress over finished tests: which tests get a point on the chart and
// where, which are listed without a score, the share correct per question
// type and the type to practise next; and the progress window's run against
// a recording view: its requests, the empty state, and every failed reply.
#include "core/ProgramFolder.h"
#include "core/UserIdentity.h"
#include "review/core/ScoreProgress.h"
#include "review/core/ScoreProgressRun.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using review::FinishedTestRecords;
using review::ReviewRecord;

// Builds one answered question whose correct answer is "2". A right answer chooses "2" with
// verdict "C", and a wrong one chooses "4" with verdict "N". Every record shares id "1" unless one
// is given.
ReviewRecord answer(const QString &section, const QString &type, bool right, const QString &id = QStringLiteral("1"))
{
    ReviewRecord record;
    record.section = section;
    record.questionId = id;
    record.type = type;
    record.correctAnswer = QStringLiteral("2");
    record.chosenAnswer = right ? QStringLiteral("2") : QStringLiteral("4");
    record.verdict = right ? QStringLiteral("C") : QStringLiteral("N");
    return record;
}

// The right answers come first, then the wrong ones: answers(s, t, 3, 1) gives three right records
// and one wrong one.
QList<ReviewRecord> answers(const QString &section, const QString &type, int right, int wrong)
{
    QList<ReviewRecord> records;
    for (int i = 0; i < right + wrong; ++i)
        records << answer(section, type, i < right);
    return records;
}

// Gives one record as the service's "~~~"-joined text of fourteen fields. The section comes first,
// the verdict and chosen answer ninth and tenth, and the question type twelfth.
QString reviewText(const QString &section, const QString &type, bool right)
{
    return QStringList{section, "7", "2026-03-01", "1", "1001", "", "60", "2", right ? "C" : "N", right ? "2" : "4",
                       "2", type, "algebra", "3"}
        .join(QStringLiteral("~~~"));
}

// Stands in for the progress window. It keeps every request, problem and empty-state text it is
// given, and whether progress was shown.
struct ProgressRecorder final : public ScoreProgressView
{
    QStringList replies;
    QStringList requests;
    QStringList problems;
    QString emptyState;
    std::optional<review::ScoreProgress> shown;

    // Serves the scripted replies one per request, in order. Once they run out, each request gets
    // an empty string, which the run treats as no reply.
    QString openUrl(const QString &path)
    {
        requests << path;
        return replies.isEmpty() ? QString() : replies.takeFirst();
    }
    void reportProblem(const QString &text) override { problems << text; }
    void showEmptyState(const QString &text) override { emptyState = text; }
    void showProgress(const review::ScoreProgress &progress) override { shown = progress; }
};

// The first request of every load: the finished tests of user 42.
const QString donePath = QStringLiteral("get_done_test.asp?userid=42&type_=10");
const QString firstTest = QStringLiteral("Full Simulation 1 (2026-12-01)");
const QString secondTest = QStringLiteral("Essay (2026-12-02)");
// The test name goes into the query with its spaces written as %20.
const QString firstStructurePath = QStringLiteral("list_test_structure.asp?test=Full%20Simulation%201%20(2026-12-01)");
const QString secondStructurePath = QStringLiteral("list_test_structure.asp?test=Essay%20(2026-12-02)");
const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");

} // namespace

class ReviewProgressTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void pointsFollowTheFinishedTests_data();
    void pointsFollowTheFinishedTests();
    void sharesAndTheTypeToPractise_data();
    void sharesAndTheTypeToPractise();
    void missingScoreTableLeavesEveryTestUnscored();

    void loadAsksForEveryTestInOrder();
    void loadStopsOrShowsAnEmptyState_data();
    void loadStopsOrShowsAnEmptyState();
};

// Points the program folder at the build's own so the score tables are found. cleanup restores it
// after missingScoreTableLeavesEveryTestUnscored moves it to an empty folder.
void ReviewProgressTest::initTestCase()
{
    programFolder::setPath(ORAX_PROGRAM_DIR);
}

void ReviewProgressTest::cleanup()
{
    programFolder::setPath(ORAX_PROGRAM_DIR);
}

// Positions are 1-based places in the input list. A test without a score keeps its place but gets
// no point; it is listed by name in unscored instead.
void ReviewProgressTest::pointsFollowTheFinishedTests_data()
{
    QTest::addColumn<QList<FinishedTestRecords>>("tests");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("unscored");

    // strong answers 30 of 37 quantitative and 35 of 41 verbal questions, weak only 5 of 37, so
    // their scores differ clearly.
    const QList<ReviewRecord> strong = answers("quantitative", "ps", 30, 7) + answers("verbal", "sc", 35, 6);
    const QList<ReviewRecord> weak = answers("quantitative", "ds", 5, 32);
    const QList<ReviewRecord> essay = {answer("awa", "", false)};

    QTest::newRow("nothing finished") << QList<FinishedTestRecords>{} << QList<int>{} << QStringList{};
    // B has only an essay and D has no records, so the points sit at 1 and 3, not at 1 and 2.
    QTest::newRow("essays and empty reviews keep their place")
        << QList<FinishedTestRecords>{{"A", strong}, {"B", essay}, {"C", weak}, {"D", {}}} << QList<int>{1, 3}
        << QStringList{"B", "D"};
    QTest::newRow("one section is enough for a score")
        << QList<FinishedTestRecords>{{"A", weak}} << QList<int>{1} << QStringList{};
    // An essay alone gives no score, so nothing is drawn and both tests are unscored.
    QTest::newRow("only essays") << QList<FinishedTestRecords>{{"A", essay}, {"B", essay}} << QList<int>{}
                                 << QStringList{"A", "B"};
}

void ReviewProgressTest::pointsFollowTheFinishedTests()
{
    QFETCH(QList<FinishedTestRecords>, tests);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, unscored);

    const review::ScoreProgress progress = review::scoreProgress(tests);
    QVERIFY2(progress.scoreError.isEmpty(), qPrintable(progress.scoreError));
    QList<int> gotPositions;
    for (const review::ScorePoint &point : progress.points) {
        gotPositions << point.position;
        // Each point carries its own test's scores, as its report shows them.
        const FinishedTestRecords &test = tests.at(point.position - 1);
        QCOMPARE(point.test, test.test);
        // The reference score comes from the same test's records alone, so a point built from
        // another test's records, or from all of them, would fail.
        const review::ScoreReportResult report = review::computeScoreReport(test.records);
        QVERIFY(report.report);
        QCOMPARE(point.scores.overall.scaled, report.report->overall.scaled);
        QCOMPARE(point.scores.quantitative.result.scaled, report.report->quantitative.result.scaled);
        QCOMPARE(point.scores.verbal.result.scaled, report.report->verbal.result.scaled);
    }
    QCOMPARE(gotPositions, positions);
    QCOMPARE(progress.unscored, unscored);
    if (positions.size() == 2) {
        // The strong test must not be drawn with the weak one's score.
        QVERIFY(progress.points.at(0).scores.overall.scaled > progress.points.at(1).scores.overall.scaled);
    }
}

// The five shares come in the fixed order DS, PS, CR, RC, SC whether answered or not, each as
// "heading correct/answered percent". practiseNext is the answered type with the lowest share, and
// blank if none is answered.
void ReviewProgressTest::sharesAndTheTypeToPractise_data()
{
    QTest::addColumn<QList<FinishedTestRecords>>("tests");
    QTest::addColumn<QStringList>("shares"); // "DS 1/2 50" per type, DS PS CR RC SC
    QTest::addColumn<QString>("practiseNext");

    QTest::newRow("nothing answered")
        << QList<FinishedTestRecords>{{"A", {answer("awa", "", true)}}}
        << QStringList{"DS 0/0 0", "PS 0/0 0", "CR 0/0 0", "RC 0/0 0", "SC 0/0 0"} << "";
    // DS sums 1 of 2 and 2 of 2 to 3 of 4, or 75. CR's 2 of 5, 40, is the lowest answered share,
    // while RC at 0 of 0 is passed over.
    QTest::newRow("summed over tests; unanswered types are never picked")
        << QList<FinishedTestRecords>{{"A", answers("quantitative", "ds", 1, 1) + answers("verbal", "cr", 2, 3)},
                                      {"B", answers("quantitative", "ds", 2, 0) + answers("quantitative", "ps", 3, 0)
                                                + answers("verbal", "sc", 1, 0)}}
        << QStringList{"DS 3/4 75", "PS 3/3 100", "CR 2/5 40", "RC 0/0 0", "SC 1/1 100"} << "CR";
    // 1 of 3 and 2 of 5 round to 33% and 40%; 1 of 2 and 2 of 4 are equal and
    // the first in order wins.
    QTest::newRow("equal shares: the first type")
        << QList<FinishedTestRecords>{{"A", answers("quantitative", "ps", 1, 1) + answers("verbal", "rc", 2, 2)}}
        << QStringList{"DS 0/0 0", "PS 1/2 50", "CR 0/0 0", "RC 2/4 50", "SC 0/0 0"} << "PS";
    // RC 2 of 3 and CR 667 of 1000 both show 67, yet 2/3 is about 0.6667 and below 0.667. RC is
    // picked, so the comparison uses the fractions.
    QTest::newRow("fractions, not rounded percentages")
        << QList<FinishedTestRecords>{{"A", answers("verbal", "rc", 2, 1) + answers("verbal", "cr", 667, 333)}}
        << QStringList{"DS 0/0 0", "PS 0/0 0", "CR 667/1000 67", "RC 2/3 67", "SC 0/0 0"} << "RC";
    // The two wrong "ds" answers sit under verbal and count nowhere, so DS shows only the
    // quantitative 1 of 1.
    QTest::newRow("a type outside its section counts for no type")
        << QList<FinishedTestRecords>{{"A", answers("verbal", "ds", 0, 2) + answers("quantitative", "ds", 1, 0)}}
        << QStringList{"DS 1/1 100", "PS 0/0 0", "CR 0/0 0", "RC 0/0 0", "SC 0/0 0"} << "DS";
}

void ReviewProgressTest::sharesAndTheTypeToPractise()
{
    QFETCH(QList<FinishedTestRecords>, tests);
    QFETCH(QStringList, shares);
    QFETCH(QString, practiseNext);

    const review::ScoreProgress progress = review::scoreProgress(tests);
    QStringList got;
    for (const review::TypeShare &share : progress.shares)
        got << QStringLiteral("%1 %2/%3 %4").arg(share.heading).arg(share.correct).arg(share.answered).arg(share.percent);
    QCOMPARE(got, shares);
    QCOMPARE(progress.practiseNext, practiseNext);
}

// The program folder is moved to an empty temporary one, so a score table is missing and its name
// must appear in scoreError.
void ReviewProgressTest::missingScoreTableLeavesEveryTestUnscored()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    programFolder::setPath(folder.path());
    const review::ScoreProgress progress = review::scoreProgress(
        {{"A", answers("quantitative", "ps", 3, 1)}, {"B", {answer("awa", "", true)}}, {"C", answers("verbal", "sc", 1, 0)}});
    QVERIFY2(progress.scoreError.contains(QStringLiteral("q_table_1.txt")), qPrintable(progress.scoreError));
    QVERIFY(progress.points.isEmpty());
    // All three tests are unscored, the ones with answers included, since none can be scored
    // without the table.
    QCOMPARE(progress.unscored, (QStringList{"A", "B", "C"}));
    // The shares do not need the tables.
    QCOMPARE(progress.practiseNext, QStringLiteral("PS"));
}

// Replies follow the run's request order. The finished-test list names both tests joined by "~~~".
// Then for each test a structure reply "CONTENT:" gives the test number, which the next request
// sends as testnum, so 17 and 18 reach the two records requests.
void ReviewProgressTest::loadAsksForEveryTestInOrder()
{
    ProgressRecorder view;
    view.replies = {"RESULT:" + firstTest + "~~~" + secondTest,
                    "CONTENT:17",
                    "RESULT:" + reviewText("quantitative", "ps", true) + "####" + reviewText("verbal", "cr", false),
                    "CONTENT:18",
                    "RESULT:" + reviewText("awa", "", false)};
    // User id 42 is the one the expected paths carry.
    const UserIdentity user{42, {}};
    // The run is handed the recorder both as its view and, through the lambda, as its way to fetch
    // a path.
    ScoreProgressRun run(view, [&view](const QString &path) { return view.openUrl(path); }, user);
    // Form_Load runs the whole sequence at once. openUrl answers immediately, so every request has
    // been made when it returns.
    run.Form_Load();

    // The second test's essay-only records are still requested; that test then ends in unscored
    // rather than as a point.
    QCOMPARE(view.requests, (QStringList{donePath, firstStructurePath, "get_review_info.asp?testnum=17&userid=42",
                                         secondStructurePath, "get_review_info.asp?testnum=18&userid=42"}));
    QVERIFY(view.problems.isEmpty());
    QVERIFY(view.emptyState.isEmpty());
    QVERIFY(view.shown);
    QCOMPARE(view.shown->points.size(), 1);
    QCOMPARE(view.shown->points.first().test, firstTest);
    QCOMPARE(view.shown->unscored, QStringList{secondTest});
    // CR is picked because its one answer is wrong, 0 of 1, which is below PS at 1 of 1.
    QCOMPARE(view.shown->practiseNext, QStringLiteral("CR"));
}

// Each row scripts replies up to the point of interest, and any later request reads as empty. A
// failure at any of the three stages gives one problem and the not-loaded empty state. "EMPTY" at
// a test's structure or records stage only leaves that test unscored.
void ReviewProgressTest::loadStopsOrShowsAnEmptyState_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QString>("emptyState");
    QTest::addColumn<QStringList>("unscored"); // when the progress is shown

    const QString unrecognised =
        QStringLiteral("The server answered in a way this program does not understand. Please try again later.");
    const QString listed = "RESULT:" + firstTest;
    const QString none = ScoreProgressRun::noFinishedTestsText();
    const QString failed = ScoreProgressRun::notLoadedText();

    QTest::newRow("no finished test") << QStringList{"EMPTY"} << QStringList{} << none << QStringList{};
    // "RESULT:~~~" holds only empty names, so it counts as no finished test rather than a failure.
    QTest::newRow("only separators") << QStringList{"RESULT:~~~"} << QStringList{} << none << QStringList{};
    QTest::newRow("list: no reply") << QStringList{""} << QStringList{cannotConnect} << failed << QStringList{};
    QTest::newRow("list: garbled") << QStringList{"<html>"} << QStringList{unrecognised} << failed << QStringList{};
    QTest::newRow("structure: no reply") << QStringList{listed, ""} << QStringList{cannotConnect} << failed
                                      << QStringList{};
    QTest::newRow("structure: garbled") << QStringList{listed, "NOPE"} << QStringList{unrecognised} << failed
                                     << QStringList{};
    QTest::newRow("records: no reply") << QStringList{listed, "CONTENT:17", ""} << QStringList{cannotConnect} << failed
                                       << QStringList{};
    QTest::newRow("records: garbled") << QStringList{listed, "CONTENT:17", "oops"} << QStringList{unrecognised}
                                      << failed << QStringList{};
    // The progress is shown with no empty-state text, and its only test is unscored.
    QTest::newRow("test unknown by now: no score") << QStringList{listed, "EMPTY"} << QStringList{} << ""
                                                   << QStringList{firstTest};
    QTest::newRow("nothing to review: no score") << QStringList{listed, "CONTENT:17", "EMPTY"} << QStringList{} << ""
                                                 << QStringList{firstTest};
}

void ReviewProgressTest::loadStopsOrShowsAnEmptyState()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, problems);
    QFETCH(QString, emptyState);
    QFETCH(QStringList, unscored);

    ProgressRecorder view;
    view.replies = replies;
    const UserIdentity user{42, {}};
    ScoreProgressRun run(view, [&view](const QString &path) { return view.openUrl(path); }, user);
    run.Form_Load();
    QCOMPARE(view.problems, problems);
    QCOMPARE(view.emptyState, emptyState);
    // Either an empty state or the progress, never both and never neither.
    QCOMPARE(view.shown.has_value(), emptyState.isEmpty());
    // unscored is checked only when the progress was shown.
    if (view.shown)
        QCOMPARE(view.shown->unscored, unscored);
}

// Only a core application is created, which is enough for the run and the recorder since neither
// has widgets.
QTEST_GUILESS_MAIN(ReviewProgressTest)
#include "tst_review_progress.moc"
