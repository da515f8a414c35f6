// The question-bank set-up against a recording view: the requests of the
// load and of the subject list, the free flag, what is left of each subject,
// the limits of the count and the seconds, Begin's run record, free samples,
// the shortage alert, the time cap, the failures and the dial.
#include "BankRecorder.h"
#include "bank/core/QuestionBankRun.h"

#include <QtTest>

#include <cmath>

namespace {

// Script names as openUrl keys them: the path before '?'.
const QString statusScript = QStringLiteral("get_question_status.asp");
const QString totalsScript = QStringLiteral("get_question_types_total.asp");
const QString doneScript = QStringLiteral("get_question_types_done.asp");
const QString typeScript = QStringLiteral("get_question_type.asp");
// The message the tests expect when a reply comes back empty.
const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");

// A bank window's run with its recorder and the records it writes.
struct Bench {
    // Members are built in declaration order, so view, run and user exist before bank takes
    // references to them; bank's fetch captures &view.
    BankRecorder view;
    TestRunState run;
    // Id 7 appears as num=7 and user=7 in the expected requests.
    UserIdentity user{7, QString()};
    QuestionBankRun bank{view, view.fetch(), run, user};

    // Each script gets exactly one reply, and that reply repeats. The type reply defaults to a
    // single empty string, which the failure rows expect to produce cannotConnect.
    void script(const QString &status, const QString &totals, const QString &done, const QString &type = {})
    {
        view.scripted[statusScript] = QStringList{status};
        view.scripted[totalsScript] = QStringList{totals};
        view.scripted[doneScript] = QStringList{done};
        view.scripted[typeScript] = QStringList{type};
    }
};

} // namespace

class BankRunTest final : public QObject
{
    Q_OBJECT
private slots:
    void loadAsksStatusTwiceAndListsWhatIsLeft();
    void freeFlagFollowsTheAllowance_data();
    void freeFlagFollowsTheAllowance();
    void failuresAreBoundedAndLeaveTheWindowUsable_data();
    void failuresAreBoundedAndLeaveTheWindowUsable();
    void countAndSecondsLimits_data();
    void countAndSecondsLimits();
    void beginBuildsTheRunRecord();
    void beginStopsWithoutARun_data();
    void beginStopsWithoutARun();
    void freeSampleRunsWithoutAllowance();
    void shortAllowanceShowsTheAlert();
    void timeLimitIsCappedAndTold_data();
    void timeLimitIsCappedAndTold();
    void dialOfAnOverdrawnAccount();
};

void BankRunTest::loadAsksStatusTwiceAndListsWhatIsLeft()
{
    Bench bench;
    // Empty entries are skipped; the done counts match names exactly.
    bench.script("LEFT:711~~~11", "RESULT:Algebra - 12~~~~~~Geometry - 3~~~Statistics - 4~~~Word Problems - 6",
                 "RESULT:Algebra - 2~~~Geometry - 3~~~algebra - 1~~~Statistics - 5~~~");
    bench.bank.Form_Load();

    // The status is asked before the list and again after it, which is why dialDrawn is 2.
    QCOMPARE(bench.view.requests,
             QStringList({"get_question_status.asp?num=7", "get_question_types_total.asp?type_=4&free=0&user=7",
                          "get_question_types_done.asp?type_=4&free=0&num=7", "get_question_status.asp?num=7"}));
    QCOMPARE(bench.view.subjects, QStringList({"Algebra - (10)", "Word Problems - (6)"}));
    QCOMPARE(bench.view.notice, QStringLiteral("Currently Showing all Available/Remaining Questions"));
    // Five numbered steps plus one more line give six \r\n-separated lines.
    QCOMPARE(bench.view.instructions.split("\r\n").size(), 6);
    QVERIFY(bench.view.instructions.startsWith("1. Choose the difficulty level. \r\n2. Choose a subject"));
    QVERIFY(bench.view.instructions.endsWith("5. Press the ''Begin'' button to start your practice session."));
    QCOMPARE(bench.bank.questionsLeft(), qint16(700));
    QCOMPARE(bench.view.dialLabel, QStringLiteral("700 questions left out of 711"));
    QCOMPARE(bench.view.dialDrawn, 2);
    QVERIFY(bench.view.windowEnabled);
    QVERIFY(!bench.view.loaderShown);
    QVERIFY(bench.view.messages.isEmpty());

    // A level click resets the count and lists that level; "EMPTY" done means nothing done.
    bench.bank.List2_Click("Algebra - (10)");
    // Clicking an item sets the count box to that item's number.
    QCOMPARE(bench.view.count, QStringLiteral("10"));
    bench.view.requests.clear();
    // The second script has only Algebra with "EMPTY" done, so 5 is listed unchanged.
    bench.script("LEFT:711~~~11", "RESULT:Algebra - 5", "EMPTY");
    bench.bank.Option_Click(1);
    // The level change puts the count back to 0 and asks for totals with type_=1.
    QCOMPARE(bench.view.count, QStringLiteral("0"));
    QCOMPARE(bench.view.requests.value(0), QStringLiteral("get_question_types_total.asp?type_=1&free=0&user=7"));
    QCOMPARE(bench.view.subjects, QStringList({"Algebra - (5)"}));
}

// Only exactly zero left (100−100) sends free=1 and the free-only notice; −1 left and 1 left both
// send free=0.
void BankRunTest::freeFlagFollowsTheAllowance_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("free");
    QTest::addColumn<QString>("notice");
    const QString all = QStringLiteral("Currently Showing all Available/Remaining Questions");
    const QString onlyFree = QStringLiteral("Currently showing only Free Questions");
    QTest::newRow("nothing left") << "LEFT:100~~~100" << "1" << onlyFree;
    QTest::newRow("overdrawn") << "LEFT:100~~~101" << "0" << all;
    QTest::newRow("one left") << "LEFT:100~~~99" << "0" << all;
}

void BankRunTest::freeFlagFollowsTheAllowance()
{
    QFETCH(QString, status);
    QFETCH(QString, free);
    QFETCH(QString, notice);
    Bench bench;
    // Totals and done stay fixed so only the status reply changes between rows.
    bench.script(status, "RESULT:FREE Sample - 4", "EMPTY");
    bench.bank.Form_Load();
    // Request 0 is the status, so the totals and done requests sit at indices 1 and 2.
    QCOMPARE(bench.view.requests.value(1), "get_question_types_total.asp?type_=4&free=" + free + "&user=7");
    QCOMPARE(bench.view.requests.value(2), "get_question_types_done.asp?type_=4&free=" + free + "&num=7");
    QCOMPARE(bench.view.notice, notice);
}

void BankRunTest::failuresAreBoundedAndLeaveTheWindowUsable_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QStringList>("scripts");
    QTest::addColumn<QStringList>("messages");
    const QString unreadable = QStringLiteral(
        "The server answered in a way this program does not understand. Please try again later.");
    // Ten questions with none used, so the dial itself gives no error.
    const QString ok = QStringLiteral("LEFT:10~~~0");
    // An empty totals reply stops the load: no done request, no second status, one cannotConnect.
    QTest::newRow("no totals reply") << ok << "" << "EMPTY"
                                     << QStringList({statusScript, totalsScript}) << QStringList({cannotConnect});
    // "EMPTY" totals also stop the load, but without any message.
    QTest::newRow("no subjects at all") << ok << "EMPTY" << "EMPTY" << QStringList({statusScript, totalsScript})
                                        << QStringList();
    // An empty done reply stops before the second status request and gives one message.
    QTest::newRow("no done reply") << ok << "RESULT:Algebra - 2" << ""
                                   << QStringList({statusScript, totalsScript, doneScript})
                                   << QStringList({cannotConnect});
    // The list still loads after the dial's failures.
    QTest::newRow("no status reply") << "" << "RESULT:Algebra - 2" << "EMPTY"
                                     << QStringList({statusScript, totalsScript, doneScript, statusScript})
                                     << QStringList({cannotConnect, cannotConnect});
    QTest::newRow("no status record") << "EMPTY" << "RESULT:Algebra - 2" << "EMPTY"
                                      << QStringList({statusScript, totalsScript, doneScript, statusScript})
                                      << QStringList({"No Data", "No Data"});
    // Unreadable replies are asked again up to the bound, then told once.
    QTest::newRow("unreadable totals")
        << ok << "SUBJECTS:Algebra - 2" << "EMPTY"
        << QStringList({statusScript, totalsScript, totalsScript, totalsScript}) << QStringList({unreadable});
}

void BankRunTest::failuresAreBoundedAndLeaveTheWindowUsable()
{
    QFETCH(QString, status);
    QFETCH(QString, totals);
    QFETCH(QString, done);
    QFETCH(QStringList, scripts);
    QFETCH(QStringList, messages);
    Bench bench;
    bench.script(status, totals, done);
    bench.bank.Form_Load();
    QCOMPARE(bench.view.scriptsAsked(), scripts);
    QCOMPARE(bench.view.messages, messages);
    // Every message from these failures must carry the Error icon.
    for (QuestionBankView::Icon icon : std::as_const(bench.view.icons))
        QCOMPARE(icon, QuestionBankView::Icon::Error);
    // Whatever failed, the window ends enabled with its loader hidden.
    QVERIFY(bench.view.windowEnabled);
    QVERIFY(!bench.view.loaderShown);
}

void BankRunTest::countAndSecondsLimits_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("seconds");
    // Steps: "count:TEXT" and "seconds:TEXT" type into a box; "+count",
    // "-count", "+seconds", "-seconds" click an arrow.
    QTest::newRow("no subject caps the count at 0") << "" << QStringList({"+count", "+count"}) << "0" << "120";
    // Typed 1, then three up clicks: 2, 3, then held at the subject's 3.
    QTest::newRow("count up to the subject's") << "S - (3)" << QStringList({"count:1", "+count", "+count", "+count"})
                                               << "3" << "120";
    // The subject click sets 3; four down clicks give 2, 1, 1, 1.
    QTest::newRow("count down to 1") << "S - (3)" << QStringList({"-count", "-count", "-count", "-count"}) << "1"
                                     << "120";
    QTest::newRow("count 0 stays") << "S - (3)" << QStringList({"count:0", "-count"}) << "0" << "120";
    // A typed count above the subject's is kept, and the up arrow does not pull it down.
    QTest::newRow("typed count above the subject's") << "S - (3)" << QStringList({"count:40", "+count"}) << "40"
                                                      << "120";
    // Non-numbers and negatives become 0, and anything above 1000 is cut to 1000.
    QTest::newRow("count not a number") << "" << QStringList({"count:12a"}) << "0" << "120";
    QTest::newRow("negative count") << "" << QStringList({"count:-4"}) << "0" << "120";
    QTest::newRow("count above 1000") << "" << QStringList({"count:1500"}) << "1000" << "120";
    // An item listing −7 gives a count of 7.
    QTest::newRow("count of a negative item") << "S - (-7)" << QStringList() << "7" << "120";
    // The empty box is not taken as the new time, so the down arrow steps from the held 120 to
    // 119.
    QTest::newRow("seconds not a number") << "" << QStringList({"seconds:", "-seconds"}) << "0" << "119";
    QTest::newRow("seconds above 600") << "" << QStringList({"seconds:900"}) << "0" << "600";
    // The up arrow stops at 300 and the down arrow at 10. Typed values outside that range, up to
    // 600, are kept by the arrows; typed 900 is cut to 600.
    QTest::newRow("arrow stops at 300") << "" << QStringList({"seconds:299", "+seconds", "+seconds"}) << "0" << "300";
    QTest::newRow("typed 450 kept by the arrow") << "" << QStringList({"seconds:450", "+seconds"}) << "0" << "450";
    QTest::newRow("arrow stops at 10") << "" << QStringList({"seconds:11", "-seconds", "-seconds"}) << "0" << "10";
    QTest::newRow("typed 5 kept by the arrow") << "" << QStringList({"seconds:5", "-seconds"}) << "0" << "5";
    QTest::newRow("seconds 0 stays") << "" << QStringList({"seconds:0", "-seconds"}) << "0" << "0";
}

void BankRunTest::countAndSecondsLimits()
{
    QFETCH(QString, subject);
    QFETCH(QStringList, steps);
    QFETCH(QString, count);
    QFETCH(QString, seconds);
    Bench bench;
    if (!subject.isEmpty())
        bench.bank.List2_Click(subject);
    for (const QString &step : std::as_const(steps)) {
        if (step.startsWith("count:")) {
            // Sets the box first, as typing would, then passes the same text to the change
            // handler, which may rewrite view.count.
            bench.view.count = step.mid(6);
            bench.bank.Text1_Change(bench.view.count);
        } else if (step.startsWith("seconds:")) {
            bench.view.seconds = step.mid(8);
            bench.bank.Text2_Change(bench.view.seconds);
        } else if (step == "+count") {
            bench.bank.Command1_Click();
        } else if (step == "-count") {
            bench.bank.Command2_Click();
        } else if (step == "+seconds") {
            bench.bank.Command3_Click();
        } else if (step == "-seconds") {
            bench.bank.Command4_Click();
        }
    }
    QCOMPARE(bench.view.count, count);
    QCOMPARE(bench.view.seconds, seconds);
    // The run's held numbers must equal what the boxes show.
    QCOMPARE(QString::number(bench.bank.questionCount()), count);
    QCOMPARE(QString::number(bench.bank.secondsPerQuestion()), seconds);
    // None of these controls talks to the service.
    QVERIFY(bench.view.requests.isEmpty());
}

void BankRunTest::beginBuildsTheRunRecord()
{
    Bench bench;
    // The allowance of 711 is untouched, so Begin is not stopped by the alert.
    bench.script("LEFT:711~~~0", "RESULT:S - 9", "EMPTY", "RESULT:S");
    bench.bank.Form_Load();
    bench.bank.List2_Click("S - (9)");
    bench.bank.Text1_Change("3");
    // These are set to other values beforehand so the test shows that Begin resets them.
    bench.run.RunReviewFlag = true;
    bench.run.RunEndRequest = RunEnd::Test;
    // Cleared so that only Begin's requests remain.
    bench.view.requests.clear();
    bench.bank.ShowStatBtn_Click();

    QCOMPARE(bench.view.events, QStringList({"test window"}));
    // Three questions give three entries, each ending in the checked level's digit 4.
    QCOMPARE(bench.run.RunQuestionList, QStringLiteral("q:na:S:4,q:na:S:4,q:na:S:4"));
    // 3 questions × the default 120 seconds = 360.
    QCOMPARE(bench.run.DatabankTimeLimit, qint16(360));
    QCOMPARE(bench.run.RunTestId, QStringLiteral("0"));
    QCOMPARE(bench.run.RunReviewFlag, false);
    QCOMPARE(bench.run.RunEndRequest, RunEnd::GoOn);
    QCOMPARE(bench.run.DatabankFlag, Databank::Bank);
    // Afterwards the dial and the list of every level again.
    QCOMPARE(bench.view.requests,
             QStringList({"get_question_type.asp?type_=S", "get_question_status.asp?num=7",
                          "get_question_types_total.asp?type_=4&free=0&user=7",
                          "get_question_types_done.asp?type_=4&free=0&num=7", "get_question_status.asp?num=7"}));

    // At another level the entries carry its digit, and choosing "All"
    // afterwards acts as a click: the count goes back to 0 and the list loads again.
    bench.bank.Option_Click(3);
    bench.bank.List2_Click("S - (9)");
    bench.bank.Text1_Change("2");
    bench.bank.Text2_Change("45");
    bench.view.requests.clear();
    bench.bank.ShowStatBtn_Click();
    // At level 3 the entries end in 3, and 2 × 45 seconds = 90.
    QCOMPARE(bench.run.RunQuestionList, QStringLiteral("q:na:S:3,q:na:S:3"));
    QCOMPARE(bench.run.DatabankTimeLimit, qint16(90));
    // After this Begin the level is back at 4 and the count at 0.
    QCOMPARE(bench.view.checkedLevel, 4);
    QCOMPARE(bench.view.count, QStringLiteral("0"));
    QCOMPARE(bench.view.scriptsAsked(), QStringList({typeScript, statusScript, totalsScript, doneScript, statusScript,
                                                     totalsScript, doneScript, statusScript}));
}

void BankRunTest::beginStopsWithoutARun_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("typeReply");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("requests");
    // A zero count shows the prompt and sends nothing.
    QTest::newRow("no count") << "S - (4)" << "0" << "RESULT:S"
                              << QStringList({"Please choose the number of questions you want to practice on"}) << 0;
    // With no subject chosen, Begin stops silently and sends nothing.
    QTest::newRow("no subject") << "" << "2" << "RESULT:S" << QStringList() << 0;
    // A refusal in either form costs one type request and shows no message; an empty reply shows
    // cannotConnect.
    QTest::newRow("subject refused") << "S - (4)" << "2" << "EMPTY" << QStringList() << 1;
    QTest::newRow("subject refused in a list reply") << "S - (4)" << "2" << "RESULT:EMPTY" << QStringList() << 1;
    QTest::newRow("no reply") << "S - (4)" << "2" << "" << QStringList({cannotConnect}) << 1;
}

void BankRunTest::beginStopsWithoutARun()
{
    QFETCH(QString, subject);
    QFETCH(QString, count);
    QFETCH(QString, typeReply);
    QFETCH(QStringList, messages);
    QFETCH(int, requests);
    Bench bench;
    // Form_Load is not called, so the counted requests are only those Begin makes.
    bench.script("LEFT:711~~~0", "RESULT:S - 4", "EMPTY", typeReply);
    if (!subject.isEmpty())
        bench.bank.List2_Click(subject);
    bench.bank.Text1_Change(count);
    bench.bank.ShowStatBtn_Click();
    QCOMPARE(bench.view.messages, messages);
    QCOMPARE(bench.view.requests.size(), requests);
    QVERIFY(!bench.view.events.contains("test window"));
    QVERIFY(bench.run.RunQuestionList.isEmpty());
}

void BankRunTest::freeSampleRunsWithoutAllowance()
{
    Bench bench;
    // 100 of 100 used leaves 0, so the load asks for free questions only.
    bench.script("LEFT:100~~~100", "RESULT:FREE Sample - 4", "EMPTY", "RESULT:FREE Sample");
    bench.bank.Form_Load();
    QCOMPARE(bench.view.subjects, QStringList({"FREE Sample - (4)"}));
    bench.bank.List2_Click("FREE Sample - (4)");
    bench.bank.Text1_Change("5"); // more than listed: a typed count is taken as it is
    bench.bank.ShowStatBtn_Click();
    QCOMPARE(bench.view.events, QStringList({"test window"}));
    // The typed 5 is kept even though only 4 are listed, so five entries are built.
    QCOMPARE(bench.run.RunQuestionList.split(',').size(), 5);
    QCOMPARE(bench.run.RunQuestionList.section(',', 0, 0), QStringLiteral("q:na:FREE Sample:4"));
}

void BankRunTest::shortAllowanceShowsTheAlert()
{
    Bench bench;
    // "Free" is not the prefix: case matters.
    bench.script("LEFT:100~~~97", "RESULT:Freestyle - 9", "EMPTY", "RESULT:Freestyle");
    bench.bank.Form_Load();
    bench.bank.List2_Click("Freestyle - (9)");
    bench.bank.Text1_Change("5");
    bench.bank.ShowStatBtn_Click();
    QCOMPARE(bench.view.events, QStringList({"alert"}));
    QCOMPARE(bench.run.AlertMessage, QStringLiteral("You have 3 Questions in your account !\r\n"
                                                    "Please Click the 'Buy Online Now' button to buy more questions."));
    // After the alert, the count box and the held count both go back to 0.
    QCOMPARE(bench.view.count, QStringLiteral("0"));
    QCOMPARE(bench.bank.questionCount(), 0);
}

void BankRunTest::timeLimitIsCappedAndTold_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("told");
    // 1000×600=600000 and 273×121=33033 both exceed 32767, the largest qint16, so they are cut to
    // it and a message is shown.
    QTest::newRow("the largest the inputs allow") << "1000" << "600" << 32767 << true;
    QTest::newRow("just above") << "273" << "121" << 32767 << true;
    // 273×120=32760 fits, so it is stored as is and no message is shown.
    QTest::newRow("just below") << "273" << "120" << 32760 << false;
}

void BankRunTest::timeLimitIsCappedAndTold()
{
    QFETCH(QString, count);
    QFETCH(QString, seconds);
    QFETCH(int, limit);
    QFETCH(bool, told);
    Bench bench;
    // An allowance of 2000 covers up to 1000 questions, so no row hits the alert.
    bench.script("LEFT:2000~~~0", "RESULT:S - 9", "EMPTY", "RESULT:S");
    bench.bank.Form_Load();
    bench.bank.List2_Click("S - (9)");
    bench.bank.Text1_Change(count);
    bench.bank.Text2_Change(seconds);
    bench.bank.ShowStatBtn_Click();
    QCOMPARE(int(bench.run.DatabankTimeLimit), limit);
    // The capping message must come before the test window opens.
    QCOMPARE(bench.view.events, told ? QStringList({"message", "test window"}) : QStringList({"test window"}));
    if (told) {
        QVERIFY(bench.view.messages.value(0).contains("32767 seconds"));
        QCOMPARE(bench.view.icons.value(0), QuestionBankView::Icon::Information);
    }
}

void BankRunTest::dialOfAnOverdrawnAccount()
{
    Bench bench;
    bench.script("LEFT:700~~~720", "EMPTY", "EMPTY");
    // Draws the dial alone, without the subject list.
    bench.bank.Show_Questions_Left();
    // 700−720 = −20; the count stays negative.
    QCOMPARE(bench.bank.questionsLeft(), qint16(-20));
    // The label shows 0, not −20, and its total reads 711 even though the reply gave 700.
    QCOMPARE(bench.view.dialLabel, QStringLiteral("0 questions left out of 711"));
    // The needle uses the raw count: 212 - 20 / 8.7 degrees, from (8610, 5148), 900 twips long.
    const double radians = (212 - 20 / 8.7) * 3.141592 / 180;
    QCOMPARE(bench.view.needle.p1(), QPointF(8610, 5148));
    QVERIFY(std::abs(bench.view.needle.p2().x() - (8610 + 900 * std::cos(radians))) < 1e-6);
    QVERIFY(std::abs(bench.view.needle.p2().y() - (5148 + 900 * std::sin(radians))) < 1e-6);
    // Up and to the left of the centre.
    QVERIFY(bench.view.needle.p2().x() < 8610 && bench.view.needle.p2().y() < 5148);
}

// The recorder stands in for the window, so no GUI application object is needed.
QTEST_GUILESS_MAIN(BankRunTest)
#include "tst_bank_run.moc"
