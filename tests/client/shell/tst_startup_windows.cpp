// The start-up window, the registration window and the leave question,
// driven against a scripted service.
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/UserIdentity.h"
#include "shell/ui/Pass_Request.h"
#include "shell/ui/Progress_Load.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"
#include "support/StudentInput.h"
#include "ui/Accessibility.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Looks a child up by object name at any depth; qFatal stops the whole run when it is missing, so
// callers can use the pointer without a null check.
template <typename T>
T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QString labelText(QWidget *window, const char *name)
{
    return control<QLabel>(window, name)->text();
}

} // namespace

// Qt Test calls init before each private slot, so every test gets a fresh scripted service and
// program folder; initTestCase runs once before all of them.
class StartupWindowsTest final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startStateAndVersion();
    void updateThenSignInControls();
    void emptyProbeEndsProgram();
    void emptyPictureListEndsProgram();
    void signInOpensStartScreen();
    void signInFromTheKeyboardAlone_data();
    void signInFromTheKeyboardAlone();
    void wrongPasswordKeepsWindowUsable();
    void linksOpenServicePages();
    void registration();
    void registrationNeedsBothBoxes();
    void escapeDoesNotEndTheProgram();
    void counterShowsEachPictureBeforeItsFetch();

    void initTestCase();

private:
    // Builds and shows the start-up window; the callback passed to Progress_Load counts calls into
    // *hubOpened, and a null pointer means calls are ignored.
    std::unique_ptr<Progress_Load> startedWindow(int *hubOpened = nullptr);

    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<QTemporaryDir> m_programFolder;
};

void StartupWindowsTest::initTestCase()
{
    // As the program does at its start: names and tab order for every window.
    accessibility::prepareEveryWindow();
}

// The default script is a probe answering OK, a two-name picture list and both picture files;
// tests needing other answers rescript after this runs.
void StartupWindowsTest::init()
{
    m_service = std::make_unique<FakeService>();
    // The base URL and program folder are global settings, so they must point at this test's
    // service and folder before any window is created.
    service::setBaseUrl(m_service->baseUrl());
    m_programFolder = std::make_unique<QTemporaryDir>();
    programFolder::setPath(m_programFolder->path());
    m_service->script("show.asp", QByteArray("OK"));
    m_service->script("check_files_to_dl.asp", QByteArray("one.gif,two.gif"));
    m_service->script("tests/gifs/one.gif", QByteArray("GIF89a-one"));
    m_service->script("tests/gifs/two.gif", QByteArray("GIF89a-two"));
    // Clears any identity a previous test's sign-in stored, so UserId checks start from zero.
    userIdentity() = {};
}

std::unique_ptr<Progress_Load> StartupWindowsTest::startedWindow(int *hubOpened)
{
    // The counter pointer is captured by value, so the caller's int must outlive the window.
    auto window = std::make_unique<Progress_Load>([hubOpened] {
        if (hubOpened)
            ++*hubOpened;
    });
    window->show();
    return window;
}

void StartupWindowsTest::startStateAndVersion()
{
    // The window is built but never shown, so this checks the state it has right after
    // construction, before any update has run.
    Progress_Load window([] {});
    QCOMPARE(labelText(&window, "Label8"), QStringLiteral("Ver %1.%2.%3")
                                               .arg(ORAX_VERSION_MAJOR).arg(ORAX_VERSION_MINOR).arg(ORAX_VERSION_PATCH));
    QCOMPARE(labelText(&window, "Label1"), QStringLiteral("Checking for updates ..."));
    QCOMPARE(labelText(&window, "Label6"), QStringLiteral("Getting Updates"));
    // The expected size is written as each dimension divided by 15: 5910 / 15 = 394 wide, 3780 /
    // 15 = 252 high.
    QCOMPARE(window.size(), QSize(5910 / 15, 3780 / 15));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    // isHidden is used because the window is not shown; isVisible would be false for every child
    // here.
    for (const char *hidden : {"Command2", "Label2", "Label3", "Label4", "Text1", "Text2", "Label9"})
        QVERIFY2(control<QWidget>(&window, hidden)->isHidden(), hidden);
    for (const char *shown : {"Label1", "Label5", "Label6", "Label7", "Label8", "Image1", "Image2"})
        QVERIFY2(!control<QWidget>(&window, shown)->isHidden(), shown);
    QCOMPARE(control<QLineEdit>(&window, "Text2")->echoMode(), QLineEdit::Password);
}

void StartupWindowsTest::updateThenSignInControls()
{
    // ui records the messages, end requests and opened pages the windows produce, and the asserts
    // below read those lists.
    ScriptedUi ui;
    auto window = startedWindow();
    // QTRY_VERIFY keeps the event loop running until the Go button appears, which marks the end of
    // the download phase.
    QTRY_VERIFY(control<QWidget>(window.get(), "Command2")->isVisible());

    QCOMPARE(labelText(window.get(), "Label1"), QStringLiteral("Downloaded !"));
    // With two names in the list the counter ends at 1 out of 1, one less than the list's length,
    // as the three-name case below also shows.
    QCOMPARE(labelText(window.get(), "Label5"), QStringLiteral("1 out of 1"));
    for (const char *hidden : {"Label6", "Label1", "Label5", "Image2"})
        QVERIFY2(control<QWidget>(window.get(), hidden)->isHidden(), hidden);
    for (const char *shown : {"Label2", "Label3", "Label4", "Text1", "Text2", "Label7", "Label9"})
        QVERIFY2(control<QWidget>(window.get(), shown)->isVisible(), shown);
    QVERIFY(control<QWidget>(window.get(), "Image1")->isEnabled());
    QCOMPARE(labelText(window.get(), "Label2"), QStringLiteral("Already registered?"));
    QCOMPARE(labelText(window.get(), "Label9"), QStringLiteral("Enter your Username and password"));

    const QString pictures = programFolder::pictureFolder();
    QFile one(pictures + "/one.gif");
    QVERIFY(one.open(QIODevice::ReadOnly));
    QCOMPARE(one.readAll(), QByteArray("GIF89a-one"));
    QVERIFY(ui.messages.isEmpty());
    // Only the first two requests are checked: the probe must come before the picture list, and
    // the picture fetches that follow are not compared here.
    QCOMPARE(m_service->requests().mid(0, 2), (QStringList{"show.asp", "check_files_to_dl.asp"}));
}

void StartupWindowsTest::emptyProbeEndsProgram()
{
    ScriptedUi ui;
    // An empty probe body ends the program with one critical message, and no further request is
    // made.
    m_service->script("show.asp", QByteArray(""));
    auto window = startedWindow();
    QTRY_COMPARE(ui.endCodes.size(), 1);
    QCOMPARE(ui.texts(), QStringList{"You must be connected to the internet in order to use this software !"});
    QCOMPARE(ui.messages.first().title, QStringLiteral("ORAX Online"));
    QCOMPARE(ui.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_service->requests(), QStringList{"show.asp"});
}

void StartupWindowsTest::emptyPictureListEndsProgram()
{
    ScriptedUi ui;
    // An empty picture list gives a different message, and the sign-in controls are never offered.
    m_service->script("check_files_to_dl.asp", QByteArray(""));
    auto window = startedWindow();
    QTRY_COMPARE(ui.endCodes.size(), 1);
    QCOMPARE(ui.texts(), QStringList{"Cannot Connect to the server !"});
    QVERIFY(control<QWidget>(window.get(), "Command2")->isHidden());
}

void StartupWindowsTest::signInOpensStartScreen()
{
    ScriptedUi ui;
    int hubOpened = 0;
    auto window = startedWindow(&hubOpened);
    QTRY_VERIFY(control<QWidget>(window.get(), "Command2")->isVisible());
    // Waiting for focus on the name box makes sure the typed keys land there.
    QTRY_VERIFY(control<QWidget>(window.get(), "Text1")->hasFocus());

    // With this reply the test expects UserId 21 and an empty FreeTag.
    m_service->script("start_app.asp", QByteArray("USEROK;21;0"));
    // The typed name "ann-AT-box" reaches the service as "ann@box", as the request check below
    // shows.
    QTest::keyClicks(control<QLineEdit>(window.get(), "Text1"), "ann-AT-box");
    QTest::keyClicks(control<QLineEdit>(window.get(), "Text2"), "s3cret");
    QTest::keyClick(control<QLineEdit>(window.get(), "Text2"), Qt::Key_Return);

    QCOMPARE(hubOpened, 1);
    QCOMPARE(int(userIdentity().UserId), 21);
    QCOMPARE(userIdentity().FreeTag, QString());
    QCOMPARE(m_service->requestsFor("start_app.asp"), QStringList{"start_app.asp?Uname=ann@box&pass=s3cret"});
    // After a successful sign-in opens the hub, the start-up window is disabled.
    QVERIFY(!window->isEnabled());
}

void StartupWindowsTest::signInFromTheKeyboardAlone_data()
{
    // Each row lists the keys pressed after the password: either Return in the password box, or
    // Tab onto Go and then a key that presses it.
    QTest::addColumn<QList<int>>("keysAfterPassword");
    QTest::newRow("Return in the password") << QList<int>{Qt::Key_Return};
    QTest::newRow("Tab to Go, Return") << QList<int>{Qt::Key_Tab, Qt::Key_Return};
    QTest::newRow("Tab to Go, Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Enter};
    QTest::newRow("Tab to Go, Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space};
}

// Name, Tab, password, then Return or Go: every key goes to whatever holds
// the focus, as it does for a student.
void StartupWindowsTest::signInFromTheKeyboardAlone()
{
    QFETCH(QList<int>, keysAfterPassword);
    ScriptedUi ui;
    int hubOpened = 0;
    auto window = startedWindow(&hubOpened);
    QTRY_VERIFY(control<QWidget>(window.get(), "Command2")->isVisible());
    QTRY_VERIFY(control<QWidget>(window.get(), "Text1")->hasFocus());
    m_service->script("start_app.asp", QByteArray("USEROK;21;0"));

    // Keys go to whatever QApplication reports as focused, so the tab order set up by initTestCase
    // is tested along with the sign-in.
    QTest::keyClicks(QApplication::focusWidget(), "ann");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(window.get(), "Text2"));
    QTest::keyClicks(QApplication::focusWidget(), "s3cret");
    for (const int key : keysAfterPassword)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QCOMPARE(m_service->requestsFor("start_app.asp"), QStringList{"start_app.asp?Uname=ann&pass=s3cret"});
    QCOMPARE(hubOpened, 1);
    // The boxes are named for what they hold, not for the update lines above them.
    QCOMPARE(accessibility::spokenName(control<QWidget>(window.get(), "Text1")), QStringLiteral("Username"));
    QCOMPARE(accessibility::spokenName(control<QWidget>(window.get(), "Text2")), QStringLiteral("Password"));
}

// A USERBAD reply shows one message, does not open the hub, leaves the window enabled and leaves
// UserId at the zero that init set.
void StartupWindowsTest::wrongPasswordKeepsWindowUsable()
{
    ScriptedUi ui;
    int hubOpened = 0;
    auto window = startedWindow(&hubOpened);
    QTRY_VERIFY(control<QWidget>(window.get(), "Command2")->isVisible());
    m_service->script("start_app.asp", QByteArray("USERBAD;"));
    control<QLineEdit>(window.get(), "Text1")->setText("ann");
    QTest::mouseClick(control<QPushButton>(window.get(), "Command2"), Qt::LeftButton);
    QCOMPARE(ui.texts(), QStringList{"Wrong username or password"});
    QCOMPARE(hubOpened, 0);
    QVERIFY(window->isEnabled());
    QCOMPARE(int(userIdentity().UserId), 0);
}

void StartupWindowsTest::linksOpenServicePages()
{
    ScriptedUi ui;
    Progress_Load window([] {});
    // Label10 and Label11 are clickable labels; ui.opened lists the pages in click order, each
    // relative to the service's base URL.
    QTest::mouseClick(control<QLabel>(&window, "Label10"), Qt::LeftButton);
    QTest::mouseClick(control<QLabel>(&window, "Label11"), Qt::LeftButton);
    QCOMPARE(ui.opened, (QStringList{m_service->baseUrl() + "freedemo.asp", m_service->baseUrl() + "contact.asp"}));
}

void StartupWindowsTest::registration()
{
    ScriptedUi ui;
    Pass_Request window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Register for FREE"));
    QCOMPARE(labelText(&window, "Label1"), QStringLiteral("Please enter username and password of your chosing."));
    QVERIFY(control<QWidget>(&window, "Command2")->isHidden());

    QString continuedName, continuedPassword;
    // Captures what the dialog hands on when Continue is pressed, so it can be fed into a sign-in
    // window below.
    connect(&window, &Pass_Request::continueWith, this, [&](const QString &name, const QString &password) {
        continuedName = name;
        continuedPassword = password;
    });
    m_service->script("create_orax_logon.asp", QByteArray("OK"));
    // The space and ampersand test the query encoding: the request carries %20 and %26, so the &
    // cannot split the query into another parameter.
    control<QLineEdit>(&window, "Text1")->setText("new user");
    control<QLineEdit>(&window, "Text2")->setText("pw&1");
    QTest::mouseClick(control<QPushButton>(&window, "Command1"), Qt::LeftButton);

    QCOMPARE(m_service->requests(), QStringList{"create_orax_logon.asp?us=new%20user&ps=pw%261"});
    QCOMPARE(labelText(&window, "Label4"), QStringLiteral("Thank you for Registering."));
    // After an OK reply the input frame is disabled while the dialog itself stays enabled, and
    // Continue (Command2) is shown.
    QVERIFY(!control<QGroupBox>(&window, "Frame1")->isEnabled());
    QVERIFY(!control<QWidget>(&window, "Command2")->isHidden());
    QVERIFY(window.isEnabled());

    QTest::mouseClick(control<QPushButton>(&window, "Command2"), Qt::LeftButton);
    QCOMPARE(continuedName, QStringLiteral("new user"));
    QCOMPARE(continuedPassword, QStringLiteral("pw&1"));
    // Continue both emits continueWith and accepts the dialog.
    QCOMPARE(window.result(), int(QDialog::Accepted));

    // "Continue" fills the sign-in boxes, even while they are still hidden.
    Progress_Load signIn([] {});
    signIn.fillSignIn(continuedName, continuedPassword);
    QCOMPARE(control<QLineEdit>(&signIn, "Text1")->text(), QStringLiteral("new user"));
    QCOMPARE(control<QLineEdit>(&signIn, "Text2")->text(), QStringLiteral("pw&1"));
}

void StartupWindowsTest::registrationNeedsBothBoxes()
{
    ScriptedUi ui;
    Pass_Request window;
    // With the password box left empty, pressing Command1 gives one message with no icon, sends no
    // request and leaves the frame editable.
    control<QLineEdit>(&window, "Text1")->setText("only name");
    QTest::mouseClick(control<QPushButton>(&window, "Command1"), Qt::LeftButton);
    QCOMPARE(ui.texts(), QStringList{"You must enter username and password to continue"});
    QCOMPARE(ui.messages.first().icon, QMessageBox::NoIcon);
    QVERIFY(m_service->requests().isEmpty());
    QVERIFY(control<QGroupBox>(&window, "Frame1")->isEnabled());
}

void StartupWindowsTest::escapeDoesNotEndTheProgram()
{
    ScriptedUi ui;
    auto window = startedWindow();
    QTRY_VERIFY(control<QWidget>(window.get(), "Command2")->isVisible());
    control<QLineEdit>(window.get(), "Text1")->setFocus();
    // Escape is sent both to the focused box and to the window itself; neither hides the window or
    // asks for the program to end.
    QTest::keyClick(control<QLineEdit>(window.get(), "Text1"), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QVERIFY(ui.endCodes.isEmpty());
    QVERIFY(ui.messages.isEmpty());
}

void StartupWindowsTest::counterShowsEachPictureBeforeItsFetch()
{
    ScriptedUi ui;
    // Three names and three scripted files exercise the counter over more than one step.
    m_service->script("check_files_to_dl.asp", QByteArray("one.gif,two.gif,three.gif"));
    m_service->script("tests/gifs/three.gif", QByteArray("GIF89a-three"));
    QStringList counterWhileFetching;
    // The window is declared before the connection so the lambda can capture it by reference; the
    // null check skips any request made while startedWindow is still constructing it.
    std::unique_ptr<Progress_Load> window;
    // The service emits requested for each incoming request, so Label5 is read at the moment each
    // picture is fetched, before its answer arrives.
    connect(m_service.get(), &FakeService::requested, this, [&](const QString &target) {
        if (window && target.startsWith("tests/gifs/"))
            counterWhileFetching << labelText(window.get(), "Label5");
    });
    window = startedWindow();
    QTRY_VERIFY(control<QWidget>(window.get(), "Command2")->isVisible());
    // The counter reads 0, 1 and then 2 out of 2 as the three pictures are fetched, and it stays
    // at 2 out of 2 afterwards.
    QCOMPARE(counterWhileFetching, (QStringList{"0 out of 2", "1 out of 2", "2 out of 2"}));
    QCOMPARE(labelText(window.get(), "Label5"), QStringLiteral("2 out of 2"));
}

QTEST_MAIN(StartupWindowsTest)
#include "tst_startup_windows.moc"
