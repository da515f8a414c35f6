#include "bank/ui/QuestionBankOpenScreen.h"
#include "cards/core/MemoryCardRun.h"
#include "cards/ui/MemoryCardViewer.h"
#include "core/Product.h"
#include "core/ProgramEnd.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/SingleInstance.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerJournal.h"
#include "exam/ui/Show_AWA.h"
#include "exam/ui/TestArea.h"
#include "exam/ui/TestCenter.h"
#include "games/ui/Comparions.h"
#include "games/ui/Matchup.h"
#include "games/ui/MemoryGame.h"
#include "review/ui/Jump.h"
#include "review/ui/ReviewLaunchers.h"
#include "review/ui/Show_Many_Review.h"
#include "review/ui/Show_Exp_Win.h"
#include "review/ui/StatisticsCenter.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/HubExtensions.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/Progress_Load.h"
#include "shell/ui/StartScreen.h"
#include "ui/Accessibility.h"
#include "ui/WebSession.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#include <unistd.h>

namespace {

// The service base URL from the command line, else the environment, else
// the default; nothing when it is not an http or https address.
std::optional<QString> configuredServiceUrl(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    return service::normalizeBaseUrl(
        service::chooseBaseUrl(parser.value(option), qEnvironmentVariable("ORAX_SERVICE_URL")));
}

// The centers and windows the hub opens, each plugged in where the hub
// offers it a place.
void plugIntoHub()
{
    hub::registerMenuHandler(hub::MenuArray::Info2, [](MainInfo &hub, int index) {
        ReviewLaunchers::of(hub);
        TestCenter::of(hub).Open_Test_List(index);
    });
    TestCenter::setEssayPracticeOpener([](QWidget *hub) {
        testRunState().EssayPracticeEnded = false;
        Show_AWA practice(hub);
        practice.exec();
    });
    // The review-start timer runs once as the hub loads, and again after
    // "Review Test" at the end of a test, which also opens the report of
    // the test just taken.
    hub::registerHubLoaded([](MainInfo &hub) { ReviewLaunchers::of(hub).startReviewClock(); });
    TestCenter::setReviewAfterTest([](MainInfo &hub) {
        ReviewLaunchers::of(hub).startReviewClock();
        StatisticsCenter::openReportOver(&hub);
    });
    hub::registerMenuHandler(hub::MenuArray::Info3,
                             [](MainInfo &hub, int index) { StatisticsCenter::of(hub).Info3_Click(index); });
    hub::registerWindowOpener(hub::HubWindow::QuestionBankOpenScreen, QuestionBankOpenScreen::open);
    hub::registerMenuHandler(hub::MenuArray::Info4,
                             [](MainInfo &hub, int index) { MemoryCardViewer::of(hub).Info4_Click(index); });
    // Opening the center starts the cards again from the first one.
    hub::registerCenterOpened(hub::MemoryCards, [](MainInfo &) { CardNumber() = 0; });
    hub::registerWindowOpener(hub::HubWindow::Show_Many_Review, Show_Many_Review::open);
    hub::registerWindowOpener(hub::HubWindow::Jump,
                              [](MainInfo &hub) { Jump::open(review::JumpList::Questions, hub); });
    hub::registerWindowOpener(hub::HubWindow::Jump2,
                              [](MainInfo &hub) { Jump::open(review::JumpList::Databank, hub); });
    // The games center's menu: each game is a window modal over the hub.
    hub::registerMenuHandler(hub::MenuArray::Info5, [](MainInfo &hub, int index) {
        switch (index) {
        case 0:
            Comparions::open(&hub);
            break;
        case 1:
            Matchup::open(&hub);
            break;
        case 2:
            MemoryGame::open(&hub);
            break;
        }
    });
    TestArea::setExplanationOpener([](QWidget *testWindow) {
        Show_Exp_Win window(testWindow);
        window.exec();
    });
}

void runStartScreen()
{
    web::shareServiceSession();
    // Answers a crash or a lost connection kept from the service go first.
    ServiceRequest request;
    resendPending(processJournal(), userIdentity().UserId,
                  [&request](const QString &path) { return request.OpenURL(path); });
    StartScreen screen;
    screen.exec();
}

// The web views' sandbox cannot run for the superuser and the views would
// abort the program; a normal user keeps it.
void allowWebViewsForSuperuser()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fprintf(stderr, "orax: running as root, so the embedded web views run without their sandbox\n");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    allowWebViewsForSuperuser();
    // The embedded web views need a shared graphics context from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(product::settingsOrganisation());
    QApplication::setApplicationName(product::settingsApplication());
    QApplication::setApplicationDisplayName(product::applicationTitle());
    // The installed menu entry's name, so the desktop shows its icon on the windows.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORAX_DESKTOP_ID));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(ORAX_VERSION_MAJOR).arg(ORAX_VERSION_MINOR).arg(ORAX_VERSION_PATCH));
    // Every window gets names for screen readers and a reading-order Tab chain.
    accessibility::prepareEveryWindow();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ORAX preparation client"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption serviceUrl(
        QStringLiteral("service-url"),
        QStringLiteral("Base address of the exam service (default: $ORAX_SERVICE_URL, else %1).")
            .arg(QString::fromLatin1(service::defaultBaseUrl)),
        QStringLiteral("URL"));
    parser.addOption(serviceUrl);
    parser.process(app);

    const std::optional<QString> url = configuredServiceUrl(parser, serviceUrl);
    if (!url) {
        std::fprintf(stderr, "orax: the service address must be an absolute http or https URL\n");
        return 2;
    }
    service::setBaseUrl(*url);

    SingleInstance instance;
    if (!instance.acquire())
        return 0;
    onProgramEnd([&instance] { instance.release(); });

    plugIntoHub();
    Progress_Load window(runStartScreen);
    window.show();
    return QApplication::exec();
}
