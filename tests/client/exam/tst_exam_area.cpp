// The test window against the scripted fake service: its named controls and
// the requests on the wire, a question with picture radios that the student
// picks by radio, band or key, a passage set in its two columns, review
// marks and stepping, and leaving a question the service cannot give.
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/QuestionRecord.h"
#include "exam/ui/TestArea.h"
#include "render/surface/DrawingSurface.h"
#include "shell/ui/TestAlerts.h"
#include "shell/ui/WindowOpeners.h"
#include "support/FakeService.h"
#include "ui/Accessibility.h"
#include "ui/ImageButtonHost.h"

#include "support/ScriptedUi.h"
#include "support/StudentInput.h"
#include "ui/ScrollingForm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QtTest>

namespace {

// The reply's fields are joined by "~~~": stem, "ps", "5", the correct choice, five choices,
// "Because.", a two-line passage only when mark is non-empty, then mark, number and setId.
// questionReply(305) has no passage, an empty mark and set id, and correct choice 2.
QByteArray questionReply(int number, const QString &mark = {}, const QString &setId = {}, int correct = 2)
{
    QStringList fields{QStringLiteral("Which value of x@+2 is the largest?"), QStringLiteral("ps"),
                       QStringLiteral("5"), QString::number(correct)};
    for (int i = 1; i <= 5; ++i)
        fields << QStringLiteral("Choice %1").arg(i);
    fields << QStringLiteral("Because.")
           << (mark.isEmpty() ? QString() : QStringLiteral("Clocks once kept local sun time.\r\nThen railways came."))
           << mark << QString::number(number) << setId;
    return (QStringLiteral("QUESTION:") + fields.join(QStringLiteral("~~~"))).toUtf8();
}

} // namespace

// Each private slot is one test on the test window. The fake service and the alert log are shared,
// so init resets the run state and the logs before each one.
class TestAreaWindow final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void opensMaximisedWithNamedControls();
    void jumpSendsFormAThenC();
    void radioBandAndKeyPickChoices();
    void passageSetInTwoColumns();
    void reviewMarksAndSteps();
    void leavingWhenTheServiceCannotBeReached();
    void strayKeysKeepTheRun();
    void newEntryScrollsEveryContainerToTop();
    void confirmationKeys_data();
    void confirmationKeys();
    void essayFrameAndEditingButtons();
    void explanationHidesTheButtonsWhileOpen();
    void keyboardOnlyRun();

private:
    // Sets the list, shows the window and waits for start-up; the window is returned even if
    // start-up closed it.
    std::unique_ptr<TestArea> openWindow(const QString &list);
    // Static because it needs only the window, so it is also usable on windows opened without
    // openWindow.
    static void waitForStartUp(TestArea &window);

    // Kept for the whole test case so the base URL set once stays valid; each test scripts its own
    // replies.
    FakeService m_service;
    // Page alerts by their content, every other alert as "other".
    QStringList m_alerts;
};

void TestAreaWindow::initTestCase()
{
    programFolder::setPath(QStringLiteral(ORAX_PROGRAM_DIR));
    service::setBaseUrl(m_service.baseUrl());
    // Sent as userid=42 in every fetch checked below.
    userIdentity().UserId = 42;
    // As the program does at its start: names and reading-order Tab chains.
    accessibility::prepareEveryWindow();
    setTestAlertShower([this](TestAlert alert, QWidget *) {
        // AlerterContent is read while the alert is being shown.
        m_alerts << (alert == TestAlert::PageAlert ? testRunState().AlerterContent : QStringLiteral("other"));
    });
}

void TestAreaWindow::cleanupTestCase()
{
    // Drops the recorder, which captures this, before the test object goes away.
    setTestAlertShower({});
}

void TestAreaWindow::init()
{
    // Resets flags such as RunReviewFlag, DatabankFlag and the jump ids that some tests set.
    testRunState() = TestRunState{};
    currentQuestion() = QuestionRecord{};
    // Clears the request log; each test scripts only the pages it needs.
    m_service.clearRequests();
    m_alerts.clear();
}

std::unique_ptr<TestArea> TestAreaWindow::openWindow(const QString &list)
{
    testRunState().RunQuestionList = list;
    auto window = std::make_unique<TestArea>();
    window->show();
    waitForStartUp(*window);
    return window;
}

void TestAreaWindow::waitForStartUp(TestArea &window)
{
    // Either a caption or a hidden window ends the wait, so a start-up that closes the window does
    // not stall. QTRY_VERIFY fails after its timeout.
    QTRY_VERIFY(!window.control("Label1")->property("text").toString().isEmpty() || !window.isVisible());
}

void TestAreaWindow::opensMaximisedWithNamedControls()
{
    m_service.script(QStringLiteral("get_me_question.asp"), questionReply(305));
    const auto window = openWindow(QStringLiteral("q:305,q:306,v:307"));
    QCOMPARE(window->objectName(), QStringLiteral("TestArea"));
    QCOMPARE(window->windowTitle(), QStringLiteral("TestArea"));
    QCOMPARE(window->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QCOMPARE(m_service.requestsFor(QStringLiteral("get_me_question.asp")),
             QStringList{"get_me_question.asp?num=305&userid=42&databank=&diagnostic="});
    QCOMPARE(m_alerts, QStringList{"html:test_intro_page"});

    // The radios are named with their index in parentheses, Redio(1) to Redio(5).
    for (const char *name : {"Loading", "sub_title", "ClockLbl", "Label1", "show_q_num", "Label4", "Text2",
                             "ScrollingForm1", "test_area", "Batch_Area", "Label2", "ScrollingForm3", "Picture2",
                             "StoryBoard", "Picture3", "VScroll1", "AWA", "VelImgBoutton1", "VelImgBoutton3",
                             "ShowTimeBtn", "HideTimeBtn", "show_time_disabled", "CmdExp", "CmdHelp", "CMD_Back",
                             "CmdNext", "Redio(1)", "Redio(5)"})
        QVERIFY2(window->findChild<QWidget *>(QLatin1String(name)), name);
    // The busy picture stays off the title band of the background (56 pixels).
    QVERIFY(window->control("Loading")->geometry().top() >= 56);
    QVERIFY(isPluginImageButton(window->control("CmdNext")));

    // The caption reads "of 2" for this three-entry list.
    QCOMPARE(window->control("Label1")->property("text").toString(), QStringLiteral("Question 1 of 2"));
    // A plain question uses ScrollingForm1; the passage parts stay hidden.
    QVERIFY(window->control("ScrollingForm1")->isVisible());
    QVERIFY(!window->control("Batch_Area")->isVisible());
    QVERIFY(!window->control("StoryBoard")->isVisible());
    // Next stays hidden until a choice is made, while VelImgBoutton3 shows from the start.
    QVERIFY(!window->control("CmdNext")->isVisible());
    QVERIFY(!window->control("VelImgBoutton1")->isVisible());
    QVERIFY(window->control("VelImgBoutton3")->isVisible());
    const auto *banner = qobject_cast<QLabel *>(window->control("sub_title"));
    QVERIFY(!banner->pixmap().isNull());
    const auto *test_area = window->findChild<render::DrawingSurface *>("test_area");
    QVERIFY(!test_area->drawing().empty());
    // The focus starts on Text2, which receives the choice keys.
    QCOMPARE(window->findChild<QWidget *>("Text2"), QApplication::focusWidget());
}

void TestAreaWindow::jumpSendsFormAThenC()
{
    m_service.script(QStringLiteral("get_me_question.asp"), questionReply(812));
    // Review, the bank databank and a jump to id 812 as question number 2 together lead to the two
    // fetches checked below.
    testRunState().RunReviewFlag = true;
    testRunState().DatabankFlag = Databank::Bank;
    testRunState().RunJumpQuestionId = QStringLiteral("812");
    testRunState().RunJumpQuestionNumber = QStringLiteral("2");
    testRunState().RunReviewAnswers = {"", "1", "3"};
    const auto window = openWindow(QStringLiteral("v:na:700:0,v:na:812:0"));
    // The first fetch sends databank=1 for Databank::Bank. The second takes subject, section and
    // type from the entry "v:na:812:0", with level=0.
    QCOMPARE(m_service.requestsFor(QStringLiteral("get_me_question.asp")),
             (QStringList{"get_me_question.asp?num=812&userid=42&databank=1&diagnostic=",
                          "get_me_question.asp?num=812&databank=1&level=0&subject=812&section=v&question_type=na"
                          "&userid=42&diagnostic="}));
    QVERIFY(window->control("CMD_Back")->isVisible());
    // Review shows no intro page alert.
    QVERIFY(m_alerts.isEmpty());
}

void TestAreaWindow::radioBandAndKeyPickChoices()
{
    m_service.script(QStringLiteral("get_me_question.asp"), questionReply(305));
    const auto window = openWindow(QStringLiteral("q:305"));
    QWidget *next = window->control("CmdNext");
    auto *radio2 = window->findChild<QLabel *>("Redio(2)");
    // The unselected picture, kept to tell a selected radio from an unselected one.
    const QImage unselected = radio2->pixmap().toImage();
    // A screen reader says the letter's key and what the choice says.
    QCOMPARE(radio2->accessibleName(), QStringLiteral("Choice B: Choice 2"));

    // A click on the radio picks choice 2, shows Next and changes that radio's picture.
    QTest::mouseClick(radio2, Qt::LeftButton);
    QCOMPARE(testRunState().CurrentAnswer, QStringLiteral("2"));
    QVERIFY(next->isVisible());
    QVERIFY(radio2->pixmap().toImage() != unselected);

    // A click anywhere on the fourth choice's text band picks it.
    const render::ChoiceLayout &layout = window->run().window().choices;
    auto *test_area = window->findChild<QWidget *>("test_area");
    // The layout is in twips, at 15 twips a pixel. x is 5000 / 15 = 333, and y is the middle of
    // the fourth band (index 3), divided by 15.
    const QPoint onFourth(5000 / 15, (layout.ChoiceTop[3] + layout.ChoiceBottom[3]) / 2 / 15);
    QTest::mouseClick(test_area, Qt::LeftButton, {}, onFourth);
    QCOMPARE(testRunState().CurrentAnswer, QStringLiteral("4"));
    // Picking another choice returns the earlier radio to its unselected picture.
    QCOMPARE(radio2->pixmap().toImage(), unselected);
    QVERIFY(window->findChild<QLabel *>("Redio(4)")->pixmap().toImage() != unselected);

    // On Text2 a letter picks its choice (E is 5) and a digit picks by number.
    QTest::keyClick(window->findChild<QWidget *>("Text2"), Qt::Key_E);
    QCOMPARE(testRunState().CurrentAnswer, QStringLiteral("5"));
    QTest::keyClick(window->findChild<QWidget *>("Text2"), Qt::Key_1);
    QCOMPARE(testRunState().CurrentAnswer, QStringLiteral("1"));
}

void TestAreaWindow::passageSetInTwoColumns()
{
    // A non-empty mark and set id 31 put the passage into the reply, which turns on the two-column
    // layout.
    m_service.script(QStringLiteral("get_me_question.asp"), questionReply(3001, "1", "31"));
    const auto window = openWindow(QStringLiteral("v:3001"));
    QVERIFY(window->control("Batch_Area")->isVisible());
    QVERIFY(window->control("StoryBoard")->isVisible());
    // The set's label reads "Questions 1 to 4", while the caption still counts one list entry.
    QCOMPARE(window->control("Label2")->property("text").toString(), QStringLiteral("Questions 1 to 4"));
    QCOMPARE(window->control("Label1")->property("text").toString(), QStringLiteral("Question 1 of 1"));
    // The single-column surface stays empty; both column surfaces are drawn.
    QVERIFY(window->findChild<render::DrawingSurface *>("test_area")->drawing().empty());
    QVERIFY(!window->findChild<render::DrawingSurface *>("Picture2")->drawing().empty());
    QVERIFY(!window->findChild<render::DrawingSurface *>("Picture3")->drawing().empty());
    auto *radio = window->findChild<QLabel *>("Redio2(3)");
    QVERIFY(radio);
    // The set's radios are named Redio2(n) and sit inside Picture2, not on the main area.
    QCOMPARE(radio->parentWidget()->objectName(), QStringLiteral("Picture2"));
    QTest::mouseClick(radio, Qt::LeftButton);
    QCOMPARE(testRunState().CurrentAnswer, QStringLiteral("3"));

    // The passage scroll bar moves its column three twips a step.
    auto *bar = qobject_cast<QScrollBar *>(window->control("VScroll1"));
    QVERIFY(bar->maximum() > 0);
    bar->setValue(100);
    // 100 steps of 3 twips make 300 twips, and 300 / 15 = 20 pixels, so the column moves up to y =
    // -20.
    QCOMPARE(window->control("Picture3")->y(), -300 / 15);
}

void TestAreaWindow::reviewMarksAndSteps()
{
    // The two questions differ only in their correct choice: 2, then 4.
    m_service.script(QStringLiteral("get_me_question.asp"), {FakeService::answer(questionReply(1, {}, {}, 2)),
                                                            FakeService::answer(questionReply(2, {}, {}, 4))});
    testRunState().RunReviewFlag = true;
    // The stored answers are 2 for question 1, matching its correct choice, and 3 for question 2,
    // which is wrong.
    testRunState().RunReviewAnswers = {"", "2", "3"};
    const auto window = openWindow(QStringLiteral("q:1,q:2"));
    // The marks are drawn in full colour (a disabled radio would grey them);
    // the mouse goes through the radios and a choice changes nothing.
    for (int i = 1; i <= 5; ++i) {
        QWidget *radio = window->findChild<QWidget *>(QStringLiteral("Redio(%1)").arg(i));
        QVERIFY(radio->isEnabled());
        QVERIFY(radio->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    QTest::mouseClick(window->findChild<QWidget *>("Redio(5)"), Qt::LeftButton);
    // In review a click on a radio leaves CurrentAnswer empty.
    QCOMPARE(testRunState().CurrentAnswer, QString());
    // The correct choice, chosen: its check mark stands left of the radios.
    QCOMPARE(window->findChild<QWidget *>("Redio(2)")->x(), 1405 / 15);
    QVERIFY(window->control("CmdNext")->isVisible());
    QVERIFY(window->control("CmdExp")->isVisible());
    QVERIFY(window->control("VelImgBoutton1")->isVisible());
    QVERIFY(!window->control("ShowTimeBtn")->isVisible());

    // Next_Click is called directly, so no confirmation or save is involved.
    window->run().Next_Click();
    QCOMPARE(window->control("Label1")->property("text").toString(), QStringLiteral("Question 2 of 2"));
    QVERIFY(window->control("CMD_Back")->isVisible());
    QCOMPARE(window->findChild<QWidget *>("Redio(4)")->x(), 1405 / 15);
    // The wrong answer chosen there is crossed at the same place.
    QCOMPARE(window->findChild<QWidget *>("Redio(3)")->x(), 1405 / 15);
    // Exactly one fetch per question shown.
    QCOMPARE(m_service.requestsFor(QStringLiteral("get_me_question.asp")).size(), 2);
}

void TestAreaWindow::leavingWhenTheServiceCannotBeReached()
{
    ScriptedUi ui;
    // The first error message is answered with Retry and the second with Abort.
    ui.answers = {QMessageBox::Retry, QMessageBox::Abort};
    // A 500 reply with an error body. The Retry makes a second request, which fails too.
    m_service.script(QStringLiteral("get_me_question.asp"), {FakeService::answer("Server Error", 500)});
    testRunState().RunQuestionList = QStringLiteral("q:1");
    // A window on the stack, opened without openWindow so that the finished signal can be spied
    // on; TestArea is a QDialog.
    TestArea window;
    QSignalSpy finished(&window, &QDialog::finished);
    window.show();
    QTRY_COMPARE(finished.size(), 1);
    // Both attempts show the same critical message with only Retry and Abort.
    QCOMPARE(ui.texts(), (QStringList{"Cannot Connect to the server !", "Cannot Connect to the server !"}));
    QCOMPARE(ui.messages.first().icon, QMessageBox::Critical);
    for (const ShownMessage &message : ui.messages)
        QCOMPARE(message.buttons, QMessageBox::Retry | QMessageBox::Abort);
    QCOMPARE(m_service.requestsFor(QStringLiteral("get_me_question.asp")).size(), 2);
    QVERIFY(!window.isVisible());
    // Abort hides the window and leaves RunEndRequest at Closing.
    QCOMPARE(testRunState().RunEndRequest, RunEnd::Closing);
}

void TestAreaWindow::strayKeysKeepTheRun()
{
    ScriptedUi ui;
    m_service.script(QStringLiteral("get_me_question.asp"), questionReply(305));
    const auto window = openWindow(QStringLiteral("q:305,q:306"));
    QVERIFY(window->isVisible());
    tryToGetAway(*window);
    QVERIFY(window->isVisible());
    QVERIFY(testRunState().RunEndRequest != RunEnd::Closing);
    // The stray keys raise no message box, and the run stays at question 1.
    QVERIFY(ui.messages.isEmpty());
    QCOMPARE(window->control("Label1")->property("text").toString(), QStringLiteral("Question 1 of 2"));
}

void TestAreaWindow::newEntryScrollsEveryContainerToTop()
{
    m_service.script(QStringLiteral("get_me_question.asp"), questionReply(1));
    testRunState().RunReviewFlag = true;
    // Review with answers for both questions lets Next_Click step without a save.
    testRunState().RunReviewAnswers = {"", "1", "1"};
    const auto window = openWindow(QStringLiteral("q:1,q:2"));
    const QStringList containers{"ScrollingForm1", "ScrollingForm2", "ScrollingForm3"};
    for (const QString &name : containers) {
        auto *form = window->findChild<ScrollingForm *>(name);
        QVERIFY2(form, qPrintable(name));
        // Each container, ScrollingForm2 in the hidden essay frame included, is moved away from
        // its top before stepping.
        form->setValue(700);
    }
    QCOMPARE(window->findChild<ScrollingForm *>("ScrollingForm2")->parentWidget(), window->control("AWA"));
    window->run().Next_Click();
    QCOMPARE(window->control("Label1")->property("text").toString(), QStringLiteral("Question 2 of 2"));
    for (const QString &name : containers)
        QVERIFY2(window->findChild<ScrollingForm *>(name)->Value() == 1, qPrintable(name));
}

void TestAreaWindow::confirmationKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<RunEnd>("after");
    QTest::newRow("Escape confirms") << int(Qt::Key_Escape) << RunEnd::Test;
    QTest::newRow("Enter confirms") << int(Qt::Key_Return) << RunEnd::Test;
    // A key of 0 makes the row close the window instead of pressing a key.
    QTest::newRow("a close request cancels") << 0 << RunEnd::Cancelled;
}

void TestAreaWindow::confirmationKeys()
{
    QFETCH(int, key);
    QFETCH(RunEnd, after);
    // The real confirmation window, answered by a key or a close request.
    const TestAlertShower recorder = setTestAlertShower({});
    // The run starts at Test, so a cancel is seen as a change to Cancelled.
    testRunState().RunEndRequest = RunEnd::Test;
    QString shownText;
    // The zero timer runs once the event loop turns, which is inside the window's modal loop while
    // showTestAlert waits. A failing QVERIFY here returns from the lambda only.
    QTimer::singleShot(0, this, [&] {
        QWidget *window = QApplication::activeModalWidget();
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("Show_Next_Alert"));
        shownText = window->findChild<QLabel *>("Label1")->text();
        if (key)
            QTest::keyClick(window, Qt::Key(key));
        else
            window->close();
    });
    showTestAlert(TestAlert::Confirmation, nullptr);
    setTestAlertShower(recorder);
    QCOMPARE(shownText, QStringLiteral("Are you sure you want to quit this section/test?"));
    // Escape and Enter both leave Test as it was, which counts as confirming; closing the window
    // sets Cancelled.
    QCOMPARE(testRunState().RunEndRequest, after);
}

void TestAreaWindow::essayFrameAndEditingButtons()
{
    m_service.script(QStringLiteral("get_me_question.asp"), questionReply(9001));
    // "a:" entries open the essay frame, so the wait below is for AWA rather than for the caption.
    testRunState().RunQuestionList = QStringLiteral("a:9001,a:9002");
    const auto window = std::make_unique<TestArea>();
    window->show();
    QTRY_VERIFY(window->control("AWA")->isVisible());
    QVERIFY(!window->control("ScrollingForm1")->isVisible());
    auto *essayBox = qobject_cast<QPlainTextEdit *>(window->control("Text1"));
    QVERIFY(essayBox);
    QVERIFY(!essayBox->isReadOnly());
    QVERIFY(!window->findChild<render::DrawingSurface *>("AWAAREA")->drawing().empty());
    QVERIFY(window->control("CmdNext")->isVisible());

    // Typing stops at 5000 characters; a paste keeps only what fits.
    essayBox->setPlainText(QString(4998, QLatin1Char('a')));
    essayBox->moveCursor(QTextCursor::End);
    // 4998 plus "bcd": only "bc" fit, which makes 5000.
    QTest::keyClicks(essayBox, QStringLiteral("bcd"));
    QCOMPARE(essayBox->toPlainText().size(), 5000);
    QVERIFY(essayBox->toPlainText().endsWith("bc"));

    // Cut, Paste and Undo act on the box even with the focus elsewhere.
    essayBox->setPlainText(QStringLiteral("one two"));
    QTextCursor cursor = essayBox->textCursor();
    cursor.setPosition(0);
    // The selection from 0 to 4 is "one ".
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    essayBox->setTextCursor(cursor);
    window->findChild<QWidget *>("Text2")->setFocus();
    // Cut removes "one " while the focus is on Text2.
    click(window->control("VelImgBoutton7"));
    QCOMPARE(essayBox->toPlainText(), QStringLiteral("two"));
    essayBox->moveCursor(QTextCursor::End);
    click(window->control("VelImgBoutton8"));
    // Paste goes in at the box's end, giving "twoone ".
    QCOMPARE(essayBox->toPlainText(), QStringLiteral("twoone "));
    click(window->control("VelImgBoutton6"));
    // Undo reverses only the paste.
    QCOMPARE(essayBox->toPlainText(), QStringLiteral("two"));

    // Tab leaves the box for its buttons instead of typing a tab.
    window->activateWindow();
    // Keys reach the box only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    essayBox->setFocus();
    QTest::keyClick(essayBox, Qt::Key_Tab);
    QCOMPARE(essayBox->toPlainText(), QStringLiteral("two"));
    // Tab inserts no tab and moves the focus to the first editing button, VelImgBoutton6.
    QCOMPARE(QApplication::focusWidget(), window->control("VelImgBoutton6"));
}

void TestAreaWindow::explanationHidesTheButtonsWhileOpen()
{
    m_service.script(QStringLiteral("get_me_question.asp"), questionReply(1));
    testRunState().RunReviewFlag = true;
    testRunState().RunReviewAnswers = {"", "1", "1"};
    const auto window = openWindow(QStringLiteral("q:1,q:2"));
    const QStringList buttons{"VelImgBoutton1", "VelImgBoutton3", "CmdExp", "CmdHelp", "CmdNext", "CMD_Back"};
    QStringList shownWhileOpen;
    const windows::Opener before = windows::supply(windows::Window::Show_Exp_Win, [&](QWidget *) {
        for (const QString &name : buttons) {
            if (window->control(name)->isVisible())
                shownWhileOpen << name;
        }
    });
    QVERIFY(window->control("CmdExp")->isVisible());
    click(window->control("CmdExp"));
    windows::supply(windows::Window::Show_Exp_Win, before);
    QVERIFY2(shownWhileOpen.isEmpty(), qPrintable(shownWhileOpen.join(", ")));
    for (const QString &name : buttons)
        QVERIFY2(window->control(name)->isVisible(), qPrintable(name));
    QVERIFY(!window->control("ShowTimeBtn")->isVisible());
    QVERIFY(!window->control("HideTimeBtn")->isVisible());
}

void TestAreaWindow::keyboardOnlyRun()
{
    // A short run taken from the keyboard alone, each key going where the
    // focus is: the time key both ways, a choice key, Enter for Next and for
    // the confirmation's OK, then Tab along the buttons to Next and Space.
    m_service.script(QStringLiteral("get_me_question.asp"),
                     {FakeService::answer(questionReply(1)), FakeService::answer(questionReply(2))});
    // Each answer is saved with QUESOK, and the two saves are checked at the end.
    m_service.script(QStringLiteral("set_question.asp"), QByteArray("QUESOK"));
    QStringList confirmedFrom;
    const TestAlertShower recorder = setTestAlertShower({});
    // The guard puts the recorder back even when a failed check returns early.
    const auto restore = qScopeGuard([&recorder] { setTestAlertShower(recorder); });
    setTestAlertShower([&](TestAlert alert, QWidget *parent) {
        // Every alert but the confirmation goes to the recorder, so m_alerts still gets the
        // end-of-exam page.
        if (alert != TestAlert::Confirmation) {
            recorder(alert, parent);
            return;
        }
        // The real confirmation window, answered with Enter where its focus is.
        const TestAlertShower self = setTestAlertShower({});
        QTimer::singleShot(0, this, [&confirmedFrom] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // A window without a frame is activated a moment after it shows.
            const bool active = QTest::qWaitFor([modal] {
                return QApplication::focusWidget() && modal->isAncestorOf(QApplication::focusWidget());
            });
            QWidget *focus = QApplication::focusWidget();
            // When the focus is not inside the window, the entry says why, so a failed comparison
            // shows whether activation or focus was missing.
            const bool inside = active && focus && modal->isAncestorOf(focus);
            confirmedFrom << (inside ? focus->objectName()
                                     : QStringLiteral("(no focus: active %1, focus %2)")
                                           .arg(active)
                                           .arg(focus ? focus->objectName() : QStringLiteral("none")));
            // Enter goes to the focused button, or to the window itself if nothing inside it has
            // the focus.
            QTest::keyClick(inside ? focus : modal, Qt::Key_Return);
        });
        showTestAlert(alert, parent);
        setTestAlertShower(self);
    });
    const auto window = openWindow(QStringLiteral("q:1,q:2"));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Like a real keyboard, each press goes to whichever widget has the focus.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    };
    QTRY_COMPARE(QApplication::focusWidget(), window->control("Text2"));

    QWidget *clock = window->control("ClockLbl");
    QVERIFY(clock->isVisible());
    // Ctrl+T hides the clock and offers ShowTimeBtn; a second Ctrl+T shows the clock again.
    press(Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!clock->isVisible());
    QVERIFY(window->control("ShowTimeBtn")->isVisible());
    press(Qt::Key_T, Qt::ControlModifier);
    QVERIFY(clock->isVisible());

    // Enter before a choice: Next is not offered yet, so nothing happens.
    press(Qt::Key_Return);
    QVERIFY(confirmedFrom.isEmpty());
    // C picks the third choice.
    press(Qt::Key_C);
    QCOMPARE(testRunState().CurrentAnswer, QStringLiteral("3"));
    // After a choice, Enter acts as Next and brings up the confirmation.
    press(Qt::Key_Return);
    // The OK button holds the confirmation's focus, so Enter confirms.
    QCOMPARE(confirmedFrom, QStringList{"VelImgBoutton1"});
    QTRY_COMPARE(window->control("Label1")->property("text").toString(), QStringLiteral("Question 2 of 2"));
    QTRY_COMPARE(QApplication::focusWidget(), window->control("Text2"));

    QStringList visited;
    // The bound of 20 stops a broken Tab chain from looping forever.
    while (QApplication::focusWidget() != window->control("CmdNext") && visited.size() < 20) {
        press(Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
        // Space on the second choice's radio picks it, and Next appears.
        if (visited.last() == QLatin1String("Redio(2)"))
            press(Qt::Key_Space);
    }
    // The service link at the top, the choices top to bottom, then the
    // bottom row left to right,
    // skipping what is hidden.
    QCOMPARE(visited.join(' '), QStringLiteral("Label4 Redio(1) Redio(2) Redio(3) Redio(4) Redio(5) VelImgBoutton1 "
                                               "VelImgBoutton3 HideTimeBtn CmdHelp CmdNext"));
    // Space on Next at the last question confirms again, and the window then closes.
    press(Qt::Key_Space);
    QCOMPARE(confirmedFrom, (QStringList{"VelImgBoutton1", "VelImgBoutton1"}));
    QTRY_VERIFY(!window->isVisible());

    const QStringList sent = m_service.requestsFor(QStringLiteral("set_question.asp"));
    QCOMPARE(sent.size(), 2);
    // The "&" after each value keeps question=1 from also matching, say, question=12.
    QVERIFY2(sent[0].contains("question=1&") && sent[0].contains("answer_chosen=3&"), qPrintable(sent[0]));
    QVERIFY2(sent[1].contains("question=2&") && sent[1].contains("answer_chosen=2&"), qPrintable(sent[1]));
    // The end of the run shows the end-of-exam page alert.
    QCOMPARE(m_alerts.last(), QStringLiteral("html:end_of_exam"));
}

// QTEST_MAIN makes the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestAreaWindow)
#include "tst_exam_area.moc"
