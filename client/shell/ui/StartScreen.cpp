/*
 * Builds the full-screen hub entry window on a centred stage with a background picture. The stage
 * holds one image button per center from a table, a leave button, and a label showing the service
 * host that opens the products page. A center click records the center in the hub globals. It then
 * builds the MainInfo hub on the first click, or switches the existing hub, and runs it modally.
 */
#include "shell/ui/StartScreen.h"

#include "core/ServiceAddress.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/CenterButton.h"
#include "shell/ui/Leaving.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/StudyLinks.h"
#include "ui/ClickLabel.h"
#include "ui/ImageButtonHost.h"
#include "ui/Palette.h"
#include "ui/PictureBox.h"
#include "ui/Stage.h"
#include "ui/Twips.h"

#include <QUrl>

namespace {

using hub::Center;

// Each entry gives the button's place in twips on the stage, its picture key, its caption and the
// center it opens.
constexpr hub::CenterButton centerButtons[] = {
    {{"VelImgBoutton1", 3240, 3600, 2445, 2355}, "center_info", "Info", Center::Info},
    {{"VelImgBoutton8", 6360, 3600, 2445, 2355}, "center_university", "Question Bank", Center::University},
    {{"VelImgBoutton2", 9480, 3600, 2445, 2355}, "center_test", "Test Center", Center::TestCenter},
    {{"VelImgBoutton3", 1800, 6720, 2445, 2355}, "center_stats", "Statistics", Center::Statistics},
    {{"VelImgBoutton5", 4920, 6720, 2445, 2355}, "center_memory", "Memory Cards", Center::MemoryCards},
    {{"VelImgBoutton6", 8040, 6720, 2445, 2355}, "center_games", "Games", Center::GamesCenter},
    {{"VelImgBoutton7", 11160, 6720, 2445, 2355}, "center_help", "Help", Center::HelpCenter},
};
constexpr twips::Place VelImgBoutton4Place{"VelImgBoutton4", 13350, 1410, 383, 383};
constexpr twips::Place Label1Place{"Label1", 9650, 1800, 4200, 300};

} // namespace

StartScreen::StartScreen(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("StartScreen"));
    setWindowTitle(QStringLiteral("ORAX"));
    setStyleSheet(QStringLiteral("QDialog#StartScreen { background: white; }"));
    createControls();
    // This runs after createControls, so m_stage is set by the time any resize reaches
    // resizeEvent.
    stage::fillScreen(this);
}

// Defined here rather than in the header, so the unique_ptr destroys MainInfo where its type is
// complete.
StartScreen::~StartScreen() = default;

void StartScreen::createControls()
{
    m_stage = stage::create(this, QStringLiteral("img/start_back.jpg"));
    // On the stage, not the window, so the windows opened over this one do
    // not inherit the look of its labels.
    m_stage->setStyleSheet(palette::styleSheet(QStringLiteral("QLabel#Label1 { color: @brand; text-decoration: underline; }")));

    for (const hub::CenterButton &entry : centerButtons) {
        QWidget *button = createKeyedImageButton(m_stage, entry.place, QLatin1String(entry.pictures), entry.caption);
        // The center is copied into the lambda by value, so each button opens its own center.
        const Center center = entry.center;
        connectClick(button, this, [this, center] { openCenter(center); });
    }
    QWidget *leave = createKeyedImageButton(m_stage, VelImgBoutton4Place, QStringLiteral("close"), "Leave");
    // This button only asks the leave question; because reject() does nothing, it is the only way
    // out.
    connectClick(leave, this, [] { confirmLeaving(); });

    Label1 = new ClickLabel(m_stage);
    twips::place(Label1, Label1Place);
    // Only the host part of the base URL is shown, without scheme or path.
    Label1->setText(QUrl(service::baseUrl()).host());
    Label1->setCursor(Qt::PointingHandCursor);
    connect(Label1, &ClickLabel::Click, this, [] { openServicePage(QStringLiteral("products.asp?pid=3")); });
}

void StartScreen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The stage is re-centred on every size change, including the one made by fillScreen.
    stage::centre(m_stage, size());
}

void StartScreen::openCenter(Center center)
{
    // Both globals are set before the hub is built or switched.
    hub::RequestedCenter() = center;
    hub::CurrentCenter() = center;
    // The hub is loaded by the first center button and stays for the rest of the run.
    const bool firstOpening = !m_hub;
    // Only the first click builds the hub. Later clicks reuse the same hub and only turn it to the
    // new center.
    if (firstOpening)
        m_hub = std::make_unique<MainInfo>(this);
    else {
        m_hub->Show_Center_Page(center);
        m_hub->Switch_Center(center);
    }
    const QString item = hub::browserPageItem(center);
    // A center without a browser page item leaves the embedded browser's page as it was.
    if (!item.isEmpty())
        m_hub->navigateBrowser(contentPageAddress(item));
    // Blocks until the hub closes.
    m_hub->exec();
}
