// Taking a test with the run logic against a recording view: Next, the
// confirmation and the answer sent in pieces, refusals, the section clock and
// time-up, Quit Section, the essay section, and the run's record in the
// answer journal (drafts, checkpoints, a resumed essay).
#include "core/ServiceAddress.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerSubmission.h"
#include "exam/core/AnswerTracking.h"
#include "exam/core/TestRun.h"
#include "RecordingView.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A fake base address. path() strips it, so the checks below compare only the request's path and
// query.
const QString base = QStringLiteral("http://service.test/");

// Builds a reply of fourteen "~~~"-separated fields after "QUESTION:". The fifth choice is left
// empty, and the requested number is echoed into the thirteenth field. By default choice 2 is the
// correct one.
QString questionReply(int number, int correct = 2)
{
    QStringList fields{QStringLiteral("Question %1 text").arg(number), QStringLiteral("ps"), QStringLiteral("4"),
                       QString::number(correct)};
    for (int i = 1; i <= 5; ++i)
        fields << (i <= 4 ? QStringLiteral("Choice %1").arg(i) : QString());
    fields << QStringLiteral("Because.") << QString() << QString() << QString::number(number) << QString();
    return QStringLiteral("QUESTION:") + fields.join(QStringLiteral("~~~"));
}

QString path(const QString &address)
{
    // Assumes the address begins with base. It cuts exactly base.size() characters from the front.
    return address.mid(base.size());
}

} // namespace

class TestTaking final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void changeCodes_data();
    void changeCodes();
    void confirmedAnswerIsSentThenNextShown();
    void cancelKeepsTheQuestion();
    void refusedAnswerIsSentAgain();
    void studentMayStopAfterRepeatedRefusals();
    void clockLocksAndWarnsInLastMinutes();
    void timeUpEndsTheSectionWithoutSending();
    void timeUpDuringConfirmationWaitsForIt();
    void heldTimeUpStaysWithItsClock_data();
    void heldTimeUpStaysWithItsClock();
    void quitSection_data();
    void quitSection();
    void essaySectionSendsPieces_data();
    void essaySectionSendsPieces();
    void timeUpInEssaySendsWhatWasWritten();
    void reviewShowsStoredEssayAndSendsNothing();
    void journalFollowsTheRun();
    void resumedEssayGetsItsDraftAndClock();

private:
    void open(const QString &list, bool review = false);
    QStringList sentAnswers() const;

    TestRunState m_state;
    QuestionRecord m_current;
    render::MapPictureSizes m_pictures;
    std::unique_ptr<RecordingView> m_view;
    std::unique_ptr<TestRun> m_run;
    // Replies to set_question.asp in order; "QUESOK" when none is left.
    QStringList m_storeReplies;
};

void TestTaking::initTestCase()
{
    // User 42 shows up in every sent address as user_=42.
    service::setBaseUrl(base);
    userIdentity().UserId = 42;
}

void TestTaking::init()
{
    // init runs before each test function, so each one starts with fresh state, view, run and
    // store replies. RunTestId 7 becomes test_num=7 in the sent addresses.
    m_state = TestRunState{};
    m_state.RunTestId = QStringLiteral("7");
    m_current = QuestionRecord{};
    m_storeReplies.clear();
    m_view = std::make_unique<RecordingView>(m_state);
    // Store requests take the next scripted reply, or "QUESOK" when none is left. Any other
    // request is answered with a question whose number comes from the "num" query item; a missing
    // item gives 0.
    m_view->answer = [this](const QString &address) {
        if (path(address).startsWith(QLatin1String("set_question.asp")))
            return m_storeReplies.isEmpty() ? QStringLiteral("QUESOK") : m_storeReplies.takeFirst();
        const int number = QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("num")).toInt();
        return questionReply(number);
    };
    // The run is built after the view because it takes the view and the view's fetch function.
    m_run = std::make_unique<TestRun>(*m_view, m_view->fetch(), m_state, m_current, TestDrawing{m_pictures, 195});
}

void TestTaking::open(const QString &list, bool review)
{
    m_state.RunQuestionList = list;
    m_state.RunReviewFlag = review;
    // Form_Load comes before Start_Up, in the same order a window would call them.
    m_run->Form_Load();
    m_run->Start_Up();
}

QStringList TestTaking::sentAnswers() const
{
    // Only store requests, with the base stripped and in the order they were sent.
    QStringList sent;
    for (const QString &address : m_view->addresses) {
        if (path(address).startsWith(QLatin1String("set_question.asp")))
            sent << path(address);
    }
    return sent;
}

void TestTaking::changeCodes_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("code");
    // With "2" correct, a first answer scores 0 if right and 4 if wrong. A change scores 1 for
    // right to wrong, 2 for wrong to right and 3 for wrong to wrong.
    QTest::newRow("right, never changed") << "0" << "2" << "0";
    QTest::newRow("wrong, never changed") << "0" << "3" << "4";
    QTest::newRow("right to wrong") << "2" << "3" << "1";
    QTest::newRow("wrong to right") << "3" << "2" << "2";
    QTest::newRow("wrong to wrong") << "3" << "4" << "3";
}

void TestTaking::changeCodes()
{
    QFETCH(QString, previous);
    QFETCH(QString, current);
    QFETCH(QString, code);
    QCOMPARE(answerChangeCode(previous, current, QStringLiteral("2")), code);
}

void TestTaking::confirmedAnswerIsSentThenNextShown()
{
    open(QStringLiteral("q:1,q:2"));
    m_run->Select_Choice(2);
    QVERIFY(m_view->shown[TestControl::Next]);
    // Two question-clock seconds pass, which shows up as answer_time=2.
    m_run->questionSecondPassed();
    m_run->questionSecondPassed();
    m_run->Next_Click();
    QCOMPARE(m_view->events.filter("confirm").size(), 1);
    // Choice 2 matches the correct answer 2, so the answer is sent as C with change code 0.
    QCOMPARE(sentAnswers(), QStringList{"set_question.asp?user_=42&question=1&test_num=7&answer_time=2"
                                        "&correct_answer=2&answer_correctornot=C&answer_chosen=2"
                                        "&answer_type_change=0&databank="});
    QCOMPARE(m_current.QuestionId, QStringLiteral("2"));
    QCOMPARE(m_view->caption, QStringLiteral("Question 2 of 2"));
    QVERIFY(m_view->questionAreaEnabled);
    QVERIFY(!m_view->shown[TestControl::Loading]);
    // The pending answer is cleared once it is stored, so the next question starts with none.
    QVERIFY(m_state.CurrentAnswer.isEmpty());

    // A changed answer: picked 1, then 3, with 2 correct.
    m_run->Select_Choice(1);
    m_run->Select_Choice(3);
    m_run->Next_Click();
    // N because 3 is wrong, and code 3 is the wrong-to-wrong row of changeCodes, worked from picks
    // 1 then 3.
    QVERIFY(sentAnswers().last().contains("answer_correctornot=N&answer_chosen=3&answer_type_change=3"));
}

void TestTaking::cancelKeepsTheQuestion()
{
    open(QStringLiteral("q:1,q:2"));
    m_run->Select_Choice(3);
    // The confirmation callback stands in for the student pressing Cancel.
    m_view->confirmation = [this] { m_state.RunEndRequest = RunEnd::Cancelled; };
    m_run->Next_Click();
    QVERIFY(sentAnswers().isEmpty());
    QVERIFY(m_view->shown[TestControl::Next]);
    QCOMPARE(m_current.QuestionId, QStringLiteral("1"));
    // The pick survives the cancel, so a later Next can still send it.
    QCOMPARE(m_state.CurrentAnswer, QStringLiteral("3"));
}

void TestTaking::refusedAnswerIsSentAgain()
{
    open(QStringLiteral("q:1,q:2"));
    // A refusal, then an empty reply counted as no reply, then success. The same address is sent
    // three times.
    m_storeReplies = {"ERROR", "", "QUESOK"};
    m_run->Select_Choice(2);
    m_run->Next_Click();
    QCOMPARE(m_view->notStored, (QStringList{"refused", "no reply"}));
    const QStringList sent = sentAnswers();
    QCOMPARE(sent, QStringList(3, sent.first()));
    QCOMPARE(m_current.QuestionId, QStringLiteral("2"));
    // Two failures stay under refusalsBeforeAsking, so the student is never asked whether to keep
    // trying.
    QCOMPARE(m_view->keepTryingAsked, 0);
}

void TestTaking::studentMayStopAfterRepeatedRefusals()
{
    open(QStringLiteral("q:1,q:2"));
    // Exactly refusalsBeforeAsking refusals reach the question. keepTrying=false means the student
    // gives up, so the run closes.
    m_storeReplies = QStringList(refusalsBeforeAsking, QStringLiteral("ERROR"));
    m_view->keepTrying = false;
    m_run->Select_Choice(2);
    m_run->Next_Click();
    QCOMPARE(m_view->keepTryingAsked, 1);
    QCOMPARE(sentAnswers().size(), refusalsBeforeAsking);
    QVERIFY(m_view->events.contains("close"));
    QCOMPARE(m_state.RunEndRequest, RunEnd::Closing);
}

void TestTaking::clockLocksAndWarnsInLastMinutes()
{
    open(QStringLiteral("q:1,q:2"));
    m_run->Clock_Tick();
    // After one tick the clock reads 74:58, so 00:00 comes 4498 ticks later.
    QCOMPARE(m_view->clockText, QStringLiteral("74:58"));
    QVERIFY(!m_view->shown[TestControl::TimeDisabled]);
    // Hidden by the student, then the last five minutes show it for good.
    // The screen reader hears the five-minute mark while the clock is still
    // hidden, and the last minute once.
    m_run->HideTime_Click();
    QVERIFY(!m_view->shown[TestControl::Clock]);
    while (m_view->clockText != QLatin1String("05:00"))
        m_run->Clock_Tick();
    QVERIFY(!m_view->shown[TestControl::Clock]);
    QCOMPARE(m_view->announced, QStringList{"05:00 Five minutes left."});
    // One tick past 05:00 the clock is forced visible and locked, and both show and hide buttons
    // are removed.
    m_run->Clock_Tick();
    QVERIFY(m_view->shown[TestControl::Clock]);
    QVERIFY(m_view->shown[TestControl::TimeDisabled]);
    QVERIFY(!m_view->shown[TestControl::ShowTime]);
    QVERIFY(!m_view->shown[TestControl::HideTime]);
    while (m_view->clockText != QLatin1String("00:03"))
        m_run->Clock_Tick();
    // Hiding at 00:03 has no effect once the clock is locked.
    m_run->HideTime_Click();
    QVERIFY(m_view->shown[TestControl::Clock]);
    QCOMPARE(m_view->announced, (QStringList{"05:00 Five minutes left.",
                                             "01:00 One minute left."}));
}

void TestTaking::timeUpEndsTheSectionWithoutSending()
{
    open(QStringLiteral("q:1,q:2,v:3"));
    m_run->Select_Choice(2);
    int ticks = 0;
    // The 5000-tick bound stops the loop if the time-up alert never comes.
    while (!m_view->events.contains("alert:Your Time is up !!!") && ticks < 5000) {
        m_run->Clock_Tick();
        ++ticks;
    }
    // 74:58 on the first tick, 00:00 on the 4499th.
    QCOMPARE(ticks, 4499);
    // Time-up neither confirms nor sends the pick on question 1; the run jumps to v:3 in section
    // V.
    QVERIFY(sentAnswers().isEmpty());
    QVERIFY(!m_view->events.contains("confirm"));
    QCOMPARE(m_current.QuestionId, QStringLiteral("3"));
    QCOMPARE(sectionCode(m_state.CurrentSection), QStringLiteral("V"));
    // mid(1) leaves out the first alert so that only the two time-up alerts are compared.
    QCOMPARE(m_view->eventsStartingWith("alert:").mid(1),
             (QStringList{"alert:Your Time is up !!!", "alert:You have finished the section!"}));
    QCOMPARE(m_view->clockText, QStringLiteral("00:00"));
    // The next section's clock starts fresh, so one tick reads 74:58 again.
    m_run->Clock_Tick();
    QCOMPARE(m_view->clockText, QStringLiteral("74:58"));
}

void TestTaking::timeUpDuringConfirmationWaitsForIt()
{
    open(QStringLiteral("q:1,q:2,v:3"));
    while (m_view->clockText != QLatin1String("00:01"))
        m_run->Clock_Tick();
    m_run->Select_Choice(2);
    // The last second runs out while the confirmation is open; the student
    // then confirms.
    m_view->confirmation = [this] {
        m_view->confirmation = {};
        m_run->Clock_Tick();
    };
    m_run->Next_Click();
    // The confirmed answer is sent once, then the time-up ends the section
    // without sending the question that followed.
    const QStringList sent = sentAnswers();
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().contains("question=1&"));
    QVERIFY(m_view->events.contains("alert:Your Time is up !!!"));
    QCOMPARE(m_current.QuestionId, QStringLiteral("3"));
}

// A time-up held while the confirmation is open belongs to the clock that
// ran out. When the confirmed step itself moves the run into a new essay or
// section, the new one starts with its full time and nothing of it is lost.
void TestTaking::heldTimeUpStaysWithItsClock_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("quitSection");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QString>("sectionAfter");
    // Essay rows send the written essay and select nothing. The Quit Section row sends nothing at
    // all.
    QTest::newRow("essay to essay") << "a:9001,a:9002,q:1" << false << 1 << "9002" << "A";
    QTest::newRow("essay to section") << "a:9001,q:1,v:2" << false << 1 << "1" << "Q";
    QTest::newRow("section to section") << "q:1,v:2,v:3" << false << 1 << "2" << "V";
    QTest::newRow("Quit Section") << "q:1,q:2,v:3,v:4" << true << 0 << "3" << "V";
}

void TestTaking::heldTimeUpStaysWithItsClock()
{
    QFETCH(QString, list);
    QFETCH(bool, quitSection);
    QFETCH(int, sent);
    QFETCH(QString, shownAfter);
    QFETCH(QString, sectionAfter);
    open(list);
    while (m_view->clockText != QLatin1String("00:01"))
        m_run->Clock_Tick();
    // Essay entries have no choice to pick.
    if (!list.startsWith(QLatin1String("a:")))
        m_run->Select_Choice(2);
    m_view->confirmation = [this] {
        m_view->confirmation = {};
        m_run->Clock_Tick();
    };
    if (quitSection)
        m_run->Quit_Section_Click();
    else
        m_run->Next_Click();

    QCOMPARE(sentAnswers().size(), sent);
    QCOMPARE(m_current.QuestionId, shownAfter);
    QCOMPARE(sectionCode(m_state.CurrentSection), sectionAfter);
    QVERIFY(!m_view->events.contains("alert:Your Time is up !!!"));
    QVERIFY(!m_view->events.contains("close"));
    // The new clock runs from its start.
    m_run->Clock_Tick();
    QVERIFY(m_view->clockText != QLatin1String("00:00"));
    // After one tick an essay clock reads 29: and a section clock 74:, which shows neither kept
    // the old clock's final second.
    QVERIFY(m_view->clockText.startsWith(sectionAfter == QLatin1String("A") ? "29:" : "74:"));
}

void TestTaking::quitSection_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("answered");
    QTest::addColumn<QString>("shownAfter");
    // The third row has no later section, so quitting ends the run and nothing is shown.
    QTest::newRow("from the first question to the next section") << "q:1,q:2,v:3" << 0 << "3";
    QTest::newRow("from the second question to the last entry") << "q:1,q:2,v:3" << 1 << "3";
    QTest::newRow("quitting the only section ends the run") << "q:1,q:2" << 0 << "";
}

void TestTaking::quitSection()
{
    QFETCH(QString, list);
    QFETCH(int, answered);
    QFETCH(QString, shownAfter);
    open(list);
    // Each round answers and confirms, so answered=1 quits from question 2.
    for (int i = 0; i < answered; ++i) {
        m_run->Select_Choice(2);
        m_run->Next_Click();
    }
    const int sentBefore = int(sentAnswers().size());
    m_run->Quit_Section_Click();
    QCOMPARE(sentAnswers().size(), sentBefore);
    if (shownAfter.isEmpty()) {
        QVERIFY(m_view->events.contains("close"));
        QCOMPARE(m_view->events.filter("close").size(), 1);
        QCOMPARE(m_state.RunEndRequest, RunEnd::Closing);
    } else {
        QCOMPARE(m_current.QuestionId, shownAfter);
        // Both rows expect NextPosition 3.
        QCOMPARE(m_run->window().NextPosition, 3);
        QVERIFY(!m_view->events.contains("close"));
    }
}

void TestTaking::essaySectionSendsPieces_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("pieces");
    // Essays go out in pieces of at most 1000 characters. An empty essay is still sent once, with
    // an empty answer.
    QTest::newRow("empty essay, sent once") << 0 << QList<int>{0};
    QTest::newRow("1000 characters") << 1000 << QList<int>{1000};
    QTest::newRow("1001 characters") << 1001 << QList<int>{1000, 1};
    QTest::newRow("2500 characters") << 2500 << QList<int>{1000, 1000, 500};
}

void TestTaking::essaySectionSendsPieces()
{
    QFETCH(int, length);
    QFETCH(QList<int>, pieces);
    open(QStringLiteral("a:9001,a:9002,q:1"));
    // Opening the essay section shows the test intro page and then the first essay's page.
    QCOMPARE(m_view->eventsStartingWith("alert:"), (QStringList{"alert:html:test_intro_page", "alert:html:awa1"}));
    QCOMPARE(sectionCode(m_state.CurrentSection), QStringLiteral("A"));
    QVERIFY(m_view->shown[TestControl::Next]);
    QVERIFY(!m_view->shown[TestControl::Caption]);
    QVERIFY(m_view->events.contains("topic"));

    m_view->essay = QString(length, QLatin1Char('w'));
    if (length == 0)
        m_view->confirmation = [this] { QVERIFY(m_state.EssayEmpty); };
    m_run->Next_Click();
    const QStringList sent = sentAnswers();
    QCOMPARE(sent.size(), pieces.size());
    for (int k = 0; k < pieces.size(); ++k) {
        // Only the first piece is a plain store. Each later piece carries update=1 for the same
        // question.
        QVERIFY2(sent[k].startsWith(k == 0 ? "set_question.asp?user_=42&question=9001"
                                           : "set_question.asp?user_=42&update=1&question=9001"),
                 qPrintable(sent[k]));
        // section('?', 1) keeps just the query, so the length of answer_chosen is the piece size.
        const QString chosen = QUrlQuery(sent[k].section('?', 1)).queryItemValue("answer_chosen");
        QCOMPARE(int(chosen.size()), pieces[k]);
    }
    // The essay box is cleared after sending.
    QVERIFY(m_view->essay.isEmpty());
    // The second essay comes with its own intro page and a fresh clock.
    QCOMPARE(m_current.QuestionId, QStringLiteral("9002"));
    QCOMPARE(m_view->eventsStartingWith("alert:").last(), QStringLiteral("alert:html:awa2"));
    QCOMPARE(m_view->eventsStartingWith("clock:").last(), QStringLiteral("clock:1800"));
    QVERIFY(m_view->shown[TestControl::Next]);
}

void TestTaking::timeUpInEssaySendsWhatWasWritten()
{
    open(QStringLiteral("a:9001,q:1"));
    m_view->essay = QStringLiteral("Half an essay.");
    int ticks = 0;
    // The 3000-tick bound stops the loop if the essay never ends. 1799 ticks is the essay clock's
    // counterpart of the section's 4499.
    while (m_current.QuestionId == QLatin1String("9001") && ticks < 3000) {
        m_run->Clock_Tick();
        ++ticks;
    }
    QCOMPARE(ticks, 1799);
    QVERIFY(!m_view->events.contains("confirm"));
    const QStringList sent = sentAnswers();
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().contains("question=9001"));
    // Spaces in the essay arrive percent-encoded.
    QVERIFY(sent.first().contains("answer_chosen=Half%20an%20essay."));
    QCOMPARE(sectionCode(m_state.CurrentSection), QStringLiteral("Q"));
}

void TestTaking::reviewShowsStoredEssayAndSendsNothing()
{
    // Entry 0 stays empty; entry 1 is the stored essay for a:9001 and entry 2 the answer for q:1.
    m_state.RunReviewAnswers = {"", "My stored essay.", "2"};
    open(QStringLiteral("a:9001,q:1"), true);
    QCOMPARE(m_view->essay, QStringLiteral("My stored essay."));
    QVERIFY(m_view->essayReadOnly);
    m_run->Next_Click();
    QCOMPARE(m_current.QuestionId, QStringLiteral("1"));
    QVERIFY(sentAnswers().isEmpty());
    // Review runs no clock, so a tick leaves the clock text empty.
    m_run->Clock_Tick();
    QVERIFY(m_view->clockText.isEmpty());
}

void TestTaking::journalFollowsTheRun()
{
    QTemporaryDir dir;
    // The journal lives in a temporary directory that is removed at the end of the test.
    AnswerJournal journal(dir.filePath(QStringLiteral("answer-journal.sqlite")));
    // Attached before open. Run id 0 and no resume point start a new record, which gets a non-zero
    // id on opening.
    m_run->attachJournal(journal, {QStringLiteral("Test"), 0, std::nullopt});
    open(QStringLiteral("a:1,q:2,q:3,v:4"));
    // Reads the first open test run of user 42, or a default record if there is none.
    const auto record = [&journal] { return journal.openRuns(42, JournalRunKind::Test).value(0); };
    QVERIFY(m_run->journalRunId() != 0);

    // The essay being written is saved with its clock.
    for (int i = 0; i < 10; ++i)
        m_run->Clock_Tick();
    m_view->essay = QStringLiteral("Draft so far");
    m_run->saveEssayDraft();
    QCOMPARE(record().draftPosition, 1);
    QCOMPARE(record().draft, QStringLiteral("Draft so far"));
    QCOMPARE(record().draftSecondsLeft, m_run->clock().secondsLeft());

    // Each confirmation moves the record on, with the clock at that moment.
    m_run->Next_Click();
    QCOMPARE(record().checkpoint.nextPosition, 2);
    // Confirming the essay clears the saved draft.
    QCOMPARE(record().draft, QString());
    m_run->Select_Choice(2);
    for (int i = 0; i < 5; ++i)
        m_run->Clock_Tick();
    m_run->Next_Click();
    QCOMPARE(record().checkpoint.nextPosition, 3);
    QCOMPARE(record().checkpoint.secondsLeft, m_run->clock().secondsLeft());
    QVERIFY(record().checkpoint.secondsLeft < sectionAllowance);

    // A quit section is over: the record points past it with the next clock.
    m_run->Quit_Section_Click();
    QCOMPARE(record().checkpoint.nextPosition, 4);
    QCOMPARE(record().checkpoint.secondsLeft, sectionAllowance - 1);
    // All store replies were "QUESOK", so nothing is left unsent.
    QVERIFY(journal.unsent(42).isEmpty());
    // Quit Test ends it: nothing is left to resume.
    m_run->Quit_Test_Click();
    QVERIFY(journal.openRuns(42, JournalRunKind::Test).isEmpty());
}

void TestTaking::resumedEssayGetsItsDraftAndClock()
{
    QTemporaryDir dir;
    AnswerJournal journal(dir.filePath(QStringLiteral("answer-journal.sqlite")));
    // The resume point is the second essay (position 2) in an essay section, with 1000 seconds
    // left and a half-written draft, and it belongs to run 77.
    ResumePoint point;
    point.position = 2;
    point.sectionOrdinal = 2;
    point.essayCounter = 2;
    point.sectionLetter = QStringLiteral("a");
    point.secondsLeft = 1000;
    point.draft = QStringLiteral("Half written");
    m_run->attachJournal(journal, {QStringLiteral("Test"), 77, point});
    open(QStringLiteral("a:1,a:2,q:3"));
    QCOMPARE(m_run->journalRunId(), qint64(77));
    QCOMPARE(m_current.QuestionId, QStringLiteral("2"));
    QCOMPARE(m_view->essay, QStringLiteral("Half written"));
    QCOMPARE(m_run->clock().secondsLeft(), 1000);
    // The second essay's intro page, but no break: the run is still in its section.
    QVERIFY(m_view->events.contains(QStringLiteral("alert:html:awa2")));
    QVERIFY(m_view->eventsStartingWith(QStringLiteral("alert:You have finished")).isEmpty());
    // The page read on starting is not shown again, and the run can be quit.
    QVERIFY(!m_view->events.contains(QStringLiteral("alert:html:test_intro_page")));
    QVERIFY(m_view->shown[TestControl::QuitTest]);
}

QTEST_MAIN(TestTaking)
#include "tst_exam_taking.moc"
