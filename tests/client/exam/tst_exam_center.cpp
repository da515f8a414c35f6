// The test center on the hub against the scripted fake service: the lists of
// each kind and their controls, the request lines, Begin and the essay Begin
// with what they open, the end-of-test window's choices, and the messages of
// every failed request, after which the hub is always usable again.
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerJournal.h"
#include "exam/core/RunResume.h"
#include "exam/core/TestCatalogue.h"
#include "exam/ui/TestArea.h"
#include "exam/ui/TestCenter.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/HubExtensions.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/StudyLinks.h"
#include "shell/ui/TestAlerts.h"
#include "shell/ui/WindowOpeners.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Drives the test center inside a real MainInfo hub against a FakeService whose replies are
// scripted per service page, while ScriptedUi records message boxes and answers them from a queue.
// initTestCase sets up settings, the program folder, the menu handler that routes Info2 clicks to
// TestCenter::Open_Test_List, and a recorder for test alerts; init gives each test a fresh
// journal, service, UI and run state. Each test scripts replies, opens the hub, clicks a menu
// entry or a Begin button, then checks the request lines the service saw, the list contents, which
// controls are visible and the shared testRunState. Modal windows such as TestArea and Show_Alert3
// are handled through whenModal, a timer-driven waiter that must be armed before the click that
// opens them.
Q_DECLARE_METATYPE(FakeService::Reply)

namespace {

// Texts the center shows, compared verbatim against what ScriptedUi recorded.
const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");
const QString noTestInfo = QStringLiteral("No test info was available ! Please contact support !");

// Every control of the center whose visibility a list opening sets.
const QStringList centerControls{"Frame2_3",       "List1",        "Image1",           "List2",
                                 "Image2",         "Start_Test",   "Start_AWA_Test",   "Start_Review",
                                 "Start_AWA_Review", "Start_Diag_Review", "NoticeFrame"};

// Presses at (3, 3), near the top-left corner, which lies inside any button at least four pixels
// wide and tall.
void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
}

// The control must be a QListWidget; its rows are read top to bottom.
QStringList items(const QWidget *list)
{
    QStringList texts;
    const auto *box = qobject_cast<const QListWidget *>(list);
    for (int row = 0; row < box->count(); ++row)
        texts << box->item(row)->text();
    return texts;
}

// Searches every top-level widget by object name, so a window is found whether or not it is modal,
// but only while it is visible.
bool shownWindow(const QString &name)
{
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name && window->isVisible())
            return true;
    }
    return false;
}

// Builds a get_me_question.asp reply: QUESTION: followed by ~~~-joined fields, namely the question
// text, ps, 1, 2, the values 2 to 6 from the loop, an explanation, two empty fields, 305 and a
// trailing empty field.
QString questionReply()
{
    QStringList fields{QStringLiteral("What is 2 + 2?"), QStringLiteral("ps"), QStringLiteral("1"),
                       QStringLiteral("2")};
    // i runs from 1 to 5, so the fields added are 2, 3, 4, 5 and 6.
    for (int i = 1; i <= 5; ++i)
        fields << QString::number(i + 1);
    fields << QStringLiteral("Because.") << QString() << QString() << QStringLiteral("305") << QString();
    return QStringLiteral("QUESTION:") + fields.join(QStringLiteral("~~~"));
}

} // namespace

class TestCenterWindow final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsOfEachKind_data();
    void listsOfEachKind();
    void noticeWhenTheStudentOwnsNoTest_data();
    void noticeWhenTheStudentOwnsNoTest();
    void failedListsLeaveTheHubUsable();
    void pageResetHidesTheCenter();
    void beginWithNothingSelectedSendsNothing();
    void beginRunsTheTestThenListsThenAsks_data();
    void beginRunsTheTestThenListsThenAsks();
    void endOfTestChoices_data();
    void endOfTestChoices();
    void beginFailures_data();
    void beginFailures();
    void essayBeginOpensThePracticeWindow();
    void essayBeginWithoutPracticeWindow();
    void interruptedRunIsOfferedAtEachVisit();

private:
    std::unique_ptr<MainInfo> openHub();
    void openList(MainInfo &hub, int kind);
    // Runs action on the next modal window of that name once it is the
    // active one and ready. One that never gets ready is closed after a
    // while, so a failing test cannot hang in it.
    void whenModal(const QString &name, std::function<void(QWidget *)> action,
                   std::function<bool(QWidget *)> ready = {});
    static QStringList visibleControls(MainInfo &hub);

    // Gives QSettings a private folder for the whole run; it is set once in initTestCase.
    QTemporaryDir m_settings;
    // Replaced in every init, so each test's journal file sits in a new temporary folder that is
    // removed along with it.
    std::unique_ptr<QTemporaryDir> m_journalDir;
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<ScriptedUi> m_ui;
    // Collects each alert the alert shower receives: the alerter content for a page alert, and the
    // word other for any other kind.
    QStringList m_testAlerts;
};

void TestCenterWindow::initTestCase()
{
    // Test mode makes QStandardPaths return test locations instead of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // User-scope native settings go under the temporary folder, which lives as a member for the
    // whole run.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName("Brightvale");
    QCoreApplication::setApplicationName("ORAX");
    // The program folder is taken from a compile-time definition.
    programFolder::setPath(ORAX_PROGRAM_DIR);
    // As the composition root plugs the center in.
    hub::registerMenuHandler(hub::MenuArray::Info2,
                             [](MainInfo &hub, int index) { TestCenter::of(hub).Open_Test_List(index); });
    // Alerts are recorded instead of shown, so no alert window blocks a test; a page alert is
    // stored as testRunState().AlerterContent at the moment it fires.
    setTestAlertShower([this](TestAlert alert, QWidget *) {
        m_testAlerts << (alert == TestAlert::PageAlert ? testRunState().AlerterContent : QStringLiteral("other"));
    });
}

void TestCenterWindow::init()
{
    // Each test starts with an empty answer journal of its own.
    m_journalDir = std::make_unique<QTemporaryDir>();
    setJournalPath(m_journalDir->filePath(QStringLiteral("answer-journal.sqlite")));
    m_service = std::make_unique<FakeService>();
    // Every service request in the test goes to this test's own fake service.
    service::setBaseUrl(m_service->baseUrl());
    m_ui = std::make_unique<ScriptedUi>();
    // The student is user 42, which is why every request line checked below carries 42.
    userIdentity() = {42, {}};
    // Resetting the shared run state keeps flags set in one test, such as RunEndRequest, from
    // reaching the next.
    testRunState() = TestRunState{};
    // Cleared so that listsOfEachKind sees the value set by opening a list, not one left over.
    BuyPageUrl().clear();
    m_testAlerts.clear();
    // The test window is the real one unless a test records it; the essay
    // practice window opens only where a test supplies it.
    windows::supply(windows::Window::TestArea, TestArea::openOver);
    windows::supply(windows::Window::Show_AWA, {});
}

void TestCenterWindow::cleanup()
{
    // A window a test waited for in vain must not be answered in the next test.
    qDeleteAll(findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly));
    // Removes the review hook that endOfTestChoices installs.
    TestCenter::setReviewAfterTest({});
    m_ui.reset();
}

std::unique_ptr<MainInfo> TestCenterWindow::openHub()
{
    // Both center globals name the test center before the MainInfo is constructed and shown.
    hub::RequestedCenter() = hub::Center::TestCenter;
    hub::CurrentCenter() = hub::Center::TestCenter;
    auto window = std::make_unique<MainInfo>();
    window->show();
    return window;
}

void TestCenterWindow::openList(MainInfo &hub, int kind)
{
    // Menu entries are named Info2(0) to Info2(2), and the handler registered in initTestCase
    // turns the click into Open_Test_List(kind).
    click(hub.control(QStringLiteral("Info2(%1)").arg(kind)));
}

void TestCenterWindow::whenModal(const QString &name, std::function<void(QWidget *)> action,
                                 std::function<bool(QWidget *)> ready)
{
    // Parented to the test object, so cleanup can find and delete it if its action never runs.
    auto *poll = new QTimer(this);
    poll->setInterval(10);
    QElapsedTimer waited;
    waited.start();
    // waited is captured by value, and since elapsed() is const the copy keeps counting from the
    // call to whenModal, before the click.
    connect(poll, &QTimer::timeout, poll, [poll, name, action, ready, waited] {
        // Acting while a request waits would nest this test's steps inside
        // the wait, and the wait could not end before they do.
        QWidget *modal = QApplication::activeModalWidget();
        // A window counts only while it is the active modal widget with the right object name and
        // no ServiceRequest is waiting.
        const bool shown = modal && modal->objectName() == name && !ServiceRequest::isWaiting();
        // The timer is stopped and released before action runs, because action may itself start
        // modal loops during which this timer must not fire again.
        if (shown && (!ready || ready(modal))) {
            poll->stop();
            poll->deleteLater();
            action(modal);
        } else if (waited.elapsed() > 10000) {
            poll->stop();
            poll->deleteLater();
            QWARN(qPrintable(name + " did not come up ready"));
            if (shown)
                modal->hide();
        }
    });
    // Fires every 10 ms from whatever event loop is running, including the modal window's own,
    // which is why it is armed before the opening click.
    poll->start();
}

QStringList TestCenterWindow::visibleControls(MainInfo &hub)
{
    QStringList shown;
    const TestCenter &center = TestCenter::of(hub);
    for (const QString &name : centerControls) {
        // isVisible is true only while the control and all its ancestors are shown, so a hidden
        // frame hides its children here too.
        if (center.control(name)->isVisible())
            shown << name;
    }
    return shown;
}

void TestCenterWindow::listsOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typeCode");
    QTest::addColumn<QString>("diagnosticFlag");
    QTest::addColumn<QStringList>("shown");
    // The frame, both lists and their images show for every kind; the Begin and Review buttons
    // depend on the kind.
    const QStringList always{"Frame2_3", "List1", "Image1", "List2", "Image2"};
    // Diagnostic adds Start_Test and Start_Diag_Review, essay practice the two AWA buttons, and
    // full tests Start_Test and Start_Review.
    QTest::newRow("diagnostic") << 0 << "3" << "1" << always + QStringList{"Start_Test", "Start_Diag_Review"};
    QTest::newRow("essay practice") << 1 << "4" << ""
                                    << always + QStringList{"Start_AWA_Test", "Start_AWA_Review"};
    QTest::newRow("full tests") << 2 << "0" << "" << always + QStringList{"Start_Test", "Start_Review"};
}

void TestCenterWindow::listsOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(QString, typeCode);
    QFETCH(QString, diagnosticFlag);
    QFETCH(QStringList, shown);
    // Beta has flag 1, so it is taken and left out of List1; the trailing separator adds nothing.
    m_service->script("list_tests_for_user.asp", QByteArray("TESTS:Alpha;0;Beta;1;Gamma;0;"));
    // The doubled ~~~ leaves an empty piece that the reader skips, leaving two finished tests.
    m_service->script("get_done_test.asp", QByteArray("RESULT:Beta (05/11)~~~~~~Delta (06/11)"));
    // Set to BankScreen beforehand to show that opening a list switches it to Test.
    testRunState().DatabankFlag = Databank::BankScreen;
    auto hub = openHub();
    openList(*hub, kind);

    // The test list is requested first and the finished tests second, both with user 42 and the
    // kind's type code.
    QCOMPARE(m_service->requests(), (QStringList{"list_tests_for_user.asp?Uname=42&type_=" + typeCode,
                                                 "get_done_test.asp?userid=42&type_=" + typeCode}));
    TestCenter &center = TestCenter::of(*hub);
    QCOMPARE(items(center.control("List1")), (QStringList{"Alpha", "Gamma"}));
    // The finished-test list replaces what the test list put into List2.
    QCOMPARE(items(center.control("List2")), (QStringList{"Beta (05/11)", "Delta (06/11)"}));
    QCOMPARE(center.doneTests(), (QStringList{"Beta (05/11)", "Delta (06/11)"}));
    QCOMPARE(visibleControls(*hub), shown);
    QVERIFY(hub->control("Buy_Banner")->isVisible());
    QVERIFY(hub->pageArea()->isVisible());
    auto *text = qobject_cast<QLabel *>(hub->control("Head_Txt"));
    QVERIFY(text->isVisible());
    QCOMPARE(text->text(), catalogue::testKind(kind)->headText);
    // Opening a list also sets the buy link, the kind's diagnostic flag and the databank state.
    QCOMPARE(BuyPageUrl(), QStringLiteral("products.asp?pid=2"));
    QCOMPARE(testRunState().DiagnosticFlag, diagnosticFlag);
    QCOMPARE(testRunState().DatabankFlag, Databank::Test);
    QVERIFY(hub->isEnabled());
    // The loader is hidden again and no message was shown once both replies were read.
    QVERIFY(hub->control("Loader")->isHidden());
    QVERIFY(m_ui->messages.isEmpty());
}

void TestCenterWindow::noticeWhenTheStudentOwnsNoTest_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("notice");
    // The notice follows catalogue::noticeShown: NOTESTS shows it for the full and essay kinds but
    // not the diagnostic one, and a listed but empty reply does not show it.
    QTest::newRow("full tests, none owned") << 2 << QByteArray("NOTESTS") << true;
    QTest::newRow("essays, none owned") << 1 << QByteArray("NOTESTS") << true;
    QTest::newRow("diagnostic, none owned") << 0 << QByteArray("NOTESTS") << false;
    QTest::newRow("full tests, only the tag") << 2 << QByteArray("TESTS:") << false;
}

void TestCenterWindow::noticeWhenTheStudentOwnsNoTest()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, reply);
    QFETCH(bool, notice);
    m_service->script("list_tests_for_user.asp", reply);
    m_service->script("get_done_test.asp", QByteArray("EMPTY"));
    auto hub = openHub();
    openList(*hub, kind);
    TestCenter &center = TestCenter::of(*hub);
    QCOMPARE(center.control("NoticeFrame")->isVisible(), notice);
    // The frame's title property is checked even in rows where the frame stays hidden.
    QCOMPARE(center.control("NoticeFrame")->property("title").toString(), QStringLiteral("Important Notice"));
    QVERIFY(items(center.control("List1")).isEmpty());
    QVERIFY(items(center.control("List2")).isEmpty());
    QVERIFY(m_ui->messages.isEmpty());
    QVERIFY(hub->isEnabled());
}

void TestCenterWindow::failedListsLeaveTheHubUsable()
{
    // Both lists are single attempts: each says it could not connect.
    m_service->script("list_tests_for_user.asp", {FakeService::closeConnection()});
    // An empty body counts as no reply, so it gives the connection message too, after the one for
    // the closed connection.
    m_service->script("get_done_test.asp", QByteArray());
    auto hub = openHub();
    openList(*hub, 2);
    // One connection message per list, in request order.
    QCOMPARE(m_ui->texts(), (QStringList{cannotConnect, cannotConnect}));
    for (const ShownMessage &message : m_ui->messages)
        QCOMPARE(message.icon, QMessageBox::Critical);
    QVERIFY(hub->isEnabled());
    QVERIFY(hub->control("Loader")->isHidden());
    QVERIFY(!TestCenter::of(*hub).control("NoticeFrame")->isVisible());

    // The service back: the same button lists again.
    m_ui->messages.clear();
    m_service->script("list_tests_for_user.asp", QByteArray("TESTS:Alpha;0"));
    m_service->script("get_done_test.asp", QByteArray("EMPTY"));
    openList(*hub, 2);
    QCOMPARE(items(TestCenter::of(*hub).control("List1")), QStringList{"Alpha"});
    QVERIFY(m_ui->messages.isEmpty());
}

void TestCenterWindow::pageResetHidesTheCenter()
{
    m_service->script("list_tests_for_user.asp", QByteArray("NOTESTS"));
    m_service->script("get_done_test.asp", QByteArray("EMPTY"));
    m_service->script("get_question_status.asp", QByteArray("LEFT:700~~~10"));
    auto hub = openHub();
    openList(*hub, 1);
    // The essay kind with NOTESTS shows the notice alongside its usual controls.
    QCOMPARE(visibleControls(*hub),
             (QStringList{"Frame2_3", "List1", "Image1", "List2", "Image2", "Start_AWA_Test", "Start_AWA_Review",
                          "NoticeFrame"}));
    // Both the test center's own tab and another center's clear the page.
    hub->clickTab(hub::Center::TestCenter);
    // Clicking the tab of the center already current still hides every center control and the buy
    // banner.
    QCOMPARE(visibleControls(*hub), QStringList{});
    QVERIFY(hub->control("Buy_Banner")->isHidden());
    openList(*hub, 1);
    QVERIFY(visibleControls(*hub).contains("Start_AWA_Test"));
    hub->clickTab(hub::Center::University);
    QCOMPARE(visibleControls(*hub), QStringList{});
    QVERIFY(hub->control("Buy_Banner")->isHidden());
}

void TestCenterWindow::beginWithNothingSelectedSendsNothing()
{
    // Both kinds get a non-empty List1, but no row is selected, so Begin has nothing to send.
    m_service->script("list_tests_for_user.asp", QByteArray("TESTS:Alpha;0;Issue;0"));
    m_service->script("get_done_test.asp", QByteArray("EMPTY"));
    auto hub = openHub();
    TestCenter &center = TestCenter::of(*hub);
    for (int kind : {2, 1}) {
        openList(*hub, kind);
        // Requests made while opening the list are cleared, so only what Begin sends is counted.
        m_service->clearRequests();
        click(center.control(kind == 1 ? "Start_AWA_Test" : "Start_Test"));
        QVERIFY(m_service->requests().isEmpty());
        QVERIFY(hub->isEnabled());
    }
    QVERIFY(m_ui->messages.isEmpty());
}

void TestCenterWindow::beginRunsTheTestThenListsThenAsks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typeCode");
    QTest::newRow("full test") << 2 << "0";
    QTest::newRow("diagnostic test") << 0 << "3";
}

void TestCenterWindow::beginRunsTheTestThenListsThenAsks()
{
    QFETCH(int, kind);
    QFETCH(QString, typeCode);
    // Two replies per page: the first answers the opening and the second the relisting after the
    // test, in which Test B is now taken.
    m_service->script("list_tests_for_user.asp", {FakeService::answer("TESTS:Test A;1;Test B;0"),
                                                  FakeService::answer("TESTS:Test A;1;Test B;1")});
    m_service->script("get_done_test.asp",
                      {FakeService::answer("RESULT:Test A"), FakeService::answer("RESULT:Test A~~~Test B")});
    // Text after the second @ is dropped, so the run gets q:305 alone.
    m_service->script("list_test_structure.asp", QByteArray("CONTENT:27@q:305@ignored"));
    m_service->script("get_me_question.asp", questionReply().toUtf8());
    // Leftovers from an earlier run that Begin has to reset: a review flag, a jump target and a
    // cancelled end request.
    testRunState().RunReviewFlag = true;
    testRunState().RunJumpQuestionId = QStringLiteral("812");
    testRunState().RunEndRequest = RunEnd::Cancelled;
    auto hub = openHub();
    openList(*hub, kind);
    TestCenter &center = TestCenter::of(*hub);
    // Row 0 is Test B, since Test A is already taken and left out of List1.
    qobject_cast<QListWidget *>(center.control("List1"))->setCurrentRow(0);
    m_service->clearRequests();

    // The real test window runs the prepared record until the student quits.
    TestRunState atStart;
    bool hubDisabledDuringRun = false;
    bool testWindowUsable = false;
    // Ready only once Label1 has text, so the checks run after the first question is on screen.
    const auto questionShown = [](QWidget *window) {
        return !qobject_cast<TestArea *>(window)->control("Label1")->property("text").toString().isEmpty();
    };
    whenModal(
        "TestArea",
        [&](QWidget *window) {
            atStart = testRunState();
            hubDisabledDuringRun = !hub->isEnabled();
            testWindowUsable = window->isEnabled();
            // Quitting ends the run, after which the end-of-test window is expected.
            qobject_cast<TestArea *>(window)->Quit_Test();
        },
        questionShown);
    QStringList requestsBeforeChoice;
    bool listShownBeforeChoice = false;
    // Both waiters are armed before the click, because Start_Test runs the modal windows in nested
    // loops and returns only after they close.
    whenModal("Show_Alert3", [&](QWidget *window) {
        requestsBeforeChoice = m_service->requests();
        listShownBeforeChoice = center.control("Frame2_3")->isVisible();
        // VelImgBoutton2 is the Main Menu choice.
        click(window->findChild<QWidget *>("VelImgBoutton2"));
    });
    click(center.control("Start_Test"));

    // Begin took the id and list from the structure reply and cleared the review flag and jump
    // target set beforehand.
    QCOMPARE(atStart.RunTestId, QStringLiteral("27"));
    QCOMPARE(atStart.RunQuestionList, QStringLiteral("q:305"));
    QCOMPARE(atStart.RunReviewFlag, false);
    QCOMPARE(atStart.RunJumpQuestionId, QString());
    QCOMPARE(atStart.DiagnosticFlag, kind == 0 ? QStringLiteral("1") : QString());
    // The single recorded alert is the introduction page.
    QCOMPARE(m_testAlerts, QStringList{"html:test_intro_page"});
    // The hub waits, disabled, under a test window the student can use.
    QVERIFY(hubDisabledDuringRun);
    QVERIFY(testWindowUsable);

    // Order: the structure, the first question 305 with the kind's diagnostic flag, then the
    // relisting of both lists, all before the end-of-test window.
    const QStringList expected{"list_test_structure.asp?test=Test%20B",
                               "get_me_question.asp?num=305&userid=42&databank=&diagnostic=" +
                                   (kind == 0 ? QStringLiteral("1") : QString()),
                               "list_tests_for_user.asp?Uname=42&type_=" + typeCode,
                               "get_done_test.asp?userid=42&type_=" + typeCode};
    QCOMPARE(requestsBeforeChoice, expected);
    QVERIFY(listShownBeforeChoice);
    // The same list afterwards shows that the window's choice sent nothing more.
    QCOMPARE(m_service->requests(), expected);
    // Both tests are now taken, so List1 is empty and List2 holds the finished list.
    QVERIFY(items(center.control("List1")).isEmpty());
    QCOMPARE(items(center.control("List2")), (QStringList{"Test A", "Test B"}));
    // "Main Menu" forgets the test and tells the run the window is closing.
    QCOMPARE(testRunState().RunTestId, QString());
    QCOMPARE(testRunState().RunEndRequest, RunEnd::Closing);
    QVERIFY(hub->isEnabled());
    QVERIFY(hub->control("Loader")->isHidden());
    QVERIFY(m_ui->messages.isEmpty());
}

void TestCenterWindow::endOfTestChoices_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("review");
    QTest::addColumn<QString>("testId");
    QTest::addColumn<RunEnd>("endRequest");
    // Review Test keeps the test id, lets the run go on and calls the review hook.
    QTest::newRow("Review Test") << "VelImgBoutton1" << true << "27" << RunEnd::GoOn;
    QTest::newRow("Main Menu") << "VelImgBoutton2" << false << "" << RunEnd::Closing;
    // Escape and a close request are "Main Menu": they start nothing.
    QTest::newRow("Escape") << "Escape" << false << "" << RunEnd::Closing;
    QTest::newRow("close request") << "close" << false << "" << RunEnd::Closing;
}

void TestCenterWindow::endOfTestChoices()
{
    QFETCH(QString, choice);
    QFETCH(bool, review);
    QFETCH(QString, testId);
    QFETCH(RunEnd, endRequest);
    m_service->script("list_tests_for_user.asp", QByteArray("TESTS:Test B;0"));
    m_service->script("get_done_test.asp", QByteArray("EMPTY"));
    m_service->script("list_test_structure.asp", QByteArray("CONTENT:27@q:305"));
    // The test window is replaced by one that only marks the run as ended by the test, so no real
    // window opens and Show_Alert3 is next.
    windows::supply(windows::Window::TestArea, [](QWidget *) { testRunState().RunEndRequest = RunEnd::Test; });
    QStringList reviews;
    // The hook records the test id it sees and whether the end-of-test window is still up.
    TestCenter::setReviewAfterTest([&reviews](MainInfo &) {
        reviews << testRunState().RunTestId + (shownWindow("Show_Alert3") ? " with the window open" : "");
    });
    auto hub = openHub();
    openList(*hub, 2);
    TestCenter &center = TestCenter::of(*hub);
    qobject_cast<QListWidget *>(center.control("List1"))->setCurrentRow(0);

    // Escape reaches the window as a key press, close through close(), and the other choices as a
    // click on the named button.
    whenModal("Show_Alert3", [&choice](QWidget *window) {
        if (choice == QLatin1String("Escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (choice == QLatin1String("close"))
            window->close();
        else
            click(window->findChild<QWidget *>(choice));
    });
    click(center.control("Start_Test"));

    // The review starts once the end-of-test window has closed.
    QCOMPARE(reviews, review ? QStringList{"27"} : QStringList{});
    QCOMPARE(testRunState().RunTestId, testId);
    QCOMPARE(testRunState().RunEndRequest, endRequest);
    // Whatever the choice, the end-of-test window is gone and the hub is usable.
    QVERIFY(!shownWindow("Show_Alert3"));
    QVERIFY(hub->isEnabled());
}

void TestCenterWindow::beginFailures_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<FakeService::Reply>("reply");
    QTest::addColumn<QStringList>("messages");
    // Each reply answers the single structure request: EMPTY or a missing list gives the support
    // message, and an empty body or status 500 gives the connection message.
    QTest::newRow("unknown test") << "Start_Test" << FakeService::answer("EMPTY") << QStringList{noTestInfo};
    QTest::newRow("no question list") << "Start_Test" << FakeService::answer("CONTENT:27") << QStringList{noTestInfo};
    QTest::newRow("no reply") << "Start_Test" << FakeService::answer({}) << QStringList{cannotConnect};
    QTest::newRow("error status") << "Start_Test" << FakeService::answer("CONTENT:1@q:1", 500)
                                  << QStringList{cannotConnect};
    // EMPTY with a trailing space is an unknown reply, so nothing is shown and nothing opens.
    QTest::newRow("unknown reply") << "Start_Test" << FakeService::answer("EMPTY ") << QStringList{};
    QTest::newRow("essay, unknown test") << "Start_AWA_Test" << FakeService::answer("EMPTY")
                                         << QStringList{noTestInfo};
    QTest::newRow("essay, no question list") << "Start_AWA_Test" << FakeService::answer("CONTENT:5")
                                             << QStringList{noTestInfo};
    QTest::newRow("essay, no reply") << "Start_AWA_Test" << FakeService::answer({})
                                     << QStringList{cannotConnect};
}

void TestCenterWindow::beginFailures()
{
    QFETCH(QString, button);
    QFETCH(FakeService::Reply, reply);
    QFETCH(QStringList, messages);
    m_service->script("list_tests_for_user.asp", QByteArray("TESTS:Issue;0"));
    m_service->script("get_done_test.asp", QByteArray("EMPTY"));
    m_service->script("list_test_structure.asp", {reply});
    int opened = 0;
    // Both windows only count openings, so any Begin that got as far as opening one would be seen.
    windows::supply(windows::Window::TestArea, [&opened](QWidget *) { ++opened; });
    windows::supply(windows::Window::Show_AWA, [&opened](QWidget *) { ++opened; });
    // A marker showing that a failed Begin leaves the run state untouched.
    testRunState().RunTestId = QStringLiteral("before");
    auto hub = openHub();
    // Start_Test is tried from the full list, kind 2, and the AWA button from the essay list, kind
    // 1.
    openList(*hub, button == QLatin1String("Start_Test") ? 2 : 1);
    TestCenter &center = TestCenter::of(*hub);
    qobject_cast<QListWidget *>(center.control("List1"))->setCurrentRow(0);
    m_service->clearRequests();

    click(center.control(button));
    // Exactly one request: a failed structure reading does not relist.
    QCOMPARE(m_service->requests(), QStringList{"list_test_structure.asp?test=Issue"});
    QCOMPARE(m_ui->texts(), messages);
    for (const ShownMessage &message : m_ui->messages)
        QCOMPARE(message.icon, QMessageBox::Critical);
    QCOMPARE(opened, 0);
    QCOMPARE(testRunState().RunTestId, QStringLiteral("before"));
    QVERIFY(hub->isEnabled());
    // Nothing was lost: the list is as it was and Begin can be pressed again.
    QCOMPARE(items(center.control("List1")), QStringList{"Issue"});
}

void TestCenterWindow::essayBeginOpensThePracticeWindow()
{
    // The second reply has Issue taken, so after the practice List1 holds Argument and List2 holds
    // Issue.
    m_service->script("list_tests_for_user.asp", {FakeService::answer("TESTS:Issue;0;Argument;0"),
                                                  FakeService::answer("TESTS:Issue;1;Argument;0")});
    m_service->script("get_done_test.asp", {FakeService::answer("EMPTY"), FakeService::answer("RESULT:Issue")});
    m_service->script("list_test_structure.asp", QByteArray("CONTENT:9@a:11"));
    testRunState().RunJumpQuestionId = QStringLiteral("3");
    testRunState().RunReviewFlag = true;
    // Left over from a practice that ended: the Begin starts a new one.
    testRunState().EssayPracticeEnded = true;
    auto hub = openHub();
    QStringList opened;
    bool endedWhenOpened = true;
    // The practice window is a stub that records the run state it opens with and its parent.
    windows::supply(windows::Window::Show_AWA, [&opened, &hub, &endedWhenOpened](QWidget *parent) {
        const TestRunState &run = testRunState();
        endedWhenOpened = run.EssayPracticeEnded;
        opened << QStringList{run.RunTestId,
                              run.RunQuestionList,
                              run.RunJumpQuestionId.isEmpty() ? "no jump" : "jump",
                              run.RunReviewFlag ? "review" : "run",
                              run.RunEndRequest == RunEnd::GoOn ? "go on" : "stop",
                              parent == hub.get() ? "over the hub" : "elsewhere"}
                      .join(", ");
    });
    openList(*hub, 1);
    TestCenter &center = TestCenter::of(*hub);
    qobject_cast<QListWidget *>(center.control("List1"))->setCurrentRow(0);
    m_service->clearRequests();
    bool endOfTestShown = false;
    whenModal("Show_Alert3", [&endOfTestShown](QWidget *) { endOfTestShown = true; });

    click(center.control("Start_AWA_Test"));
    // Begin cleared the jump target and review flag, set GoOn, and opened the window over the hub.
    QCOMPARE(opened, QStringList{"9, a:11, no jump, run, go on, over the hub"});
    QVERIFY(!endedWhenOpened);
    // The essay list again, and no end-of-test window.
    QCOMPARE(m_service->requests(), (QStringList{"list_test_structure.asp?test=Issue",
                                                 "list_tests_for_user.asp?Uname=42&type_=4",
                                                 "get_done_test.asp?userid=42&type_=4"}));
    QCOMPARE(items(center.control("List1")), QStringList{"Argument"});
    QCOMPARE(items(center.control("List2")), QStringList{"Issue"});
    QVERIFY(center.control("Start_AWA_Test")->isVisible());
    // Waits 50 ms so that a stray Show_Alert3 would have time to appear and be caught by the
    // waiter.
    QTest::qWait(50);
    QVERIFY(!endOfTestShown);
    QVERIFY(hub->isEnabled());
    QVERIFY(hub->control("Loader")->isHidden());
}

void TestCenterWindow::essayBeginWithoutPracticeWindow()
{
    // Before the essay practice window is plugged in, Begin opens nothing and
    // leaves the hub as a student can use it.
    m_service->script("list_tests_for_user.asp", QByteArray("TESTS:Issue;0"));
    m_service->script("get_done_test.asp", QByteArray("EMPTY"));
    m_service->script("list_test_structure.asp", QByteArray("CONTENT:9@a:11"));
    auto hub = openHub();
    openList(*hub, 1);
    TestCenter &center = TestCenter::of(*hub);
    qobject_cast<QListWidget *>(center.control("List1"))->setCurrentRow(0);
    // Show_AWA was supplied empty in init, so there is no window to open.
    click(center.control("Start_AWA_Test"));
    QVERIFY(hub->isEnabled());
    QVERIFY(hub->control("Loader")->isHidden());
    QVERIFY(center.control("Frame2_3")->isVisible());
    QVERIFY(m_ui->messages.isEmpty());
}

void TestCenterWindow::interruptedRunIsOfferedAtEachVisit()
{
    // A full test stopped after its first answer, which the service never acknowledged.
    JournalRun stopped;
    stopped.userId = 42;
    stopped.testName = QStringLiteral("Test B");
    stopped.testId = QStringLiteral("27");
    stopped.questionList = QStringLiteral("q:305,q:306");
    const qint64 run = processJournal().startRun(stopped);
    const QString kept = QStringLiteral("set_question.asp?user_=42&question=305&test_num=27");
    // The {2, 4000} pair comes back as position 2 and 4000 seconds left in the expected resume
    // point below.
    QVERIFY(processJournal().confirm(run, 42, {kept}, {2, 4000}));
    // QUESOK acknowledges the kept answer when it is sent again at the visit.
    m_service->script("list_tests_for_user.asp", QByteArray("TESTS:Test B;0"));
    m_service->script("get_done_test.asp", QByteArray("EMPTY"));
    m_service->script("set_question.asp", QByteArray("QUESOK"));
    // The review-info reply is read for the check of the clock that follows the kept answer.
    m_service->script("get_review_info.asp",
                      QByteArray("RESULT:quantitative~~~27~~~2024-05-03~~~1~~~305~~~~~~300~~~1~~~C~~~1~~~0~~~ps~~~"
                                 "Algebra~~~2"));
    m_service->script("get_me_question.asp", questionReply().toUtf8());

    // Escape (the box's Cancel, "Later") decides nothing; within the visit it is not asked again.
    m_ui->answers = {QMessageBox::Cancel};
    auto hub = openHub();
    openList(*hub, 2);
    QCOMPARE(m_ui->messages.size(), 1);
    const ShownMessage offer = m_ui->messages.first();
    ResumePoint expected;
    expected.position = 2;
    expected.sectionOrdinal = 2;
    expected.sectionLetter = QStringLiteral("q");
    expected.secondsLeft = 4000;
    // The offer text is built from the open run and the resume point at position 2, section 2,
    // letter q, 4000 seconds.
    QCOMPARE(offer.text, resumeTexts::offer(processJournal().openRuns(42, JournalRunKind::Test).first(), expected));
    QCOMPARE(offer.buttons, QMessageBox::Open | QMessageBox::Discard | QMessageBox::Cancel);
    QCOMPARE(offer.buttonTexts.size(), 3);
    // The kept answer went first, then the check of the clock against what the service stored.
    QCOMPARE(m_service->requestsFor("set_question.asp"), QStringList{kept});
    QCOMPARE(m_service->requestsFor("get_review_info.asp"), QStringList{"get_review_info.asp?testnum=27&userid=42"});
    // QUESOK acknowledged the kept answer, so nothing is left unsent for user 42.
    QVERIFY(processJournal().unsent(42).isEmpty());
    // Switching to the diagnostic list and back within the same hub does not ask again, and the
    // run stays open.
    openList(*hub, 0);
    openList(*hub, 2);
    QCOMPARE(m_ui->messages.size(), 1);
    QCOMPARE(processJournal().openRuns(42, JournalRunKind::Test).size(), 1);
    // Destroying the hub ends the visit; the next openHub starts a new one.
    hub.reset();

    // At the next visit Resume opens the test window at the second question.
    m_ui->messages.clear();
    m_ui->answers = {QMessageBox::Open};
    QString caption;
    int secondsLeft = 0;
    whenModal(
        "TestArea",
        [&](QWidget *window) {
            auto *area = qobject_cast<TestArea *>(window);
            caption = area->control("Label1")->property("text").toString();
            secondsLeft = area->run().clock().secondsLeft();
            area->Quit_Test();
        },
        [](QWidget *window) {
            return !qobject_cast<TestArea *>(window)->control("Label1")->property("text").toString().isEmpty();
        });
    // Main Menu closes the end-of-test window after the resumed run.
    whenModal("Show_Alert3", [](QWidget *window) { click(window->findChild<QWidget *>("VelImgBoutton2")); });
    m_service->clearRequests();
    hub = openHub();
    openList(*hub, 2);
    QCOMPARE(m_ui->messages.size(), 1);
    // Resume went on at question 2 of 2 and fetched 306, the second entry of the list.
    QCOMPARE(caption, QStringLiteral("Question 2 of 2"));
    QCOMPARE(m_service->requestsFor("get_me_question.asp"),
             QStringList{"get_me_question.asp?num=306&userid=42&databank=&diagnostic="});
    // The clock goes on from the 4000 seconds recorded, less the ticks of the test window.
    QVERIFY2(secondsLeft <= 4000 && secondsLeft > 3900, qPrintable(QString::number(secondsLeft)));
    // Quitting the resumed run ends it: it is not offered again.
    QVERIFY(processJournal().openRuns(42, JournalRunKind::Test).isEmpty());
    QVERIFY(hub->isEnabled());

    // Discard ends another stopped run without opening anything.
    QVERIFY(processJournal().startRun(stopped) != 0);
    hub.reset();
    m_ui->messages.clear();
    m_ui->answers = {QMessageBox::Discard};
    hub = openHub();
    openList(*hub, 2);
    QCOMPARE(m_ui->messages.size(), 1);
    QVERIFY(processJournal().openRuns(42, JournalRunKind::Test).isEmpty());
    QVERIFY(hub->isEnabled());
}

int main(int argc, char *argv[])
{
    // The attribute is set before QApplication is constructed, which Qt requires for it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A full QApplication, since these tests build and show real windows.
    QApplication app(argc, argv);
    TestCenterWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exam_center.moc"
