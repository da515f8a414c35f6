#include "app/Composition.h"
#include "core/Product.h"
#include "core/ProgramEnd.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/SingleInstance.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerJournal.h"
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

void runStartScreen()
{
    web::shareServiceSession();
    // Answers a crash or a lost connection kept from the service go first.
    ServiceRequest request;
    resendPending(processJournal(), userIdentity().UserId, service::fetchThrough(request));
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

    composition::plugIntoHub();
    composition::supplyWindows();
    Progress_Load window(runStartScreen);
    window.show();
    return QApplication::exec();
}
