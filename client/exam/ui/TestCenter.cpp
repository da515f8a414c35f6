/*
 * Builds the test center's controls on the hub's page and acts as the view that the run object
 * `m_run` drives, so the run logic stays out of the widgets. There is one TestCenter per hub: `of`
 * finds it or creates it, and it is parented to the hub. Each widget is stored in `m_controls`
 * under its object name, and `control` resolves a `CenterControl` through that table. The
 * exceptions are the banner and the page picture, which come from the hub. Begin clicks go to
 * `m_run`. `showEndOfTest` shows the end-of-test window and then calls the review starter saved by
 * `setReviewAfterTest`.
 */
#include "exam/ui/TestCenter.h"

#include "core/ProgramFolder.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/RunResume.h"
#include "exam/ui/Show_Alert3.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/StudyLinks.h"
#include "shell/ui/WindowOpeners.h"
#include "ui/ClickLabel.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Palette.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace {

// In the hub's page area: the lists on the left, the notice on the right
// over the page picture's drawing, the page text below.
constexpr twips::Place Frame2_3Place{"Frame2_3", 360, 360, 8100, 3840};
// Page coordinates, not frame ones. Start_Test sits at frame 0, 3360, which is page 360, 3720, so
// this button lands exactly where Start_Test is. It is made after the frame, so it is stacked
// above it.
constexpr twips::Place Start_AWA_TestPlace{"Start_AWA_Test", 360, 3720, 1800, 450};
constexpr twips::Place NoticeFramePlace{"NoticeFrame", 8610, 120, 3240, 3840};

// In Frame2_3: the tests to take on the left, the finished ones on the right,
// each with its header picture above and its Begin button below.
constexpr twips::Place Image1Place{"Image1", 0, 0, 3900, 390};
constexpr twips::Place List1Place{"List1", 0, 450, 3900, 2760};
constexpr twips::Place Start_TestPlace{"Start_Test", 0, 3360, 1800, 450};
constexpr twips::Place Image2Place{"Image2", 4200, 0, 3900, 390};
constexpr twips::Place List2Place{"List2", 4200, 450, 3900, 2760};
// The three review starters share one place; the kind shows one of them.
constexpr const char *reviewStarters[] = {"Start_Review", "Start_AWA_Review", "Start_Diag_Review"};
constexpr int reviewStarterLeft = 4200;
constexpr int reviewStarterTop = 3360;
constexpr int beginWidth = 1800;
constexpr int beginHeight = 450;

// In NoticeFrame, under its caption.
constexpr twips::Place NoticeTextPlace{"NoticeText", 180, 420, 2880, 3240};

const char *const noticeText = "You currently have no exams in this category. Click on the \"Buy Online Now\" Button "
                               "above to purchase more tests.";

// A function-local static, so every TestCenter shares one starter. It is built empty on first use,
// which means it can be set before any hub exists.
TestCenter::ReviewStarter &reviewAfterTest()
{
    static TestCenter::ReviewStarter starter;
    return starter;
}

// These names must match the `Place` names used in `createControls`, because the table is keyed by
// object name. An unlisted value gives an empty name, and the lookup for an empty name yields
// null.
QString controlName(CenterControl control)
{
    switch (control) {
    case CenterControl::Frame2_3:
        return QStringLiteral("Frame2_3");
    case CenterControl::List1:
        return QStringLiteral("List1");
    case CenterControl::Image1:
        return QStringLiteral("Image1");
    case CenterControl::List2:
        return QStringLiteral("List2");
    case CenterControl::Image2:
        return QStringLiteral("Image2");
    case CenterControl::Start_Test:
        return QStringLiteral("Start_Test");
    case CenterControl::Start_AWA_Test:
        return QStringLiteral("Start_AWA_Test");
    case CenterControl::Start_Review:
        return QStringLiteral("Start_Review");
    case CenterControl::Start_AWA_Review:
        return QStringLiteral("Start_AWA_Review");
    case CenterControl::Start_Diag_Review:
        return QStringLiteral("Start_Diag_Review");
    case CenterControl::NoticeFrame:
        return QStringLiteral("NoticeFrame");
    case CenterControl::Buy_Banner:
        return QStringLiteral("Buy_Banner");
    case CenterControl::Main_Pic:
        return QStringLiteral("Main_Pic");
    }
    return {};
}

} // namespace

TestCenter &TestCenter::of(MainInfo &hub)
{
    // Any direct TestCenter child matches, since no name is given. Repeated calls return the same
    // object, not a new one.
    if (auto *existing = hub.findChild<TestCenter *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    // The hub is the QObject parent and deletes it, so the caller must not.
    return *new TestCenter(hub);
}

TestCenter::TestCenter(MainInfo &hub)
    : QObject(&hub)
    , m_hub(hub)
    , m_run(*this, service::fetchThrough(m_request), testRunState(), userIdentity())
{
    setObjectName(QStringLiteral("TestCenter"));
    createControls();
    m_run.attachJournal(processJournal());
}

void TestCenter::setReviewAfterTest(ReviewStarter starter)
{
    reviewAfterTest() = std::move(starter);
}

void TestCenter::createControls()
{
    PageArea *page = m_hub.pageArea();
    // Created with the name from its `Place`. The style sheet on the frame also reaches both lists
    // inside it.
    auto *frame = controls::make<QWidget>(page, Frame2_3Place);
    frame->setStyleSheet(palette::styleSheet(QStringLiteral(
        "QListWidget { background: white; border: 1px solid @edge; color: @ink; font-size: 10pt; }")));
    m_controls.insert(frame->objectName(), frame);

    auto *Image1 = controls::make<QLabel>(frame, Image1Place);
    showPicture(Image1, programFolder::file(QStringLiteral("img/list_new_tests.gif")), QStringLiteral("New tests"));
    List1 = controls::make<QListWidget>(frame, List1Place);
    auto *Image2 = controls::make<QLabel>(frame, Image2Place);
    showPicture(Image2, programFolder::file(QStringLiteral("img/list_done_tests.gif")), QStringLiteral("Done tests"));
    List2 = controls::make<QListWidget>(frame, List2Place);
    // The casts give the initializer list one element type.
    for (QWidget *control : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(List1),
                             static_cast<QWidget *>(Image2), static_cast<QWidget *>(List2)})
        m_controls.insert(control->objectName(), control);

    QWidget *Start_Test = createKeyedImageButton(frame, Start_TestPlace, QStringLiteral("begin"), "Begin");
    m_controls.insert(Start_Test->objectName(), Start_Test);
    connectClick(Start_Test, this, [this] { m_run.Start_Test_Click(); });
    // The review starters' clicks are the review center's; it finds them by name.
    for (const char *name : reviewStarters) {
        // All three starters take the same place, frame 4200, 3360. List2 ends at 450 + 2760 =
        // 3210, so the starters sit 150 twips below it.
        const twips::Place place{name, reviewStarterLeft, reviewStarterTop, beginWidth, beginHeight};
        QWidget *button = createKeyedImageButton(frame, place, QStringLiteral("begin"), "Begin");
        // Starters stay hidden until a caller shows the one for the chosen kind. No click handler
        // is connected here.
        button->hide();
        m_controls.insert(button->objectName(), button);
    }

    QWidget *Start_AWA_Test = createKeyedImageButton(page, Start_AWA_TestPlace, QStringLiteral("begin"), "Begin");
    m_controls.insert(Start_AWA_Test->objectName(), Start_AWA_Test);
    connectClick(Start_AWA_Test, this, [this] { m_run.Start_AWA_Test_Click(); });

    auto *notice = new QGroupBox(QStringLiteral("Important Notice"), page);
    twips::place(notice, NoticeFramePlace);
    notice->setStyleSheet(palette::styleSheet(QStringLiteral(
        "QGroupBox { color: red; font-weight: bold; border: 1px solid red; margin-top: 10px; background: white; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; background: white; }"
        "QLabel { color: @ink; font-weight: normal; }")));
    // The notice text is a narrow string constant, converted as UTF-8.
    QLabel *noticeLabel = controls::label(notice, NoticeTextPlace, QString::fromUtf8(noticeText));
    noticeLabel->setWordWrap(true);
    noticeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_controls.insert(notice->objectName(), notice);

    // The hub hides these with the rest of the page on every reset.
    for (QWidget *control : {frame, Start_AWA_Test, static_cast<QWidget *>(notice)})
        m_hub.placePageControl(control);
}

QWidget *TestCenter::control(CenterControl control) const
{
    switch (control) {
    case CenterControl::Buy_Banner:
        // These two are not in `m_controls`. The banner is the hub's own control, and the page
        // area itself stands in for the main picture.
        return m_hub.control(hub::HubControl::Buy_Banner);
    case CenterControl::Main_Pic:
        return m_hub.pageArea();
    default:
        // Any name not found in the table yields nullptr.
        return m_controls.value(controlName(control));
    }
}

QListWidget *TestCenter::list(CenterList which) const
{
    // Any value other than List1 selects List2.
    return which == CenterList::List1 ? List1 : List2;
}

void TestCenter::setHubEnabled(bool enabled)
{
    m_hub.setEnabled(enabled);
}

void TestCenter::setLoaderShown(bool shown)
{
    if (shown)
        m_hub.showLoader();
    else
        m_hub.hideLoader();
}

void TestCenter::showControl(CenterControl control, bool visible)
{
    // A control with no widget is quietly skipped, not dereferenced.
    if (QWidget *widget = this->control(control))
        widget->setVisible(visible);
}

void TestCenter::showCenterPage()
{
    m_hub.Show_Center_Page(hub::RequestedCenter());
}

void TestCenter::showHeadText(const QString &text)
{
    m_hub.showPageText(text);
}

void TestCenter::setBuyPageUrl(const QString &relativeAddress)
{
    // `BuyPageUrl()` returns shared storage by reference, and this assignment writes into it.
    BuyPageUrl() = relativeAddress;
}

void TestCenter::clearList(CenterList which)
{
    list(which)->clear();
}

void TestCenter::addToList(CenterList which, const QString &text)
{
    list(which)->addItem(text);
}

void TestCenter::offerStoppedRun()
{
    // With no stopped run there is nothing to offer. Otherwise the test center's tab is brought up
    // first, and then the stopped run's list is opened.
    const std::optional<int> list = m_run.stoppedRunList();
    if (!list)
        return;
    m_hub.clickTab(hub::Center::TestCenter);
    Open_Test_List(*list);
}

QString TestCenter::selectedDoneTest() const
{
    // The done list goes by its current item, which can exist without a selection, and it returns
    // an empty string when there is none. `selectedTest` below instead requires a real selection.
    const QListWidgetItem *current = List2->currentItem();
    return current ? current->text() : QString();
}

std::optional<QString> TestCenter::selectedTest() const
{
    const QList<QListWidgetItem *> selected = List1->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // When several items are selected, only the first one counts.
    return selected.first()->text();
}

void TestCenter::reportProblem(const QString &text)
{
    showMessage(text, QMessageBox::Critical);
}

ResumeChoice TestCenter::askResume(const QString &text)
{
    // Cancel is the box's escape button, so Escape and the close mark decide later.
    const ButtonTexts words{{QMessageBox::Open, QLatin1String(resumeTexts::resumeButton)},
                            {QMessageBox::Discard, QLatin1String(resumeTexts::discardButton)},
                            {QMessageBox::Cancel, QLatin1String(resumeTexts::laterButton)}};
    // Only Open and Discard are mapped. Cancel, Escape and the close mark all fall to the default,
    // Later.
    switch (showMessage(text, QMessageBox::Question, QMessageBox::Open | QMessageBox::Discard | QMessageBox::Cancel,
                        {}, words)) {
    case QMessageBox::Open:
        return ResumeChoice::Resume;
    case QMessageBox::Discard:
        return ResumeChoice::Discard;
    default:
        return ResumeChoice::Later;
    }
}

void TestCenter::openTestWindow()
{
    windows::open(windows::Window::TestArea, &m_hub);
}

void TestCenter::openEssayPractice()
{
    windows::open(windows::Window::Show_AWA, &m_hub);
}

void TestCenter::showEndOfTest()
{
    // `exec` blocks until the window closes. The starter runs afterwards, and only when a review
    // was chosen and a starter was stored; an empty function is skipped.
    Show_Alert3 window(&m_hub);
    window.exec();
    if (window.reviewChosen() && reviewAfterTest())
        reviewAfterTest()(m_hub);
}
