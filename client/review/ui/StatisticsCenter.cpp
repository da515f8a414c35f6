/*
 * Builds the statistics center's two frames in the hub's page area and acts as the view of
 * StatisticsCenterRun. The run decides what happens, and these methods show a frame, fill both
 * lists, read List4's choice and open windows. of() creates one center per hub and finds it again
 * later as the hub's direct child. The report window opens through a replaceable opener. That
 * opener is held in one static shared by every center and by openReportOver.
 */
#include "review/ui/StatisticsCenter.h"

#include "core/TestRunState.h"
#include "review/ui/ReviewLaunchers.h"
#include "review/ui/Show_Progress.h"
#include "review/ui/Show_Review.h"
#include "shell/ui/HubExtensions.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/PageArea.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Palette.h"

#include <QListWidget>

namespace {

// Both frames take the same place in the hub's page area, the list above
// its Begin button.
constexpr twips::Place Frame1Place{"Frame1", 360, 360, 8100, 3840};
constexpr twips::Place Frame2Place{"Frame2", 360, 360, 8100, 3840};
// Each list sits at the top left of its frame. Its height of 3240 leaves room for the buttons at
// 3360, 120 lower.
constexpr twips::Place List3Place{"List3", 0, 0, 6600, 3240};
constexpr twips::Place List4Place{"List4", 0, 0, 6600, 3240};
constexpr twips::Place Show_Recview_WinPlace{"Show_Recview_Win", 0, 3360, 1800, 450};
// The statistics Begin takes the same spot as the review Begin in the other frame. The progress
// button starts at 1980, which is the 1800 width plus 180.
constexpr twips::Place ShowStatBtnPlace{"ShowStatBtn", 0, 3360, 1800, 450};
constexpr twips::Place ShowProgressBtnPlace{"ShowProgressBtn", 1980, 3360, 1800, 450};

void openShowReview(QWidget *hub)
{
    Show_Review::open(hub);
}

// A function-local static, set to the Show_Review opener on first call. setReportOpener replaces
// it in place, so every later openReport and openReportOver uses the new one.
StatisticsCenter::WindowOpener &reportOpener()
{
    static StatisticsCenter::WindowOpener opener = openShowReview;
    return opener;
}

} // namespace

// Only the hub's direct children are searched. The new center's constructor parents it to the hub,
// so the next call finds it and the hub owns it.
StatisticsCenter &StatisticsCenter::of(MainInfo &hub)
{
    if (auto *existing = hub.findChild<StatisticsCenter *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new StatisticsCenter(hub);
}

// m_request is declared before m_run, so it exists before the run that fetches through it is
// built. Keep that order in the header.
StatisticsCenter::StatisticsCenter(MainInfo &hub)
    : QObject(&hub)
    , m_hub(hub)
    , m_run(*this, service::fetchThrough(m_request), testRunState())
{
    setObjectName(QStringLiteral("StatisticsCenter"));
    createControls();
}

// For example, installing a test opener returns the Show_Review opener. Passing that back, or an
// empty function, puts it back.
StatisticsCenter::WindowOpener StatisticsCenter::setReportOpener(WindowOpener opener)
{
    WindowOpener previous = std::move(reportOpener());
    reportOpener() = opener ? std::move(opener) : WindowOpener(openShowReview);
    return previous;
}

void StatisticsCenter::openReportOver(QWidget *hub)
{
    // Unlike openReport, this puts no page cover over the hub.
    reportOpener()(hub);
}

void StatisticsCenter::createControls()
{
    PageArea *page = m_hub.pageArea();
    const QString listLook = palette::styleSheet(
        QStringLiteral("QListWidget { background: white; border: 1px solid @edge; color: @ink; font-size: 10pt; }"));

    Frame1 = controls::make<QWidget>(page, Frame1Place);
    Frame1->setStyleSheet(listLook);
    List3 = controls::make<QListWidget>(Frame1, List3Place);
    QWidget *Show_Recview_Win = createKeyedImageButton(Frame1, Show_Recview_WinPlace, QStringLiteral("begin"), "Begin");
    connectClick(Show_Recview_Win, this, [this] { Show_Recview_Win_Click(); });

    Frame2 = controls::make<QWidget>(page, Frame2Place);
    Frame2->setStyleSheet(listLook);
    List4 = controls::make<QListWidget>(Frame2, List4Place);
    // Only List4 allows several selected rows, and List4SelectedCount reports how many.
    List4->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QWidget *ShowStatBtn = createKeyedImageButton(Frame2, ShowStatBtnPlace, QStringLiteral("begin"), "Begin");
    connectClick(ShowStatBtn, this, [this] { ShowStatBtn_Click(); });
    // The bytes are kept in a named local so the pointer from constData stays valid during the
    // call.
    const QByteArray progressCaption = ScoreProgressRun::openerCaption().toUtf8();
    QWidget *ShowProgressBtn =
        createKeyedImageButton(Frame2, ShowProgressBtnPlace, QStringLiteral("progress"), progressCaption.constData());
    connectClick(ShowProgressBtn, this, [this] { ShowProgressBtn_Click(); });

    // The hub hides them with the rest of the page on every reset.
    m_hub.placePageControl(Frame1);
    m_hub.placePageControl(Frame2);
}

QWidget *StatisticsCenter::control(const QString &name) const
{
    // Each frame's own name is checked before its descendants are searched, Frame1 first, so the
    // first match wins. An unknown name gives nullptr.
    for (QWidget *frame : {Frame1, Frame2}) {
        if (frame->objectName() == name)
            return frame;
        if (auto *found = frame->findChild<QWidget *>(name))
            return found;
    }
    return nullptr;
}

void StatisticsCenter::Show_Recview_Win_Click()
{
    const QListWidgetItem *current = List3->currentItem();
    // With no current row, the review starts with an empty test name.
    ReviewLaunchers::of(m_hub).Begin_Review(current ? current->text() : QString(),
                                            windows::Window::TestArea, false);
}

void StatisticsCenter::setHubEnabled(bool enabled)
{
    m_hub.setEnabled(enabled);
}

void StatisticsCenter::setLoaderShown(bool shown)
{
    if (shown)
        m_hub.showLoader();
    else
        m_hub.hideLoader();
}

void StatisticsCenter::hideBrowser()
{
    if (QWidget *browser = m_hub.control(hub::HubControl::WebBrowser1))
        browser->hide();
}

void StatisticsCenter::showFrame(StatisticsFrame frame)
{
    // At most one frame is visible. A value naming neither frame hides both.
    Frame1->setVisible(frame == StatisticsFrame::Frame1);
    Frame2->setVisible(frame == StatisticsFrame::Frame2);
}

void StatisticsCenter::showHeadText(const QString &text)
{
    m_hub.showPageText(text);
}

QStringList StatisticsCenter::loadDoneTests(const QString &kind)
{
    const hub::DoneTests *doneTests = hub::doneTests();
    // With no registered loader, this returns an empty list instead of calling through null.
    return doneTests ? (*doneTests)(m_hub, kind) : QStringList();
}

void StatisticsCenter::fillLists(const QStringList &items)
{
    for (QListWidget *list : {List3, List4}) {
        // Clearing first keeps repeated fills from piling up duplicates. Both lists always hold
        // the same items.
        list->clear();
        list->addItems(items);
    }
}

QString StatisticsCenter::List4Text() const
{
    const QListWidgetItem *current = List4->currentItem();
    return current ? current->text() : QString();
}

int StatisticsCenter::List4SelectedCount() const
{
    return int(List4->selectedItems().size());
}

void StatisticsCenter::reportProblem(const QString &text)
{
    showMessage(text, QMessageBox::Critical);
}

void StatisticsCenter::openReport()
{
    // The cover lasts until the installed opener returns.
    const MainInfo::PageCover cover(m_hub);
    reportOpener()(&m_hub);
}

void StatisticsCenter::openBankReview()
{
    const MainInfo::PageCover cover(m_hub);
    // Without a registered opener nothing opens, but the cover is still put up and taken down.
    if (const hub::WindowOpener *opener = hub::windowOpener(hub::HubWindow::Show_Many_Review))
        (*opener)(m_hub);
}

void StatisticsCenter::openProgress()
{
    const MainInfo::PageCover cover(m_hub);
    // This goes straight to Show_Progress, not through the replaceable opener.
    Show_Progress::open(&m_hub);
}
