/*
 * Builds the full-screen start window: a centred stage with one image button per center, a leave
 * button, and a link label showing the service host. Each center button stores its key as both the
 * requested and the current center, then opens the hub. The hub window is made on the first click;
 * on later clicks the same hub is switched to the new center. resizeEvent recentres the stage
 * whenever the window size changes.
 */
#include "StartScreen.h"

#include "ClickLabel.h"
#include "HubCenters.h"
#include "ImageButtonHost.h"
#include "Stage.h"
#include "Leaving.h"
#include "MainInfo.h"
#include "ServiceAddress.h"
#include "StudyLinks.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {

// Two rows of buttons: the first three at y 3600 and the other four at y 6720, each 2445 by 2355
// twips.
constexpr stage::CenterButton centerButtons[] = {
    {{"VelImgBoutton1", 3240, 3600, 2445, 2355}, "center_info", "Info", "Info"},
    {{"VelImgBoutton8", 6360, 3600, 2445, 2355}, "center_university", "Question Bank", "University"},
    {{"VelImgBoutton2", 9480, 3600, 2445, 2355}, "center_test", "Test Center", "TestCenter"},
    {{"VelImgBoutton3", 1800, 6720, 2445, 2355}, "center_stats", "Statistics", "Statistics"},
    {{"VelImgBoutton5", 4920, 6720, 2445, 2355}, "center_memory", "Memory Cards", "MemoryCards"},
    {{"VelImgBoutton6", 8040, 6720, 2445, 2355}, "center_games", "Games", "GamesCenter"},
    {{"VelImgBoutton7", 11160, 6720, 2445, 2355}, "center_help", "Help", "HelpCenter"},
};
// The leave mark near the top right, a square of 383 twips.
constexpr twips::Place VelImgBoutton4Place{"VelImgBoutton4", 13350, 1410, 383, 383};
constexpr twips::Place Label1Place{"Label1", 9650, 1800, 4200, 300};

} // namespace

StartScreen::StartScreen(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("StartScreen"));
    setWindowTitle(QStringLiteral("ORAX"));
    // The selectors depend on the object names set here and in createControls.
    setStyleSheet(QStringLiteral("QDialog#StartScreen { background: white; }"
                                 "QLabel#Label1 { color: #1d5fa8; text-decoration: underline; }"));
    createControls();
    // Without a window manager the maximised state is only a wish, so the
    // window also takes the whole screen itself.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

StartScreen::~StartScreen() = default;

void StartScreen::createControls()
{
    m_stage = stage::create(this, QStringLiteral("img/start_back.jpg"));

    // center is captured by value, so each button keeps its own key after the loop ends.
    for (const stage::CenterButton &entry : centerButtons) {
        QWidget *button = stage::imageButton(m_stage, entry.place, QLatin1String(entry.pictures), entry.caption);
        const QString center = QString::fromLatin1(entry.center);
        connectClick(button, this, [this, center] { openCenter(center); });
    }
    QWidget *leave = stage::imageButton(m_stage, VelImgBoutton4Place, QStringLiteral("close"), "Leave");
    connectClick(leave, this, [] { confirmLeaving(); });

    Label1 = new ClickLabel(m_stage);
    twips::place(Label1, Label1Place);
    // Shows only the host part of the service address.
    Label1->setText(QUrl(service::baseUrl()).host());
    Label1->setCursor(Qt::PointingHandCursor);
    // The page address is relative, joined to the service base by openServicePage.
    connect(Label1, &ClickLabel::Click, this, [] { openServicePage(QStringLiteral("products.asp?pid=3")); });
}

void StartScreen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The base class handles the event first, then the stage is recentred on the new size.
    stage::centre(m_stage, size());
}

void StartScreen::openCenter(const QString &key)
{
    // Both global keys are set before MainInfo is constructed or switched.
    hub::RequestedCenter() = key;
    hub::CurrentCenter() = key;
    // The hub is loaded by the first center button and stays for the rest of the run.
    const bool firstOpening = !m_hub;
    if (firstOpening)
        m_hub = std::make_unique<MainInfo>(this);
    else {
        // An existing hub first shows the new center's page, then switches to that center.
        m_hub->Show_Center_Page(key);
        m_hub->Switch_Center(key);
    }
    // Only centers with a non-empty browser page item send the hub's browser to their content
    // page.
    const QString item = hub::browserPageItem(key);
    if (!item.isEmpty())
        m_hub->navigateBrowser(contentPageAddress(item));
    // exec runs the hub modally, so this call returns only when the hub closes. m_hub is kept for
    // the next click.
    m_hub->exec();
}
