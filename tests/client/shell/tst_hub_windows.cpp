// The hub windows: switching centers, menus, close buttons, settings, links,
// the allowance dial and the leave question, against a scripted service.
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/HubExtensions.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/StartScreen.h"
#include "shell/ui/StudyLinks.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"
#include "support/StudentInput.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

using hub::Center;

namespace {

// Walks every menu array in its declared order and collects the names of the buttons not hidden,
// so comparing against an expected list also checks their order.
QStringList visibleMenuButtons(const MainInfo &hub)
{
    QStringList shown;
    for (const hub::Menu &menu : hub::menuArrays()) {
        for (int index : menu.elements) {
            const QString name = hub::elementName(menu.array, index);
            if (!hub.control(name)->isHidden())
                shown << name;
        }
    }
    return shown;
}

// Collects the close buttons not hidden, in the order hub::closeButtonNames gives them; a correct
// switch leaves exactly one.
QStringList visibleCloseButtons(const MainInfo &hub)
{
    QStringList shown;
    for (const QString &name : hub::closeButtonNames()) {
        if (!hub.control(name)->isHidden())
            shown << name;
    }
    return shown;
}

} // namespace

class HubWindowsTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabsSwitchMenusAndCloseButtons_data();
    void tabsSwitchMenusAndCloseButtons();
    void switchingAwayFromBrowserCenterCoversIt();
    void reswitchingToCurrentCenter();
    void developerButtons_data();
    void developerButtons();
    void buyPageLinks();
    void dialForOwned700Used720();
    void dialFailures_data();
    void dialFailures();
    void menuHandlersArePluggedIn();
    void centersPlaceTheirPageControls();
    void databankFlagIsSetBeforeWindowsOpen_data();
    void databankFlagIsSetBeforeWindowsOpen();
    void leaveQuestion();
    void strayKeysKeepTheHubWindows();

private:
    std::unique_ptr<MainInfo> openHub(Center center);

    QTemporaryDir m_settings;
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<ScriptedUi> m_ui;
};

// Runs once before all tests: standard paths switch to test locations and user-scope native
// settings are redirected into a temporary folder, so values such as Lic/Btn written here stay out
// of the real user's settings.
void HubWindowsTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName("Brightvale");
    QCoreApplication::setApplicationName("ORAX");
    programFolder::setPath(ORAX_PROGRAM_DIR);
}

// Runs before each test: a fresh scripted service with the service base address pointed at it, and
// a default allowance reply so a hub opened on the question bank gets a readable answer.
void HubWindowsTest::init()
{
    m_service = std::make_unique<FakeService>();
    service::setBaseUrl(m_service->baseUrl());
    m_service->script("get_question_status.asp", QByteArray("LEFT:711~~~11"));
    m_ui = std::make_unique<ScriptedUi>();
    // User number 9 is what appears as num=9 in the allowance request checked in
    // dialForOwned700Used720.
    userIdentity() = {9, {}};
    // Cleared so buyPageLinks starts with no page chosen.
    BuyPageUrl().clear();
}

void HubWindowsTest::cleanup()
{
    // Removes the developer setting so a value written by one data row does not carry into the
    // next test.
    QSettings().remove("Lic/Btn");
    m_ui.reset();
}

// Sets both the requested and the current center before the window is built, so it opens directly
// on that center instead of switching to it.
std::unique_ptr<MainInfo> HubWindowsTest::openHub(Center center)
{
    hub::RequestedCenter() = center;
    hub::CurrentCenter() = center;
    auto window = std::make_unique<MainInfo>();
    window->show();
    return window;
}

void HubWindowsTest::tabsSwitchMenusAndCloseButtons_data()
{
    // One row per center: the menu buttons expected visible after switching to it and its single
    // close button; the info and help rows expect no menu.
    QTest::addColumn<Center>("center");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("closeButton");
    QTest::newRow("test center") << Center::TestCenter << QStringList{"Info2(0)", "Info2(1)", "Info2(2)"}
                                 << "Close_Test_Center";
    QTest::newRow("statistics") << Center::Statistics << QStringList{"Info3(1)", "Info3(2)"} << "Close_Stats";
    QTest::newRow("memory") << Center::MemoryCards << QStringList{"Info4(0)", "Info4(1)", "Info4(2)", "Info4(3)"}
                            << "Close_Memory";
    QTest::newRow("games") << Center::GamesCenter << QStringList{"Info5(0)", "Info5(1)", "Info5(2)"} << "Close_Games";
    QTest::newRow("question bank") << Center::University << QStringList{"Info7(0)", "Info7(1)"} << "Close_University";
    QTest::newRow("info") << Center::Info << QStringList{} << "Close_Info";
    QTest::newRow("help") << Center::HelpCenter << QStringList{} << "Close_Help";
}

void HubWindowsTest::tabsSwitchMenusAndCloseButtons()
{
    QFETCH(Center, center);
    QFETCH(QStringList, menu);
    QFETCH(QString, closeButton);
    // Start from the test center so every switch also has a menu to hide.
    auto hubWindow = openHub(Center::TestCenter);
    hubWindow->clickTab(center);
    QCOMPARE(hub::CurrentCenter(), center);
    QCOMPARE(visibleMenuButtons(*hubWindow), menu);
    QCOMPARE(visibleCloseButtons(*hubWindow), QStringList{closeButton});
    QWidget *close = hubWindow->control(closeButton);
    // Every center puts its close button at the same spot: 13350/15 = 890 across and 1530/15 = 102
    // down.
    QCOMPARE(close->pos(), QPoint(13350 / 15, 1530 / 15));
    QVERIFY(hubWindow->isEnabled());
    // Info and help are the browser centers, so the picture and heading are hidden only for them;
    // the study guide link is shown only on the question bank.
    const bool browser = center == Center::Info || center == Center::HelpCenter;
    QCOMPARE(hubWindow->control("Main_Pic")->isHidden(), browser);
    QCOMPARE(hubWindow->control("Head_Txt")->isHidden(), browser);
    QCOMPARE(hubWindow->control("studyguide")->isHidden(), center != Center::University);
    if (!browser) {
        auto *text = static_cast<QLabel *>(hubWindow->control("Head_Txt"));
        // The heading must carry the page text that hub::centerPage gives for the center.
        QCOMPARE(text->text(), hub::centerPage(center).text);
        // The whole text is seen: none of its lines falls below the label.
        QVERIFY2(text->heightForWidth(text->width()) <= text->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(text->heightForWidth(text->width())).arg(text->height())));
    }
}

// Opening on a browser center hides the picture; after switching away the picture is shown again
// while the browser stays unhidden, and neither center makes a service request.
void HubWindowsTest::switchingAwayFromBrowserCenterCoversIt()
{
    auto hubWindow = openHub(Center::Info);
    QWidget *browser = hubWindow->control("WebBrowser1");
    QVERIFY(hubWindow->control("Main_Pic")->isHidden());
    hubWindow->clickTab(Center::GamesCenter);
    QVERIFY(!hubWindow->control("Main_Pic")->isHidden());
    QVERIFY(!browser->isHidden());
    QCOMPARE(m_service->requests().size(), 0);
}

// Clicking the tab of the center already shown must still reset its page: the overwritten heading
// and the frame shown by hand are both undone, and its four menu buttons are visible.
void HubWindowsTest::reswitchingToCurrentCenter()
{
    auto hubWindow = openHub(Center::MemoryCards);
    static_cast<QLabel *>(hubWindow->control("Head_Txt"))->setText("drawn over");
    hubWindow->control("Frame4_1")->show();
    hubWindow->clickTab(Center::MemoryCards);
    QCOMPARE(visibleMenuButtons(*hubWindow).size(), 4);
    QVERIFY(hubWindow->control("Frame4_1")->isHidden());
    QVERIFY(static_cast<QLabel *>(hubWindow->control("Head_Txt"))->text().startsWith("This center contains"));
}

void HubWindowsTest::developerButtons_data()
{
    // A missing setting and any value other than the exact text "1" keep the developer buttons
    // hidden; the "1 " row shows the value is not trimmed.
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("shown");
    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("one") << QVariant("1") << true;
    QTest::newRow("zero") << QVariant("0") << false;
    QTest::newRow("one with space") << QVariant("1 ") << false;
}

void HubWindowsTest::developerButtons()
{
    QFETCH(QVariant, setting);
    QFETCH(bool, shown);
    if (setting.isValid())
        QSettings().setValue("Lic/Btn", setting);
    auto hubWindow = openHub(Center::Statistics);
    // Both developer buttons must follow the setting together.
    QCOMPARE(!hubWindow->control("Command3")->isHidden(), shown);
    QCOMPARE(!hubWindow->control("Command4")->isHidden(), shown);
}

// Each click opens a page through the scripted user interface; the expected list holds one address
// per click, in click order.
void HubWindowsTest::buyPageLinks()
{
    auto hubWindow = openHub(Center::University);
    const QString base = m_service->baseUrl();
    // Nothing set yet: the banner opens the products page.
    click(hubWindow->control("Image6"));
    // The study guide link makes reader.asp the chosen page and opens it, so the banner click that
    // follows opens reader.asp too.
    QTest::mouseClick(hubWindow->control("studyguide"), Qt::LeftButton);
    QCOMPARE(BuyPageUrl(), QStringLiteral("reader.asp"));
    QTest::mouseClick(hubWindow->control("Image6"), Qt::LeftButton);
    // Image8 chooses products.asp?pid=3; Label8 then opens the contact page and Label3 opens the
    // chosen page again.
    QTest::mouseClick(hubWindow->control("Image8"), Qt::LeftButton);
    QCOMPARE(BuyPageUrl(), QStringLiteral("products.asp?pid=3"));
    QTest::mouseClick(hubWindow->control("Label8"), Qt::LeftButton);
    QTest::mouseClick(hubWindow->control("Label3"), Qt::LeftButton);
    QCOMPARE(m_ui->opened, (QStringList{base + "products.asp", base + "reader.asp", base + "reader.asp",
                                        base + "products.asp?pid=3", base + "contact.asp",
                                        base + "products.asp?pid=3"}));
}

// The reply gives 700 owned and 720 used; the hub asks once on opening, with the user number set
// in init.
void HubWindowsTest::dialForOwned700Used720()
{
    m_service->script("get_question_status.asp", QByteArray("LEFT:700~~~720"));
    auto hubWindow = openHub(Center::University);
    QCOMPARE(m_service->requests(), QStringList{"get_question_status.asp?num=9"});
    PageArea *page = hubWindow->pageArea();
    QCOMPARE(page->runTimeLineCount(), 1);
    const QLineF needle = page->runTimeLine(0);
    QCOMPARE(needle.p1(), QPointF(5586, 3700));
    // The far end of the needle has fractional coordinates, so it is compared within 0.1.
    QVERIFY(std::abs(needle.p2().x() - 4369.93) < 0.1);
    QVERIFY(std::abs(needle.p2().y() - 3006.33) < 0.1);
    auto *label = page->findChild<QLabel *>("TempLbl(1)");
    QVERIFY(label);
    // Using more than is owned still shows 0 left, not a negative count.
    QCOMPARE(label->text(), QStringLiteral("0 questions left out of 711"));
    // Integer division puts the label at 4300/15 = 286 (from 286.67) and 4200/15 = 280.
    QCOMPARE(label->pos(), QPoint(4300 / 15, 4200 / 15));

    // The tab shows the allowance twice; the needle is drawn once, anew.
    hubWindow->clickTab(Center::University);
    // One request at opening plus the two made by the tab gives three, yet the page still holds
    // one needle and one label, so earlier ones are replaced, not added.
    QCOMPARE(m_service->requestsFor("get_question_status.asp").size(), 3);
    QCOMPARE(page->runTimeLineCount(), 1);
    QCOMPARE(page->findChildren<QLabel *>("TempLbl(1)").size(), 1);
    // The busy indicator is gone and the window enabled again once the allowance has been shown.
    QVERIFY(hubWindow->control("Loader")->isHidden());
    QVERIFY(hubWindow->isEnabled());

    // The page is blank under a window opened over it, and comes back after.
    bool pageShownUnder = true;
    // The opener runs while its window is up over the hub, so it records whether the page area is
    // visible at that moment, then hides the loader itself.
    hub::registerWindowOpener(hub::HubWindow::Show_Many_Review, [&pageShownUnder](MainInfo &hub) {
        pageShownUnder = hub.pageArea()->isVisible();
        hub.hideLoader();
    });
    click(hubWindow->control("Info7(1)"));
    // Unregistering right after the click keeps this lambda, which refers to a local, from being
    // called by later tests.
    hub::registerWindowOpener(hub::HubWindow::Show_Many_Review, {});
    QVERIFY(!pageShownUnder);
    QVERIFY(page->isVisible());

    // A bank set used questions: the dial says so once its window closes.
    hub::registerWindowOpener(hub::HubWindow::QuestionBankOpenScreen, [this](MainInfo &hub) {
        // Changing the reply while the bank window is open means the allowance asked for after it
        // closes reads 711 owned and 9 used: 711 - 9 = 702 left.
        m_service->script("get_question_status.asp", QByteArray("LEFT:711~~~9"));
        hub.hideLoader();
    });
    click(hubWindow->control("Info7(0)"));
    hub::registerWindowOpener(hub::HubWindow::QuestionBankOpenScreen, {});
    QCOMPARE(page->findChild<QLabel *>("TempLbl(1)")->text(), QStringLiteral("702 questions left out of 711"));
    // Still a single label after the refresh.
    QCOMPARE(page->findChildren<QLabel *>("TempLbl(1)").size(), 1);
}

void HubWindowsTest::dialFailures_data()
{
    // Each row gives the reply, the single message the user must see, and how many times the
    // allowance is asked for.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("asked");
    // EMPTY yields the no-data message and an empty reply the connection message; neither is asked
    // again.
    QTest::newRow("no record") << QByteArray("EMPTY") << "No Data" << 1;
    QTest::newRow("no service") << QByteArray() << "Cannot Connect to the server !" << 1;
    // Asked again up to the retry rule's bound, then told.
    QTest::newRow("unreadable") << QByteArray("LEFT:seven~~~1")
                                << "The server answered in a way this program does not understand. Please try "
                                   "again later."
                                << 3;
}

void HubWindowsTest::dialFailures()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(int, asked);
    m_service->script("get_question_status.asp", reply);
    auto hubWindow = openHub(Center::University);
    QCOMPARE(m_service->requestsFor("get_question_status.asp").size(), asked);
    QCOMPARE(m_ui->texts(), QStringList{message});
    // A failure draws no needle and leaves the window enabled.
    QCOMPARE(hubWindow->pageArea()->runTimeLineCount(), 0);
    QVERIFY(hubWindow->isEnabled());
}

// A registered menu handler receives the index of the clicked button, and a window opener is
// called while the busy indicator is showing.
void HubWindowsTest::menuHandlersArePluggedIn()
{
    QList<int> clicked;
    hub::registerMenuHandler(hub::MenuArray::Info5, [&clicked](MainInfo &, int index) { clicked << index; });
    int opened = 0;
    hub::registerWindowOpener(hub::HubWindow::Show_Many_Review, [&opened](MainInfo &window) {
        ++opened;
        QVERIFY(!window.control("Loader")->isHidden());
        window.hideLoader();
    });
    auto hubWindow = openHub(Center::GamesCenter);
    click(hubWindow->control("Info5(2)"));
    // Info5(2) passes index 2 to the Info5 handler.
    QCOMPARE(clicked, QList<int>{2});

    hubWindow->clickTab(Center::University);
    click(hubWindow->control("Info7(1)"));
    QCOMPARE(opened, 1);
    // The review opener ran once, and the web browser stays hidden on the question bank.
    QVERIFY(hubWindow->control("WebBrowser1")->isHidden());
    // A window this build does not have: the busy indicator does not stay.
    click(hubWindow->control("Info7(0)"));
    QVERIFY(hubWindow->control("Loader")->isHidden());
    // That same click also makes products.asp?pid=1 the chosen buy page.
    QCOMPARE(BuyPageUrl(), QStringLiteral("products.asp?pid=1"));
}

void HubWindowsTest::centersPlaceTheirPageControls()
{
    auto hubWindow = openHub(Center::TestCenter);
    QWidget *standIn = hubWindow->control("Frame2_3");
    auto *frame = new QWidget;
    frame->setObjectName("Frame2_3");
    QVERIFY(hubWindow->placePageControl(frame));
    QCOMPARE(hubWindow->control("Frame2_3"), frame);
    QCOMPARE(frame->parentWidget(), hubWindow->pageArea());
    QVERIFY(!hubWindow->pageArea()->findChildren<QWidget *>().contains(standIn));
    // The page reset and the center switch hide the center's own frame now.
    frame->show();
    hubWindow->Show_Center_Page(Center::TestCenter);
    QVERIFY(frame->isHidden());
    frame->show();
    hubWindow->Switch_Center(Center::GamesCenter);
    QVERIFY(frame->isHidden());

    // Only the page controls have a place; anything else is left alone.
    QWidget stray;
    // Head_Txt is a hub control but not a page control, so it is refused, gets no parent and does
    // not replace the hub's label.
    stray.setObjectName("Head_Txt");
    QVERIFY(!hubWindow->placePageControl(&stray));
    QCOMPARE(stray.parentWidget(), nullptr);
    QVERIFY(hubWindow->control("Head_Txt") != &stray);
}

// Each row names the center, the control to click, the window it opens (stored as an int) and the
// text of the databank flag the opener must see.
void HubWindowsTest::databankFlagIsSetBeforeWindowsOpen_data()
{
    QTest::addColumn<Center>("center");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("flag");
    QTest::newRow("question bank") << Center::University << "Info7(0)" << int(hub::HubWindow::QuestionBankOpenScreen)
                                   << "V";
    QTest::newRow("all questions") << Center::TestCenter << "Command3" << int(hub::HubWindow::Jump) << "";
    QTest::newRow("databank") << Center::TestCenter << "Command4" << int(hub::HubWindow::Jump2) << "1";
}

void HubWindowsTest::databankFlagIsSetBeforeWindowsOpen()
{
    QFETCH(Center, center);
    QFETCH(QString, button);
    QFETCH(int, window);
    QFETCH(QString, flag);
    // Turns the developer buttons on so Command3 and Command4 can be clicked.
    QSettings().setValue("Lic/Btn", "1");
    // Before the click the record holds a value other than the one expected.
    testRunState().DatabankFlag = flag.isEmpty() ? Databank::Bank : Databank::Test;
    QStringList seen;
    // The window column holds an int, so it is cast back to the enum.
    const auto opened = static_cast<hub::HubWindow>(window);
    hub::registerWindowOpener(opened, [&seen](MainInfo &hubWindow) {
        // Records the flag as it is when the window opens, proving the click set it beforehand.
        seen << databankText(testRunState().DatabankFlag);
        hubWindow.hideLoader();
    });
    auto hubWindow = openHub(center);
    QWidget *control = hubWindow->control(button);
    // Push buttons are clicked through QPushButton::click; other controls through the click
    // helper.
    if (auto *push = qobject_cast<QPushButton *>(control))
        push->click();
    else
        click(control);
    // Unregistered so later tests never call this lambda, which refers to a local list.
    hub::registerWindowOpener(opened, {});
    QCOMPARE(seen, QStringList{flag});
}

// The start screen opens maximized with the title ORAX, and its leave button asks before ending
// the program.
void HubWindowsTest::leaveQuestion()
{
    StartScreen screen;
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral("ORAX"));
    QVERIFY(screen.windowState() & Qt::WindowMaximized);

    // The scripted answers are used in order: No for the first click, Yes for the second.
    m_ui->answers = {QMessageBox::No, QMessageBox::Yes};
    QWidget *leave = screen.findChild<QWidget *>("VelImgBoutton4");
    QVERIFY(leave);
    QCOMPARE(leave->accessibleName(), QStringLiteral("Leave"));
    click(leave);
    QCOMPARE(m_ui->texts(), QStringList{"Are you sure you want to leave the Brightvale software?"});
    QCOMPARE(m_ui->messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(m_ui->messages.first().icon, QMessageBox::NoIcon);
    // After No nothing ends and the screen stays shown.
    QVERIFY(m_ui->endCodes.isEmpty());
    QVERIFY(screen.isVisible());

    click(leave);
    // After Yes the program is ended with code 0.
    QCOMPARE(m_ui->endCodes, QList<int>{0});
}

// tryToGetAway is tried on the start screen and then on the hub; both stay visible, and no message
// is shown and nothing ends.
void HubWindowsTest::strayKeysKeepTheHubWindows()
{
    StartScreen screen;
    screen.show();
    tryToGetAway(screen);
    QVERIFY(screen.isVisible());

    auto hubWindow = openHub(Center::TestCenter);
    tryToGetAway(*hubWindow);
    QVERIFY(hubWindow->isVisible());
    QVERIFY(m_ui->messages.isEmpty());
    QVERIFY(m_ui->endCodes.isEmpty());
}

int main(int argc, char *argv[])
{
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    HubWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hub_windows.moc"
