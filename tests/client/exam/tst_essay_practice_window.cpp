// The essay practice window against the scripted fake service: its named
// controls and the requests on the wire, the editing buttons acting on the
// essay box wherever the focus is, the box's character limit, the stored
// essays of a review, and stray keys that must not end the practice.
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerJournal.h"
#include "exam/core/EssayPracticeRun.h"
#include "exam/core/QuestionRecord.h"
#include "exam/ui/EssayBox.h"
#include "exam/ui/Show_AWA.h"
#include "render/surface/DrawingSurface.h"
#include "shell/ui/TestAlerts.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"
#include "support/StudentInput.h"
#include "ui/ImageButtonHost.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Wraps a topic text in the reply shape the window reads: "QUESTION:", the text, then three fixed
// fields after "~~~" separators, as UTF-8 bytes. For example, topicReply("Learn from others?")
// gives "QUESTION:Learn from others?~~~Issue~~~0~~~0".
QByteArray topicReply(const QString &text)
{
    return (QStringLiteral("QUESTION:") + text + QStringLiteral("~~~Issue~~~0~~~0")).toUtf8();
}

// Reads the generic "text" property, so one helper serves labels and image buttons without a cast.
// A widget with no such property gives an invalid QVariant, and so an empty string.
QString textOf(QWidget *widget)
{
    return widget->property("text").toString();
}

} // namespace

// Qt Test runs each private slot as one test, calling init before every one. The fake service, the
// alert recorder and the run state are shared by all tests, so init must reset whatever a test may
// change.
class EssayPracticeWindow final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void controlsAndRequests();
    void editButtonsActOnTheEssayBox();
    void essayBoxHoldsAtMost5000Characters();
    void reviewShowsStoredEssaysReadOnly();
    void strayKeysKeepThePractice();
    void stoppedPracticeGoesOnWithItsEssay();

private:
    // Sets the question list, shows the window and waits for its first caption; the caller owns
    // the window and checks the caption itself.
    std::unique_ptr<Show_AWA> openWindow(const QString &list);

    // Lives for the whole test case, so the base URL given to the program once in initTestCase
    // stays valid; init only re-scripts it and clears its log.
    FakeService m_service;
    // One entry per alert shown: the page text for a page alert, "confirm" for anything else.
    QStringList m_alerts;
    // Replaced in each init. The previous QTemporaryDir, and with it the previous journal file, is
    // removed when the pointer lets it go.
    std::unique_ptr<QTemporaryDir> m_journalDir;
};

void EssayPracticeWindow::initTestCase()
{
    // Points the program folder at the directory named by the ORAX_PROGRAM_DIR macro.
    programFolder::setPath(QStringLiteral(ORAX_PROGRAM_DIR));
    // Every request the window makes goes to the fake service, which logs it for requestsFor.
    service::setBaseUrl(m_service.baseUrl());
    // This id is what later appears as userid=42 and user_=42 in the checked requests.
    userIdentity().UserId = 42;
    // Page alerts and confirmations are recorded; a confirmation left alone
    // keeps RunEndRequest as the click set it, as OK does.
    setTestAlertShower([this](TestAlert alert, QWidget *) {
        // AlerterContent is read at the moment the alert is shown, so later changes to the run
        // state do not alter what was recorded.
        m_alerts << (alert == TestAlert::PageAlert ? testRunState().AlerterContent : QStringLiteral("confirm"));
    });
}

void EssayPracticeWindow::cleanupTestCase()
{
    // Drops the recorder, which captures this, before the test object goes away.
    setTestAlertShower({});
}

void EssayPracticeWindow::init()
{
    // Each test starts with an empty answer journal of its own.
    m_journalDir = std::make_unique<QTemporaryDir>();
    // The new directory is made before the old one is released, so each test's journal sits in a
    // distinct folder.
    setJournalPath(m_journalDir->filePath(QStringLiteral("answer-journal.sqlite")));
    // A fresh run state keeps flags such as RunReviewFlag and RunReviewAnswers, set by the review
    // test, from reaching the next test.
    testRunState() = TestRunState{};
    // This id is sent as test_num=7 with each saved essay, and the stopped-run test uses the same
    // id.
    testRunState().RunTestId = QStringLiteral("7");
    currentQuestion() = QuestionRecord{};
    // Clearing the log makes requestsFor count only this test's requests.
    m_service.clearRequests();
    // Two replies in order: the first fetch gets a topic with a blank line between its two
    // paragraphs, the second gets a one-line topic.
    m_service.script(QStringLiteral("get_me_question.asp"),
                     {FakeService::answer(topicReply(QStringLiteral("Parks or roads?\r\n\r\nDiscuss."))),
                      FakeService::answer(topicReply(QStringLiteral("Learn from others?")))});
    // Each saved essay is answered with QUESOK.
    m_service.script(QStringLiteral("set_question.asp"), QByteArray("QUESOK"));
    m_alerts.clear();
}

std::unique_ptr<Show_AWA> EssayPracticeWindow::openWindow(const QString &list)
{
    // Entries are comma-separated, and the number after the colon is sent as num= (a:11 becomes
    // num=11).
    testRunState().RunQuestionList = list;
    auto window = std::make_unique<Show_AWA>();
    window->show();
    // The caption shows the first topic's number once the start-up is done;
    // each test checks it.
    const QString first = QStringLiteral("Question 1 of %1").arg(list.count(',') + 1);
    // The result is ignored so that a timeout, after qWaitFor's default five seconds, shows up in
    // the test's own caption comparison together with the text actually shown.
    [[maybe_unused]] const bool started = QTest::qWaitFor([&] { return textOf(window->control("Label1")) == first; });
    return window;
}

void EssayPracticeWindow::controlsAndRequests()
{
    const auto window = openWindow(QStringLiteral("a:11,a:12"));
    QCOMPARE(textOf(window->control("Label1")), QStringLiteral("Question 1 of 2"));
    QCOMPARE(window->objectName(), QStringLiteral("Show_AWA"));
    // The window fills the primary screen's available area rather than a fixed size.
    QCOMPARE(window->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    // Every named control must exist somewhere under the window; a missing one fails with its name
    // as the message.
    for (const char *name : {"AWA", "ScrollingForm2", "AWAAREA", "Line1", "Line2", "Text1", "VelImgBoutton6",
                             "VelImgBoutton7", "VelImgBoutton8", "ClockLbl", "Image2", "Label1", "VelImgBoutton1",
                             "ShowTimeBtn", "HideTimeBtn", "show_time_disabled", "CmdHelp", "CmdNext", "Loading",
                             "Label4"})
        QVERIFY2(window->findChild<QWidget *>(QLatin1String(name)), name);
    // The busy picture stays off the title band of the background (56 pixels).
    QVERIFY(window->control("Loading")->geometry().top() >= 56);
    // These three are drawn by the plugin image button, not by a plain widget.
    for (const char *name : {"VelImgBoutton1", "VelImgBoutton6", "CmdNext"})
        QVERIFY2(isPluginImageButton(window->control(name)), name);

    // A fresh practice shows the intro page alert once at start-up and nothing else.
    QCOMPARE(m_alerts, QStringList{"test intro page"});
    // Only the first topic is fetched at start-up; the second waits for Next.
    QCOMPARE(m_service.requestsFor(QStringLiteral("get_me_question.asp")),
             QStringList{"get_me_question.asp?num=11&userid=42"});
    const auto *topic = window->findChild<render::DrawingSurface *>("AWAAREA");
    QCOMPARE(topic->drawing().size(), std::size_t(4)); // Parks or roads? / (empty line) / Discuss.
    // The clock shows from the start, so neither time button is offered yet.
    QVERIFY(window->control("ClockLbl")->isVisible());
    QVERIFY(!window->control("ShowTimeBtn")->isVisible());
    QVERIFY(!window->control("HideTimeBtn")->isVisible());
    QVERIFY(window->control("VelImgBoutton1")->isVisible());
    QVERIFY(window->control("CmdNext")->isVisible());
    // The essay box has the focus on opening, so typing goes straight into it.
    QCOMPARE(QApplication::focusWidget(), window->control("Text1"));

    // The "&" is there to check how the answer is encoded in the request.
    QTest::keyClicks(window->control("Text1"), QStringLiteral("Parks & roads"));
    QTest::mouseClick(window->control("CmdNext"), Qt::LeftButton);
    // QTRY_COMPARE keeps the event loop turning, because the save and the next fetch finish later.
    QTRY_COMPARE(textOf(window->control("Label1")), QStringLiteral("Question 2 of 2"));
    // Spaces are sent as %20 and the "&" as ~038, so the answer stays one query value; answer_time
    // goes empty.
    QCOMPARE(m_service.requestsFor(QStringLiteral("set_question.asp")),
             QStringList{"set_question.asp?user_=42&question=11&test_num=7&answer_time=&answer_chosen=Parks%20~038%20roads"});
    QCOMPARE(m_service.requestsFor(QStringLiteral("get_me_question.asp")).last(),
             QStringLiteral("get_me_question.asp?num=12&userid=42"));
    // The box is emptied and re-enabled for the new topic, and the busy picture is gone once the
    // load is done.
    QVERIFY(qobject_cast<QPlainTextEdit *>(window->control("Text1"))->toPlainText().isEmpty());
    QVERIFY(window->control("Text1")->isEnabled());
    QVERIFY(!window->control("Loading")->isVisible());
}

void EssayPracticeWindow::editButtonsActOnTheEssayBox()
{
    const auto window = openWindow(QStringLiteral("a:11"));
    QCOMPARE(textOf(window->control("Label1")), QStringLiteral("Question 1 of 1"));
    auto *box = qobject_cast<QPlainTextEdit *>(window->control("Text1"));
    // Eleven characters and two words, which the length label reports just below.
    QTest::keyClicks(box, QStringLiteral("Hello world"));
    // The length beside the box follows every edit.
    QCOMPARE(textOf(window->control("EssayLength")), QStringLiteral("2 words\n11 of 5000 characters"));
    // The selection runs from 6 to 11, which is "world".
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    // The focus leaves the box before each click.
    window->control("CmdHelp")->setFocus();
    box->clearFocus();

    // VelImgBoutton7 cuts: "world" leaves the box for the clipboard, and the focus goes back to
    // the box.
    QTest::mouseClick(window->control("VelImgBoutton7"), Qt::LeftButton);
    QCOMPARE(box->toPlainText(), QStringLiteral("Hello "));
    // The trailing space counts as a character but not as a word: "Hello " is 6 characters and 1
    // word.
    QCOMPARE(textOf(window->control("EssayLength")), QStringLiteral("1 word\n6 of 5000 characters"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
    QCOMPARE(QApplication::focusWidget(), box);

    box->clearFocus();
    // VelImgBoutton8 pastes the clipboard at the box's cursor, which the cut left at the end.
    QTest::mouseClick(window->control("VelImgBoutton8"), Qt::LeftButton);
    QCOMPARE(box->toPlainText(), QStringLiteral("Hello world"));

    box->clearFocus();
    // VelImgBoutton6 undoes the last edit, the paste, which leaves what the cut left.
    QTest::mouseClick(window->control("VelImgBoutton6"), Qt::LeftButton);
    QCOMPARE(box->toPlainText(), QStringLiteral("Hello "));
}

void EssayPracticeWindow::essayBoxHoldsAtMost5000Characters()
{
    // A box on its own, without a window, so only its limit is tested.
    EssayBox box;
    QGuiApplication::clipboard()->setText(QString(6000, 'p'));
    // A 6000-character paste keeps only the first maxCharacters.
    box.paste();
    QCOMPARE(box.toPlainText().size(), EssayBox::maxCharacters);

    // Full: a key is refused, and typing inside keeps the tail.
    QTextCursor cursor = box.textCursor();
    // With the box full, typing at position 10 and pressing Return both leave it unchanged.
    cursor.setPosition(10);
    box.setTextCursor(cursor);
    QTest::keyClicks(&box, QStringLiteral("xyz"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.toPlainText(), QString(5000, 'p'));

    // Replacing a selection makes room for what replaces it, and no more.
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    box.paste();
    // Removing the two-character selection frees two places, so "ab" goes in and the "c" is
    // dropped: 2 + 4998 = 5000.
    QCOMPARE(box.toPlainText(), QStringLiteral("ab") + QString(4998, 'p'));

    // Deleting makes room again; a line break counts as one character.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.toPlainText(), QStringLiteral("a\n") + QString(4998, 'p'));
}

void EssayPracticeWindow::reviewShowsStoredEssaysReadOnly()
{
    // Review answers are indexed from 1: entry 0 is unused, entry 1 goes with topic 1 and entry 2
    // with topic 2.
    testRunState().RunReviewFlag = true;
    testRunState().RunReviewAnswers = {QString(), QStringLiteral("My stored essay"), QStringLiteral("Second one")};
    const auto window = openWindow(QStringLiteral("a:11,a:12"));
    QCOMPARE(textOf(window->control("Label1")), QStringLiteral("Question 1 of 2"));
    auto *box = qobject_cast<QPlainTextEdit *>(window->control("Text1"));
    // In review the box is read-only, so typed keys change nothing.
    QVERIFY(box->isReadOnly());
    QCOMPARE(box->toPlainText(), QStringLiteral("My stored essay"));
    QTest::keyClicks(box, QStringLiteral("changed"));
    QCOMPARE(box->toPlainText(), QStringLiteral("My stored essay"));
    // A review shows no intro page alert.
    QVERIFY(m_alerts.isEmpty());

    QTest::mouseClick(window->control("CmdNext"), Qt::LeftButton);
    QTRY_COMPARE(textOf(window->control("Label1")), QStringLiteral("Question 2 of 2"));
    QCOMPARE(box->toPlainText(), QStringLiteral("Second one"));
    // Stepping through a review shows each stored essay and sends nothing to set_question.asp.
    QVERIFY(m_service.requestsFor(QStringLiteral("set_question.asp")).isEmpty());
}

void EssayPracticeWindow::strayKeysKeepThePractice()
{
    const auto window = openWindow(QStringLiteral("a:11"));
    QCOMPARE(textOf(window->control("Label1")), QStringLiteral("Question 1 of 1"));
    QTest::keyClicks(window->control("Text1"), QStringLiteral("Keep me"));
    // The shared helper's attempts to leave the window; none of them may close it or end the
    // practice.
    tryToGetAway(*window);
    QVERIFY(window->isVisible());
    QCOMPARE(qobject_cast<QPlainTextEdit *>(window->control("Text1"))->toPlainText(), QStringLiteral("Keep me"));
    QVERIFY(m_service.requestsFor(QStringLiteral("set_question.asp")).isEmpty());
    // The practice is not marked ended, and the typed text is neither lost nor saved to the
    // service.
    QVERIFY(!testRunState().EssayPracticeEnded);
}

void EssayPracticeWindow::stoppedPracticeGoesOnWithItsEssay()
{
    // The program stopped while topic 2 was being written; topic 1 had been confirmed.
    JournalRun stopped;
    stopped.userId = 42;
    stopped.kind = JournalRunKind::EssayPractice;
    stopped.testId = QStringLiteral("7");
    stopped.questionList = QStringLiteral("a:11,a:12");
    // A journal run for the same user, test id and list that the window is about to open; startRun
    // returns its id.
    const qint64 run = processJournal().startRun(stopped);
    QVERIFY(processJournal().confirm(run, 42, {QStringLiteral("set_question.asp?topic-1")}, {2, 1800}));
    // The draft belongs to position 2 and holds 900 seconds, the bound the clock check below uses.
    QVERIFY(processJournal().saveDraft(run, 2, QStringLiteral("Half written"), 900));

    // Records every message the window shows, for ui.texts().
    ScriptedUi ui;
    // The window gets the same question list as the stored run.
    testRunState().RunQuestionList = stopped.questionList;
    auto window = std::make_unique<Show_AWA>();
    window->show();
    // It opens straight at topic 2, the draft's position, not at topic 1.
    QTRY_COMPARE(textOf(window->control("Label1")), QStringLiteral("Question 2 of 2"));
    auto *essay = qobject_cast<QPlainTextEdit *>(window->control("Text1"));
    QCOMPARE(essay->toPlainText(), QStringLiteral("Half written"));
    QVERIFY(!essay->isReadOnly());
    // Exactly one message is shown on reopening: the taken-up text for topic 2.
    QCOMPARE(ui.texts(), QStringList{practiceTexts::takenUp(2)});
    // Topic 1 is not fetched again; only topic 12 is requested.
    QCOMPARE(m_service.requestsFor(QStringLiteral("get_me_question.asp")),
             QStringList{QStringLiteral("get_me_question.asp?num=12&userid=42")});
    // Its clock goes on from what was saved, not from a fresh thirty minutes.
    QVERIFY(window->run().clock().secondsLeft() <= 900);

    // What is typed next is saved, and is there for the next opening.
    QTest::keyClicks(essay, QStringLiteral(", now more."));
    // The draft is saved directly, so the journal holds the new text before it is read back.
    window->run().saveEssayDraft();
    const QList<JournalRun> open = processJournal().openRuns(42, JournalRunKind::EssayPractice);
    // Still one open run: the reopened practice keeps writing to the stored run instead of
    // starting another.
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.first().draft, QStringLiteral("Half written, now more."));
    QCOMPARE(open.first().draftPosition, 2);
}

// QTEST_MAIN makes the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(EssayPracticeWindow)
#include "tst_essay_practice_window.moc"
