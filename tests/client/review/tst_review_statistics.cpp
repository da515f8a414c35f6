// The statistics center and the report window's run, each against a view
// that records what it is shown and answers requests from a script: the
// frames and lists of the center's menu, what the statistics Begin opens for
// one, several or no selected tests, and the report's requests, scores,
// table, list, chart, section switch, pick and failures.
#include "core/ProgramFolder.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "review/core/StatisticsCenterRun.h"
#include "review/core/ScoreTables.h"
#include "review/core/StatisticsReportRun.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The exact text both runs show when a request gets an empty reply; rows and checks below compare
// against it, so any change to the runs' wording has to be made here as well.
const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");

// Answers requests in order from a script; "" once it runs out.
struct Script {
    // Queued answers, consumed from the front: each request removes one, so the order of this list
    // is the order in which the run is expected to ask.
    QStringList replies;
    // Every path asked, in order, including those asked after the replies ran out, so a test can
    // count attempts as well as check their paths.
    QStringList requests;
    // Records the path before answering, so a request that gets "" still counts. For replies
    // {"A"}, a first call returns "A", a second returns "" and requests then holds both paths.
    QString next(const QString &path)
    {
        requests << path;
        return replies.isEmpty() ? QString() : replies.takeFirst();
    }
    // The run's transport, answered from this script.
    service::Fetch fetch()
    {
        // The lambda captures this, so the Script must outlive the run that holds the fetch; each
        // test builds its recorder first and the run after it in the same scope, so the run is
        // destroyed first.
        return [this](const QString &path) { return next(path); };
    }
};

// Stands in for the report window: each override only stores what it was given, and the test
// compares those fields after driving the run.
class ReportRecorder final : public StatisticsReportView
{
public:
    Script script;
    // Both plain reports and retry prompts land here in the order they were shown, so a test can
    // count messages whichever way the run chose to show them.
    QStringList problems;
    // Counts only askRetry calls, which tells a prompt apart from a plain report when both put the
    // same text into problems.
    int retriesAsked = 0;
    // The answer given to every retry prompt; false, the default, makes the run give up at its
    // first failed request.
    bool retry = false;
    // One entry per setWindowEnabled call, in order, so {false, true} shows the window was
    // disabled for the load and made usable again afterwards.
    QList<bool> enabled;
    QString name;
    bool statsShown = false;
    // Left empty until showScores runs, which tells "never shown" apart from scores shown with
    // empty labels; missingScoreTableIsNamed depends on that.
    std::optional<review::ScoreLabels> scores;
    QList<review::QuestionRow> rows;
    QList<review::TypeRow> typeRows;
    // Optional so that "never set" is told apart from "set to hidden".
    std::optional<bool> subjectShown;
    // {-1, -1} means the chart was never drawn, since a real count of answers cannot be negative.
    QPair<int, int> chart{-1, -1};
    // Copies of the run state taken when the test window is asked for, so later changes to m_run
    // do not alter what was recorded.
    QList<TestRunState> opened;
    // Must point at the same run state the report was built with before any pick, since
    // openTestWindow dereferences it.
    TestRunState *run = nullptr;

    void reportProblem(const QString &text) override { problems << text; }
    // Records the prompt with the plain reports, counts it, then returns the fixed retry answer.
    bool askRetry(const QString &text) override
    {
        problems << text;
        ++retriesAsked;
        return retry;
    }
    void setWindowEnabled(bool on) override { enabled << on; }
    void showTestName(const QString &caption) override { name = caption; }
    void showStats() override { statsShown = true; }
    void showScores(const review::ScoreLabels &labels) override { scores = labels; }
    void clearQuestionList() override { rows.clear(); }
    void showQuestionList(const QList<review::QuestionRow> &shown) override { rows = shown; }
    void setSubjectColumnShown(bool shown) override { subjectShown = shown; }
    void showTypeRows(const QList<review::TypeRow> &shown) override { typeRows = shown; }
    void showChart(int wrong, int correct) override { chart = {wrong, correct}; }
    void openTestWindow() override { opened << *run; }
};

// Builds one record of 14 fields joined by "~~~": section first, the id fifth, seconds seventh,
// then correct, verdict and chosen, and the type twelfth, with constant values in every other
// place. Seconds default to 75 when not given.
QString record(const QString &section, const QString &id, const QString &correct, const QString &verdict,
               const QString &chosen, const QString &type, const QString &seconds = QStringLiteral("75"))
{
    return QStringList{section, "7", "2026-03-01", "1", id, "", seconds, correct, verdict, chosen, "2", type, "algebra",
                       "3"}
        .join(QStringLiteral("~~~"));
}

// An essay, a right and a wrong quantitative answer, and a right verbal one.
const QString reviewReply = QStringLiteral("RESULT:")
    + QStringList{record("awa", "9001", "", "N", "", ""), record("quantitative", "1001", "2", "C", "2", "ds", "100"),
                  record("quantitative", "1002", "4", "N", "1", "ps", "50"),
                  record("verbal", "2001", "3", "C", "3", "sc", "61")}
          .join(QStringLiteral("####"));

// The name and review paths the report asks for, built from RunTestId "17" set in init and from
// the id 42 of m_user.
const QString namePath = QStringLiteral("get_test_name.asp?test=17");
const QString reviewPath = QStringLiteral("get_review_info.asp?testnum=17&userid=42");

// Stands in for the statistics center: every call becomes a text event in one list, so a row
// states the order of calls as well as which ones happened.
class CenterRecorder final : public StatisticsCenterView
{
public:
    Script script;
    QStringList events;
    // What loadDoneTests returns; the menu test also expects fillLists to receive exactly this
    // list.
    QStringList done{QStringLiteral("Diagnostic Test (2026-12-01)"), QStringLiteral("Full Simulation 1 (2026-12-02)")};
    QStringList lists;
    // current and selected are the fixed answers to List4Text and List4SelectedCount, which decide
    // what Begin opens.
    QString current;
    int selected = 0;
    bool hubEnabled = true;
    bool loaderShown = false;
    // Must be set before openReport is called, since it reads RunTestId through this pointer.
    TestRunState *run = nullptr;
    // RunTestId as it was when the report opened; it stays empty when no report opened, which
    // statisticsBegin uses to decide whether to check the review flag.
    QString reportRunTestId;

    void setHubEnabled(bool on) override { hubEnabled = on; }
    void setLoaderShown(bool shown) override { loaderShown = shown; }
    void hideBrowser() override { events << QStringLiteral("browser hidden"); }
    void showFrame(StatisticsFrame frame) override
    {
        // Only two frames are told apart; any other value is recorded as Frame2.
        events << (frame == StatisticsFrame::Frame1 ? QStringLiteral("Frame1") : QStringLiteral("Frame2"));
    }
    void showHeadText(const QString &text) override { events << text; }
    QStringList loadDoneTests(const QString &kind) override
    {
        // The suffix shows the hub was disabled at the time of the call, which is how rows prove
        // the center disables the hub around loading.
        events << QStringLiteral("done ") + kind + (hubEnabled ? QString() : QStringLiteral(" (hub disabled)"));
        return done;
    }
    void fillLists(const QStringList &items) override { lists = items; }
    QString List4Text() const override { return current; }
    int List4SelectedCount() const override { return selected; }
    void reportProblem(const QString &text) override { events << text; }
    void openReport() override
    {
        events << QStringLiteral("Show_Review") + (hubEnabled ? QString() : QStringLiteral(" (hub disabled)"));
        // Captured here because the test later reads m_run after the center has finished, when
        // RunTestId could have changed again.
        reportRunTestId = run->RunTestId;
    }
    void openBankReview() override { events << QStringLiteral("Show_Many_Review"); }
    void openProgress() override
    {
        events << QStringLiteral("Show_Progress") + (hubEnabled ? QString() : QStringLiteral(" (hub disabled)"));
    }
};

} // namespace

class ReviewStatisticsTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void menuShowsAFrameWithTheFinishedTests_data();
    void menuShowsAFrameWithTheFinishedTests();
    void statisticsBegin_data();
    void statisticsBegin();
    void progressOpensWhateverIsSelected();

    void loadFillsTheReport();
    void reportStopsOnAFailedRequest_data();
    void reportStopsOnAFailedRequest();
    void missingScoreTableIsNamed();
    void testNameIsAskedAgainWhileTheStudentWants();
    void sectionSwitch();
    void pickReplaysFromTheQuestion();

private:
    // One run state passed by reference to every run built in a test; init resets it before each
    // test function and each data row.
    TestRunState m_run;
    // The id 42 is what appears as userid in reviewPath.
    UserIdentity m_user{42, {}};
};

void ReviewStatisticsTest::initTestCase()
{
    // Points at the build's program folder, whose score tables loadFillsTheReport relies on;
    // missingScoreTableIsNamed points elsewhere for a moment and restores this path.
    programFolder::setPath(ORAX_PROGRAM_DIR);
}

void ReviewStatisticsTest::init()
{
    // A fresh state keeps values such as RunReviewFlag or RunQuestionList, set by one test, from
    // leaking into the next.
    m_run = TestRunState{};
    m_run.RunTestId = QStringLiteral("17");
}

// --- the statistics center ---

void ReviewStatisticsTest::menuShowsAFrameWithTheFinishedTests_data()
{
    // The menu button index passed to Info3_Click.
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("events");
    // The expected order is: browser hidden, the frame shown, its head text, then the finished
    // tests loaded with kind "10" while the hub is disabled.
    QTest::newRow("review") << 1
                            << QStringList{"browser hidden", "Frame1",
                                           "Here you can review your answers and read explanations of tests that you "
                                           "completed.\nSelect the test you want to review and press ''Begin''.",
                                           "done 10 (hub disabled)"};
    QTest::newRow("statistics")
        << 2
        << QStringList{"browser hidden", "Frame2",
                       "Here you can see a full statistic report of tests that you completed.\nYou can review specific "
                       "questions by double clicking on the question.\nSelect the test of which you want to get a "
                       "statistic report and press ''Begin''.",
                       "done 10 (hub disabled)"};
    // An index with no handler produces no event and leaves the lists empty.
    QTest::newRow("no such button") << 3 << QStringList{};
}

void ReviewStatisticsTest::menuShowsAFrameWithTheFinishedTests()
{
    QFETCH(int, index);
    QFETCH(QStringList, events);
    CenterRecorder view;
    view.run = &m_run;
    StatisticsCenterRun center(view, view.script.fetch(), m_run);
    center.Info3_Click(index);
    QCOMPARE(view.events, events);
    // The lists are filled with the finished tests whenever a frame was shown, and stay empty
    // otherwise.
    QCOMPARE(view.lists, events.isEmpty() ? QStringList{} : view.done);
    // Whichever row ran, the hub ends usable and the loader hidden.
    QVERIFY(view.hubEnabled);
    QVERIFY(!view.loaderShown);
}

void ReviewStatisticsTest::statisticsBegin_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("runTestId");

    const QString test = QStringLiteral("Diagnostic Test (2026-12-01)");
    // The request carries the selected test's text with its spaces percent-encoded.
    const QString structurePath = QStringLiteral("list_test_structure.asp?test=Diagnostic%20Test%20(2026-12-01)");
    // The part of the reply before "@" becomes RunTestId "17"; the part after it becomes
    // RunQuestionList, as checked in the body below.
    QTest::newRow("one test: its report") << 1 << test << QStringList{"CONTENT:17@q:1001,v:2001"}
                                          << QStringList{structurePath} << QStringList{"Show_Review (hub disabled)"}
                                          << "17";
    // With no "@" there is no list part, so RunQuestionList ends empty while the report still
    // opens for test 17.
    QTest::newRow("a structure without a list still names the test")
        << 1 << test << QStringList{"CONTENT:17"} << QStringList{structurePath}
        << QStringList{"Show_Review (hub disabled)"} << "17";
    // Two selected tests send no request and open the bank review; RunTestId keeps the "5" set in
    // the body.
    QTest::newRow("two tests: the bank review list") << 2 << test << QStringList{} << QStringList{}
                                                     << QStringList{"Show_Many_Review"} << "5";
    // No selection and no current text: no request, no event, no change.
    QTest::newRow("none current: nothing") << 0 << "" << QStringList{} << QStringList{} << QStringList{} << "5";
    // Failure rows leave RunTestId at "5" and show one message, without opening anything.
    QTest::newRow("unknown test") << 1 << test << QStringList{"EMPTY"} << QStringList{structurePath}
                                  << QStringList{"No test info was available ! Please contact support !"} << "5";
    QTest::newRow("no reply") << 1 << test << QStringList{""} << QStringList{structurePath}
                              << QStringList{cannotConnect} << "5";
}

void ReviewStatisticsTest::statisticsBegin()
{
    QFETCH(int, selected);
    QFETCH(QString, current);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, events);
    QFETCH(QString, runTestId);

    // Starting from "5" and a set review flag lets each row show whether Begin overwrote them.
    m_run.RunTestId = QStringLiteral("5");
    m_run.RunReviewFlag = true;
    CenterRecorder view;
    view.run = &m_run;
    view.selected = selected;
    view.current = current;
    view.script.replies = replies;
    StatisticsCenterRun center(view, view.script.fetch(), m_run);
    center.ShowStatBtn_Click();
    QCOMPARE(view.script.requests, requests);
    QCOMPARE(view.events, events);
    QCOMPARE(m_run.RunTestId, runTestId);
    // The report reads the length of the test's sections from its list.
    if (runTestId == QLatin1String("17"))
        QCOMPARE(m_run.RunQuestionList, replies.first().section(QLatin1Char('@'), 1));
    // The flag is checked only when the report actually opened: opening it clears RunReviewFlag.
    if (!view.reportRunTestId.isEmpty())
        QVERIFY(!m_run.RunReviewFlag);
    QVERIFY(view.hubEnabled);
}

void ReviewStatisticsTest::progressOpensWhateverIsSelected()
{
    // Zero, one and two selections all open progress alike: one event, with the hub disabled, and
    // no request.
    for (const int selected : {0, 1, 2}) {
        CenterRecorder view;
        view.run = &m_run;
        view.selected = selected;
        StatisticsCenterRun center(view, view.script.fetch(), m_run);
        center.ShowProgressBtn_Click();
        QCOMPARE(view.events, QStringList{"Show_Progress (hub disabled)"});
        QVERIFY(view.script.requests.isEmpty());
        QVERIFY(view.hubEnabled);
    }
}

// --- the report ---

void ReviewStatisticsTest::loadFillsTheReport()
{
    ReportRecorder view;
    view.run = &m_run;
    // The name reply, then the review records twice, since the load asks for the review info two
    // times.
    view.script.replies = {"Diagnostic Test (2026-12-01)", reviewReply, reviewReply};
    StatisticsReportRun report(view, view.script.fetch(), m_run, m_user);
    report.Form_Load();

    QCOMPARE(view.script.requests, (QStringList{namePath, reviewPath, reviewPath}));
    QCOMPARE(view.name, QStringLiteral("Test Number : Diagnostic Test (2026-12-01)"));
    // Disabled for the load, then made usable again.
    QCOMPARE(view.enabled, (QList<bool>{false, true}));
    QCOMPARE(m_run.RunJumpQuestionId, QStringLiteral("0"));
    QVERIFY(view.problems.isEmpty());
    QVERIFY(view.statsShown);

    // Two quantitative answers and one verbal one leave both raw scores
    // below 0: the installed tables give quantitative 0 at 0 %, verbal 0 at
    // 1 %, and the overall table turns the sum 0 into 200 at 1 %.
    QVERIFY(view.scores);
    QCOMPARE(view.scores->quantitative, QStringLiteral("0"));
    QCOMPARE(view.scores->quantitativePercentile, QStringLiteral("0"));
    QCOMPARE(view.scores->verbal, QStringLiteral("0"));
    QCOMPARE(view.scores->verbalPercentile, QStringLiteral("1"));
    QCOMPARE(view.scores->overall, QStringLiteral("200"));
    QCOMPARE(view.scores->overallPercentile, QStringLiteral("1"));
    QVERIFY(view.scores->note.isEmpty());

    // The quantitative view: its two questions, the wrong one flagged.
    QCOMPARE(view.rows.size(), 2);
    QCOMPARE(view.rows.at(0).questionId, QStringLiteral("1001"));
    QCOMPARE(view.rows.at(1).chosenLetter, QStringLiteral("A"));
    QVERIFY(view.rows.at(1).wrong);
    // The chart counts only the quantitative section: 1002 wrong and 1001 right give (1, 1).
    QCOMPARE(view.chart, qMakePair(1, 1));
    // Two type rows for "ds" and "ps", then TOTAL.
    QCOMPARE(view.typeRows.size(), 3);
    QCOMPARE(view.typeRows.at(2).heading, QStringLiteral("TOTAL"));
    // One right answer out of two gives 50%; the average time is (100 + 50) / 2 = 75 seconds,
    // shown as 01:15.
    QCOMPARE(view.typeRows.at(2).correctPercent, QStringLiteral("50%"));
    QCOMPARE(view.typeRows.at(2).notAnswered, QStringLiteral("35"));
    QCOMPARE(view.typeRows.at(2).averageTime, QStringLiteral("01:15"));
    // The tallies count the verbal section too, though the view shows only the quantitative one.
    QCOMPARE(report.tallies().VerbalCorrect, 1);

    // The same answers from a test whose sections are those three questions
    // long: scored as a full section would be, and said to be estimates.
    m_run.RunQuestionList = QStringLiteral("a:9001,q:1001,q:1002,v:2001");
    ReportRecorder shortView;
    shortView.run = &m_run;
    shortView.script.replies = {"Diagnostic Test (2026-12-01)", reviewReply, reviewReply};
    StatisticsReportRun shortReport(shortView, shortView.script.fetch(), m_run, m_user);
    shortReport.Form_Load();
    QVERIFY(shortView.scores);
    QCOMPARE(shortView.scores->note, review::estimatedScoresNote);
    // The short sections are scored as full ones would be, which lifts the overall score above the
    // 200 of the first load.
    QVERIFY(shortView.scores->overall.toInt() > 200);
    // Both of its two quantitative questions were answered: none is missing.
    QCOMPARE(shortView.typeRows.last().notAnswered, QStringLiteral("0"));
}

void ReviewStatisticsTest::reportStopsOnAFailedRequest_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("statsShown");
    QTest::addColumn<int>("requests");

    // "EMPTY" for the records gives the no-data message, and nothing is shown after the second
    // request.
    QTest::newRow("nothing to review") << QStringList{"Name", "EMPTY"} << "No review data was found" << false << 2;
    QTest::newRow("no reply to the records") << QStringList{"Name", ""} << cannotConnect << false << 2;
    // Here the statistics were shown from the second request before the third failed, so no list
    // or chart was drawn.
    QTest::newRow("no reply to the list") << QStringList{"Name", reviewReply, ""} << cannotConnect << true << 3;
}

void ReviewStatisticsTest::reportStopsOnAFailedRequest()
{
    QFETCH(QStringList, replies);
    QFETCH(QString, message);
    QFETCH(bool, statsShown);
    QFETCH(int, requests);
    ReportRecorder view;
    view.run = &m_run;
    view.script.replies = replies;
    StatisticsReportRun report(view, view.script.fetch(), m_run, m_user);
    report.Form_Load();
    // Each failure shows exactly one message, and nothing after it.
    QCOMPARE(view.problems, QStringList{message});
    QCOMPARE(view.statsShown, statsShown);
    QCOMPARE(view.script.requests.size(), requests);
    QVERIFY(view.rows.isEmpty());
    QCOMPARE(view.chart, qMakePair(-1, -1));
}

void ReviewStatisticsTest::missingScoreTableIsNamed()
{
    // An empty temporary folder holds no score table, so loading one must fail.
    QTemporaryDir empty;
    programFolder::setPath(empty.path());
    ReportRecorder view;
    view.run = &m_run;
    view.script.replies = {"Name", reviewReply, reviewReply};
    StatisticsReportRun report(view, view.script.fetch(), m_run, m_user);
    report.Form_Load();
    // Restored before any check, because a failing QCOMPARE returns at once and would leave later
    // tests on the empty folder.
    programFolder::setPath(ORAX_PROGRAM_DIR);

    QCOMPARE(view.problems.size(), 1);
    // QVERIFY2 prints the actual message if the table's file name is missing from it.
    QVERIFY2(view.problems.first().contains(QStringLiteral("q_table_1.txt")), qPrintable(view.problems.first()));
    QVERIFY(!view.scores);
    // Only the scores are lost: the list, the type table and the chart,
    // which need no table, are shown.
    QCOMPARE(view.script.requests.size(), 3);
    QCOMPARE(view.rows.size(), 2);
    QCOMPARE(view.typeRows.size(), 3);
    QCOMPARE(view.chart, qMakePair(1, 1));
}

void ReviewStatisticsTest::testNameIsAskedAgainWhileTheStudentWants()
{
    ReportRecorder view;
    view.run = &m_run;
    view.retry = true;
    // Two empty replies, each followed by a retry prompt answered yes, then the name.
    view.script.replies = {"", "", "Full Simulation 1 (2026-12-02)"};
    StatisticsReportRun report(view, view.script.fetch(), m_run, m_user);
    QCOMPARE(report.Get_Test_Name(QStringLiteral("17")), QStringLiteral("Full Simulation 1 (2026-12-02)"));
    QCOMPARE(view.script.requests, (QStringList{namePath, namePath, namePath}));
    QCOMPARE(view.retriesAsked, 2);
    QCOMPARE(view.problems, (QStringList{cannotConnect, cannotConnect}));

    // A student who stops waiting gets an empty name and a usable window.
    ReportRecorder givingUp;
    givingUp.run = &m_run;
    // No replies and retry false: one request gets "", one prompt is shown, and the run gives up.
    StatisticsReportRun second(givingUp, givingUp.script.fetch(), m_run, m_user);
    QCOMPARE(second.Get_Test_Name(QStringLiteral("17")), QString());
    QCOMPARE(givingUp.retriesAsked, 1);
    // Even after giving up, the window is enabled again as the last step.
    QCOMPARE(givingUp.enabled.last(), true);
}

void ReviewStatisticsTest::sectionSwitch()
{
    ReportRecorder view;
    view.run = &m_run;
    // The name and two records for the load, then one more records reply for each section switch
    // that asks again.
    view.script.replies = {"Name", reviewReply, reviewReply, reviewReply, reviewReply};
    StatisticsReportRun report(view, view.script.fetch(), m_run, m_user);
    report.Form_Load();

    // Switching to Verbal asks for the records once more, hides the subject column and shows only
    // question 2001.
    report.Combo1_Click(QStringLiteral("Verbal"));
    QCOMPARE(view.script.requests.size(), 4);
    QCOMPARE(view.subjectShown, std::optional<bool>(false));
    QCOMPARE(view.rows.size(), 1);
    QCOMPARE(view.rows.first().questionId, QStringLiteral("2001"));
    QCOMPARE(view.typeRows.size(), 4);
    // The "sc" type is shown upper-cased as its heading.
    QCOMPARE(view.typeRows.at(2).heading, QStringLiteral("SC"));
    QCOMPARE(view.typeRows.at(3).notAnswered, QStringLiteral("40"));
    // The one verbal answer is right: no wrong, one correct.
    QCOMPARE(view.chart, qMakePair(0, 1));

    // The two switches that follow make only one further request between them.
    report.Combo1_Click(QStringLiteral("Quantitative"));
    QCOMPARE(view.subjectShown, std::optional<bool>(true));
    QCOMPARE(view.typeRows.size(), 3);

    report.Combo1_Click(QStringLiteral("verbal"));
    QCOMPARE(view.script.requests.size(), 5);
}

void ReviewStatisticsTest::pickReplaysFromTheQuestion()
{
    ReportRecorder view;
    view.run = &m_run;
    // The pick asks for the records itself, so one reply is enough without a load.
    view.script.replies = {reviewReply};
    StatisticsReportRun report(view, view.script.fetch(), m_run, m_user);

    // An empty id and number send nothing and open nothing.
    report.ListView1_DblClick(QString(), QString());
    QVERIFY(view.script.requests.isEmpty());

    // A pick fetches the records, rebuilds the run state from them, and opens the test window at
    // the picked question.
    report.ListView1_DblClick(QStringLiteral("1002"), QStringLiteral("2"));
    QCOMPARE(view.script.requests, QStringList{reviewPath});
    QCOMPARE(view.opened.size(), 1);
    const TestRunState &opened = view.opened.first();
    QVERIFY(opened.RunReviewFlag);
    QCOMPARE(opened.RunJumpQuestionId, QStringLiteral("1002"));
    QCOMPARE(opened.RunJumpQuestionNumber, QStringLiteral("2"));
    QCOMPARE(opened.RunTestId, QStringLiteral("17"));
    // Sections become the initials a, q and v, each joined to its id, in record order.
    QCOMPARE(opened.RunQuestionList, QStringLiteral("a:9001,q:1001,q:1002,v:2001"));
    // One answer per entry, so the essay's empty answer keeps the others in place.
    QCOMPARE(opened.RunReviewAnswers, (QStringList{"", "", "2", "1", "3"}));
}

// No application with widgets is needed, since both views are recorders that draw nothing.
QTEST_GUILESS_MAIN(ReviewStatisticsTest)
#include "tst_review_statistics.moc"
