/*
 * Implements MemoryCardView on the hub. It builds the card controls in the hub's page area, keeps
 * them by object name, and forwards their clicks, the hub's memory-card timer ticks and the
 * dialogs' buttons to the MemoryCardRun it owns. The run calls back through the private overrides
 * to show and hide controls, paint pictures from the picture folder, drive the timer and show
 * messages. There is one viewer per hub: it is found as the hub's direct child or created on first
 * use.
 */
#include "cards/ui/MemoryCardViewer.h"

#include "cards/core/CardRules.h"
#include "cards/ui/CardCanvas.h"
#include "cards/ui/MC_Goto_Card.h"
#include "cards/ui/Set_MC_Time.h"
#include "core/ProgramFolder.h"
#include "core/ProgramTimer.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "protocol/SafeFileName.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/TestAlerts.h"
#include "ui/ClickLabel.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Palette.h"

#include <QDir>
#include <QFont>

namespace {

// In the hub's page area: the card area's background, the card canvas in
// its middle, the bar under it.
constexpr twips::Place Tmp_ImgPlace{"Tmp_Img", 952, 60, 10215, 6735};
constexpr twips::Place Tmp_Img2Place{"Tmp_Img2", 3060, 480, 6000, 5900};
constexpr twips::Place Frame4_1Place{"Frame4_1", 952, 6855, 10215, 750};

// On the canvas, over the free band at the top of every card picture.
constexpr twips::Place Tmp_Txt2Place{"Tmp_Txt2", 150, 90, 4500, 450};
constexpr twips::Place MC_FlipPlace{"MC_Flip", 5010, 90, 900, 390};

// In Frame4_1. The card show's stop sits where its start does.
constexpr twips::Place MC_BackPlace{"MC_Back", 240, 150, 1200, 450};
constexpr twips::Place MC_NextPlace{"MC_Next", 1560, 150, 1200, 450};
constexpr twips::Place VelImgBoutton13Place{"VelImgBoutton13", 3000, 150, 2100, 450};
constexpr twips::Place stop_mc_showPlace{"stop_mc_show", 3000, 150, 2100, 450};
constexpr twips::Place VelImgBoutton14Place{"VelImgBoutton14", 5340, 150, 2100, 450};
constexpr twips::Place MC_GOTOPlace{"MC_GOTO", 7680, 150, 660, 450};

// Gives the name each control is stored under in m_controls; showControl ignores a name with no
// stored widget.
const char *controlName(CardControl control)
{
    switch (control) {
    case CardControl::Tmp_Img:
        return "Tmp_Img";
    case CardControl::Tmp_Img2:
        return "Tmp_Img2";
    case CardControl::Frame4_1:
        return "Frame4_1";
    case CardControl::MC_Back:
        return "MC_Back";
    case CardControl::MC_Next:
        return "MC_Next";
    case CardControl::MC_Flip:
        return "MC_Flip";
    case CardControl::VelImgBoutton13:
        return "VelImgBoutton13";
    case CardControl::stop_mc_show:
        return "stop_mc_show";
    case CardControl::VelImgBoutton14:
        return "VelImgBoutton14";
    case CardControl::MC_GOTO:
        return "MC_GOTO";
    }
    return "";
}

// A picture that acts as a button: the rest picture of an interface button.
ClickLabel *pictureButton(QWidget *parent, const twips::Place &place, const QString &pictureKey, const QString &caption)
{
    // Unlike the keyed image buttons, these are labels that show only the up picture and report
    // clicks through ClickLabel::Click.
    auto *button = controls::make<ClickLabel>(parent, place);
    showPicture(button, programFolder::file(QStringLiteral("img/btn/%1_up.gif").arg(pictureKey)), caption);
    button->setAccessibleName(caption);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MemoryCardViewer &MemoryCardViewer::of(MainInfo &hub)
{
    // The constructor parents the viewer to the hub, so the hub deletes it and later calls find
    // the same one.
    if (auto *existing = hub.findChild<MemoryCardViewer *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new MemoryCardViewer(hub);
}

MemoryCardViewer::MemoryCardViewer(MainInfo &hub)
    : QObject(&hub)
    , m_hub(hub)
    , m_run(*this, service::fetchThrough(m_request), userIdentity())
{
    setObjectName(QStringLiteral("MemoryCardViewer"));
    MC_Timer = hub.memoryCardsTimer();
    // The timer belongs to the hub; every tick goes to the run.
    connect(MC_Timer, &ProgramTimer::Timer, this, [this] { m_run.MC_Timer_Timer(); });
    createControls();
}

void MemoryCardViewer::addControl(QWidget *control)
{
    // Keyed by objectName, which is how showControl and control() find it; a second control with
    // the same name replaces the first.
    m_controls.insert(control->objectName(), control);
}

void MemoryCardViewer::createControls()
{
    PageArea *page = m_hub.pageArea();
    Tmp_Img = controls::make<QLabel>(page, Tmp_ImgPlace);
    Tmp_Img3 = new QLabel(page);
    Tmp_Img3->setObjectName(QStringLiteral("Tmp_Img3"));
    Tmp_Img2 = new CardCanvas(page);
    twips::place(Tmp_Img2, Tmp_Img2Place);
    auto *Frame4_1 = controls::make<QWidget>(page, Frame4_1Place);
    // Needed for a plain QWidget to paint a style-sheet background.
    Frame4_1->setAttribute(Qt::WA_StyledBackground);

    Tmp_Txt2 = controls::make<QLabel>(page, Tmp_Txt2Place);
    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    Tmp_Txt2->setFont(titleFont);
    Tmp_Txt2->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(palette::cardTitle.name()));
    QWidget *MC_Flip = createKeyedImageButton(page, MC_FlipPlace, QStringLiteral("card_flip"), "Flip");
    connectClick(MC_Flip, this, [this] { m_run.MC_Flip_Click(); });

    // The hub hides these with the rest of the page on every reset; the title
    // and Flip then go onto the canvas they belong to.
    for (QWidget *control : {static_cast<QWidget *>(Tmp_Img), static_cast<QWidget *>(Tmp_Img2),
                             static_cast<QWidget *>(Tmp_Img3), Frame4_1, static_cast<QWidget *>(Tmp_Txt2), MC_Flip}) {
        m_hub.placePageControl(control);
        addControl(control);
    }
    // Moved onto the canvas after the page has taken them, and placed again because their places
    // are given relative to the canvas.
    Tmp_Txt2->setParent(Tmp_Img2);
    MC_Flip->setParent(Tmp_Img2);
    twips::place(Tmp_Txt2, Tmp_Txt2Place);
    twips::place(MC_Flip, MC_FlipPlace);

    QWidget *MC_Back = createKeyedImageButton(Frame4_1, MC_BackPlace, QStringLiteral("card_back"), "Back");
    connectClick(MC_Back, this, [this] { m_run.MC_Back_Click(); });
    QWidget *MC_Next = createKeyedImageButton(Frame4_1, MC_NextPlace, QStringLiteral("card_next"), "Next");
    connectClick(MC_Next, this, [this] { m_run.MC_Next_Click(); });
    QWidget *start = createKeyedImageButton(Frame4_1, VelImgBoutton13Place, QStringLiteral("card_show_start"),
                                            "Start card show");
    connectClick(start, this, [this] { m_run.VelImgBoutton13_Click(); });
    ClickLabel *stop = pictureButton(Frame4_1, stop_mc_showPlace, QStringLiteral("card_show_stop"),
                                     QStringLiteral("Stop card show"));
    connect(stop, &ClickLabel::Click, this, [this] { m_run.stop_mc_show_Click(); });
    // Stop and Add start hidden; the run shows them when they apply.
    stop->hide();
    QWidget *add = createKeyedImageButton(Frame4_1, VelImgBoutton14Place, QStringLiteral("card_add"), "Add to my cards");
    connectClick(add, this, [this] { m_run.VelImgBoutton14_Click(); });
    add->hide();
    ClickLabel *go = pictureButton(Frame4_1, MC_GOTOPlace, QStringLiteral("card_go"), QStringLiteral("Go"));
    connect(go, &ClickLabel::Click, this, [this] { m_run.MC_GOTO_Click(); });
    for (QWidget *control : {MC_Back, MC_Next, start, static_cast<QWidget *>(stop), add, static_cast<QWidget *>(go)})
        addControl(control);
}

void MemoryCardViewer::setHubEnabled(bool enabled)
{
    m_hub.setEnabled(enabled);
}

void MemoryCardViewer::setLoaderShown(bool shown)
{
    if (shown)
        m_hub.showLoader();
    else
        m_hub.hideLoader();
}

void MemoryCardViewer::showControl(CardControl control, bool visible)
{
    if (QWidget *widget = m_controls.value(QLatin1String(controlName(control))))
        widget->setVisible(visible);
}

void MemoryCardViewer::showCenterPage()
{
    m_hub.Show_Center_Page(hub::RequestedCenter());
}

void MemoryCardViewer::showCardBackground()
{
    showPicture(Tmp_Img, programFolder::file(QStringLiteral("img/4.gif")), {});
    // The center's page text and picture lie under the card area and would
    // show beside it (the picture's "c²" at its right edge); the next page
    // reset shows them again.
    if (QWidget *pageText = m_hub.control(hub::HubControl::Head_Txt))
        pageText->hide();
    m_hub.pageArea()->showPagePicture({});
}

void MemoryCardViewer::paintCard(const QString &pictureName)
{
    // Only a plain file name is looked up: a name from the service never
    // reaches outside the picture folder.
    QPixmap picture;
    const QString folder = programFolder::pictureFolder();
    // A name that is not a plain file name, or no picture folder, leaves the pixmap null, and the
    // canvas then shows the missing notice.
    if (protocol::isPlainFileName(pictureName) && !folder.isEmpty())
        picture.load(QDir(folder).filePath(pictureName));
    Tmp_Img3->setPixmap(picture);
    // Tmp_Img3 is resized to the picture, or to an empty pixmap when none loaded.
    Tmp_Img3->adjustSize();
    if (picture.isNull())
        Tmp_Img2->showMissing(cards::missingCardPictureText(pictureName));
    else
        Tmp_Img2->showCard(picture);
}

void MemoryCardViewer::setCardTitle(const QString &title)
{
    Tmp_Txt2->setText(title);
    Tmp_Txt2->show(); // a page reset hides it with the rest of the page
}

void MemoryCardViewer::startShowTimer(int milliseconds)
{
    MC_Timer->setInterval(milliseconds);
    MC_Timer->setEnabled(true);
}

void MemoryCardViewer::stopShowTimer()
{
    MC_Timer->setEnabled(false);
}

bool MemoryCardViewer::showTimerRunning() const
{
    // Running means enabled, so stopShowTimer alone is what the run sees as the end of a show.
    return MC_Timer->isEnabled();
}

void MemoryCardViewer::reportProblem(const QString &text)
{
    showMessage(text, QMessageBox::Critical);
}

void MemoryCardViewer::showAlert(const QString &text)
{
    // The alert window reads its text from the shared test-run state, so the text is set before
    // the window opens.
    testRunState().AlertMessage = text;
    showTestAlert(TestAlert::Message, &m_hub);
}

void MemoryCardViewer::openShowTimeDialog()
{
    // exec blocks until the dialog closes; VelImgBoutton13_Click checks the timer right after this
    // returns.
    Set_MC_Time dialog(&m_hub, m_run);
    dialog.exec();
}

void MemoryCardViewer::openGoToCardDialog()
{
    MC_Goto_Card dialog(&m_hub, m_run);
    dialog.exec();
}
