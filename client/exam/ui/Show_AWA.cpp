/*
 * Builds the essay practice window and acts as the EssayPracticeView that its EssayPracticeRun
 * drives. The constructor creates the run with this window as its view, a fetcher through Inet1,
 * the run state and the current question. It attaches the answer journal only outside a review,
 * builds the controls and timers, fills the screen, calls the run's Form_Load, and then enables
 * Timer1, whose tick calls Start_Up once. Named controls go into a name table, so the run's
 * abstract PracticeControl values map to widgets through controlFor. Clocker drives the run's
 * clock and m_essaySaver its draft saves, and done stops all three timers before closing.
 */
#include "exam/ui/Show_AWA.h"

#include "core/ProgramFolder.h"
#include "core/ProgramTimer.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "exam/core/AnswerJournal.h"
#include "exam/core/QuestionRecord.h"
#include "exam/core/RunResume.h"
#include "exam/ui/EssayBox.h"
#include "exam/ui/EssayFrame.h"
#include "render/surface/DrawingSurface.h"
#include "render/surface/SurfaceMeasure.h"
#include "shell/ui/Show_Help.h"
#include "shell/ui/TestAlerts.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Palette.h"
#include "ui/PictureBox.h"
#include "ui/ScreenReaderNotice.h"
#include "ui/Stage.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QMovie>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>

namespace {

// The window's controls on its stage, in twips; the stage is centred in the
// maximised window.
namespace layout {

// The stage's designed size in twips. stage::create builds it at this size, and resizeEvent keeps
// it centred in the maximised window.
constexpr int stageWidth = 14505;
constexpr int stageHeight = 10455;

// Below the background's title band (56 pixels, 840 twips), not over the title.
constexpr twips::Place Loading{"Loading", 1200, 900, 1440, 855};
constexpr twips::Place ClockLbl{"ClockLbl", 1560, 2760, 1200, 285};
constexpr twips::Place Image2{"Image2", 2760, 2760, 300, 300};
constexpr twips::Place Label1{"Label1", 11880, 2760, 1935, 285};
constexpr twips::Place Label4{"Label4", 9840, 1560, 3975, 285};
constexpr twips::Place show_time_disabled{"show_time_disabled", 3840, 9200, 945, 615};

struct ButtonPlace {
    twips::Place place;
    const char *pictures;
    const char *caption;
};
// The five bottom buttons, each with its place, the name of its picture set and its caption.
constexpr ButtonPlace VelImgBoutton1{{"VelImgBoutton1", 1680, 9200, 945, 615}, "quit_test", "Quit Test"};
// ShowTimeBtn, HideTimeBtn and show_time_disabled share one place. Which of them is visible is set
// through showControl.
constexpr ButtonPlace ShowTimeBtn{{"ShowTimeBtn", 3840, 9200, 945, 615}, "show_time", "Show Time"};
constexpr ButtonPlace HideTimeBtn{{"HideTimeBtn", 3840, 9200, 945, 615}, "hide_time", "hide Time"};
constexpr ButtonPlace CmdHelp{{"CmdHelp", 10320, 9200, 945, 615}, "help", "Help"};
constexpr ButtonPlace CmdNext{{"CmdNext", 12720, 9200, 945, 615}, "next", "Next"};

} // namespace layout

// Start-up comes on the first tick of Timer1; Clocker's first tick comes at
// once and then one a second.
constexpr int startUpDelayMs = 100;
// A 1 ms first interval makes the first tick come almost at once. The tick handler then switches
// to clockTickMs, and setClockRunning sets 1 ms again on every restart.
constexpr int clockFirstTickMs = 1;
constexpr int clockTickMs = 1000;

// Room below the last line of a topic, so that a topic longer than the
// designed area can be scrolled into view in full.
constexpr int topicBottomRoom = 1000;

// Turns the run's NoticeIcon into a message box icon. The return after the switch covers a value
// outside the three listed.
QMessageBox::Icon messageIcon(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::None:
        return QMessageBox::NoIcon;
    case NoticeIcon::Error:
        return QMessageBox::Critical;
    case NoticeIcon::Warning:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// The window is frameless, with the Qt::Tool flag. Inet1 gets this window as its parent and serves
// as the run's fetch channel.
Show_AWA::Show_AWA(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
    , Inet1(this)
{
    setObjectName(QStringLiteral("Show_AWA"));
    setWindowTitle(QStringLiteral("Show_AWA"));
    setStyleSheet(palette::styleSheet(QStringLiteral("QDialog#Show_AWA { background: white; }"
                                                     "QLabel#Label1, QLabel#ClockLbl { font-family: Verdana;"
                                                     " font-size: 9.75pt; font-weight: bold; color: @heading; }"
                                                     "QLabel#Label4 { color: @brand; }")));
    // The view is the window's private EssayPracticeView base. The conversion is allowed here
    // because it happens inside a member.
    EssayPracticeView &view = *this;
    m_run = std::make_unique<EssayPracticeRun>(view, service::fetchThrough(Inet1), testRunState(), currentQuestion(),
                                               &render::SurfaceMeasure::instance());
    // Essays are journaled before they are sent; a review sends nothing.
    if (!testRunState().RunReviewFlag)
        m_run->attachJournal(processJournal());
    // The controls must exist before the run's Form_Load, so that any view call it makes finds its
    // widgets.
    createControls();

    stage::fillScreen(this);
    m_run->Form_Load();
    // Enabled last, after Form_Load. The start-up tick needs a running event loop, so it comes
    // once exec() or the caller's loop processes events.
    Timer1->setEnabled(true);
}

// The window lives on the stack. exec() blocks until done() closes it, and the window is destroyed
// when this function returns.
void Show_AWA::openOver(QWidget *over)
{
    Show_AWA window(over);
    window.exec();
}

Show_AWA::~Show_AWA() = default;

// The table is keyed by object name. QHash::insert replaces an earlier control of the same name,
// so the last one registered wins.
void Show_AWA::register_(QWidget *control)
{
    m_controls.insert(control->objectName(), control);
}

QWidget *Show_AWA::control(const QString &name) const
{
    // An unknown name gives nullptr rather than a default-constructed entry.
    return m_controls.value(name, nullptr);
}

// Looks a control up by the name stored in its layout place, so a misspelt name fails to compile
// instead of returning nullptr.
QWidget *Show_AWA::placed(const twips::Place &place) const
{
    return m_controls.value(QLatin1String(place.name), nullptr);
}

void Show_AWA::createControls()
{
    // The stage is the parent of every control. Centring the stage moves them all together.
    m_stage = stage::create(this, QStringLiteral("img/awa_back.jpg"), layout::stageWidth, layout::stageHeight);

    Loading = controls::make<QLabel>(m_stage, layout::Loading);
    // The movie is owned by the window and runs only while Loading is shown; see showControl.
    m_loadingMovie = new QMovie(programFolder::file(QStringLiteral("images/loading.gif")), {}, this);
    Loading->setMovie(m_loadingMovie);
    Loading->hide();

    AWA = new EssayFrame(m_stage);

    ClockLbl = controls::make<QLabel>(m_stage, layout::ClockLbl);
    ClockLbl->hide();
    m_timeNotice = new ScreenReaderNotice(m_stage);
    m_timeNotice->setObjectName(QStringLiteral("TimeNotice"));
    auto *Image2 = controls::make<QLabel>(m_stage, layout::Image2);
    Image2->setPixmap(QPixmap(programFolder::file(QStringLiteral("img/stopwatch.gif"))));
    Label1 = controls::label(m_stage, layout::Label1, QStringLiteral("Question 1 of 45"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Shows only the host part of the service's base URL.
    QLabel *Label4 = controls::label(m_stage, layout::Label4, QUrl(service::baseUrl()).host());
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    for (QWidget *created : {static_cast<QWidget *>(Loading), static_cast<QWidget *>(AWA),
                             static_cast<QWidget *>(ClockLbl), static_cast<QWidget *>(Image2),
                             static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label4)})
        register_(created);
    // findChildren searches recursively, so the frame's essay box, topic container, surface and
    // editing buttons become reachable through control(). Children without a name are left out of
    // the table.
    for (QWidget *inFrame : AWA->findChildren<QWidget *>()) {
        if (!inFrame->objectName().isEmpty())
            register_(inFrame);
    }
    createButtons();
    createTimers();
}

void Show_AWA::createButtons()
{
    // Creates one bottom button on the stage, registers it under its name, and returns it so the
    // caller can connect or hide it.
    const auto button = [this](const layout::ButtonPlace &place) {
        QWidget *created = createKeyedImageButton(m_stage, place.place, QLatin1String(place.pictures), place.caption);
        register_(created);
        return created;
    };
    connectClick(button(layout::VelImgBoutton1), this, [this] { m_run->Quit_Test_Click(); });
    connectClick(button(layout::ShowTimeBtn), this, [this] { m_run->ShowTimeBtn_Click(); });
    connectClick(button(layout::HideTimeBtn), this, [this] { m_run->HideTimeBtn_Click(); });
    // The disabled time picture is a plain label with no click. It starts hidden and is shown only
    // when the run asks for TimeDisabled.
    auto *disabledTime = controls::make<QLabel>(m_stage, layout::show_time_disabled);
    disabledTime->setPixmap(QPixmap(programFolder::file(QStringLiteral("img/btn/show_time_disabled.gif"))));
    disabledTime->hide();
    register_(disabledTime);
    connectClick(button(layout::CmdHelp), this, [this] { m_run->CmdHelp_Click(); });
    // Next starts hidden; the run shows it through showControl when it applies.
    QWidget *next = button(layout::CmdNext);
    next->hide();
    connectClick(next, this, [this] { m_run->CmdNext_Click(); });
}

void Show_AWA::createTimers()
{
    // Draft saving is switched off in a review, where no journal is attached.
    m_essaySaver = new ProgramTimer(this);
    m_essaySaver->setInterval(essaySaveIntervalMs);
    connect(m_essaySaver, &ProgramTimer::Timer, this, [this] { m_run->saveEssayDraft(); });
    m_essaySaver->setEnabled(!testRunState().RunReviewFlag);
    Timer1 = new ProgramTimer(this);
    Timer1->setInterval(startUpDelayMs);
    // Timer1 disables itself before Start_Up, so the start-up runs on one tick only.
    connect(Timer1, &ProgramTimer::Timer, this, [this] {
        Timer1->setEnabled(false);
        m_run->Start_Up();
    });
    Clocker = new ProgramTimer(this);
    Clocker->setInterval(clockFirstTickMs);
    // Each tick sets the one-second interval before calling the run. After the 1 ms first tick,
    // every later tick is a second apart.
    connect(Clocker, &ProgramTimer::Timer, this, [this] {
        Clocker->setInterval(clockTickMs);
        m_run->Clocker_Timer();
    });
}

// The stage keeps its designed size and is re-centred on every resize of the maximised window.
void Show_AWA::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    stage::centre(m_stage, size());
}

// The timers stop before the dialog closes, so no tick reaches the run after the window has ended.
// Since reject() does nothing, the window reaches done through closeWindow.
void Show_AWA::done(int result)
{
    Timer1->setEnabled(false);
    Clocker->setEnabled(false);
    m_essaySaver->setEnabled(false);
    QDialog::done(result);
}

// --- what the practice logic asks of the window ---

QWidget *Show_AWA::controlFor(PracticeControl control) const
{
    // Maps each PracticeControl to its widget. showControl dereferences the result without a
    // check, so every enum value needs a case here.
    switch (control) {
    case PracticeControl::Loading:
        return Loading;
    case PracticeControl::QuitTest:
        return placed(layout::VelImgBoutton1.place);
    case PracticeControl::ShowTime:
        return placed(layout::ShowTimeBtn.place);
    case PracticeControl::HideTime:
        return placed(layout::HideTimeBtn.place);
    case PracticeControl::TimeDisabled:
        return placed(layout::show_time_disabled);
    case PracticeControl::Clock:
        return ClockLbl;
    case PracticeControl::Caption:
        return Label1;
    case PracticeControl::Next:
        return placed(layout::CmdNext.place);
    }
    return nullptr;
}

// The busy animation plays only while Loading is visible, so a hidden Loading costs no frame
// updates.
void Show_AWA::showControl(PracticeControl control, bool visible)
{
    controlFor(control)->setVisible(visible);
    if (control == PracticeControl::Loading) {
        if (visible)
            m_loadingMovie->start();
        else
            m_loadingMovie->stop();
    }
}

void Show_AWA::setCaption(const QString &text)
{
    Label1->setText(text);
}

void Show_AWA::setClockText(const QString &text)
{
    ClockLbl->setText(text);
}

void Show_AWA::announce(const QString &text)
{
    m_timeNotice->announce(text);
}

void Show_AWA::setClockRunning(bool running)
{
    // On a restart the interval goes back to 1 ms, so the clock shows its text at once instead of
    // a second later.
    if (running)
        Clocker->setInterval(clockFirstTickMs);
    Clocker->setEnabled(running);
}

// For example, a topic whose last line is at 1500 twips needs 2500 twips, so it gets the designed
// 2895. A last line at 3000 gives 4000 twips, and the container can scroll the extra part into
// view.
void Show_AWA::showTopic(const render::TextLayout &topic)
{
    // The designed area holds about nine lines; a longer topic gets the
    // height it needs, so that none of it is cut off.
    const int height = std::max(EssayFrame::topicAreaHeight, topic.lastLineTop + topicBottomRoom);
    AWA->showTopic(topic.ops, height);
    // The focus goes to the essay box, so the student can type as soon as a topic appears.
    AWA->essayBox()->setFocus();
}

QString Show_AWA::essayText() const
{
    return AWA->essayBox()->toPlainText();
}

void Show_AWA::setEssayText(const QString &text)
{
    AWA->essayBox()->setPlainText(text);
    // An essay put back after a stop is written on from its end.
    AWA->essayBox()->moveCursor(QTextCursor::End);
}

void Show_AWA::setEssayReadOnly(bool readOnly)
{
    AWA->essayBox()->setReadOnly(readOnly);
}

// Only the stage's direct children are touched. Disabling the essay frame disables everything
// inside it, so its own children need no separate call.
void Show_AWA::setWindowEnabled(bool enabled)
{
    // Every control but the busy picture; the window itself stays enabled,
    // so the messages shown over it during a submission can be answered.
    for (QWidget *widget : m_stage->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (widget != Loading)
            widget->setEnabled(enabled);
    }
}

void Show_AWA::showPageAlert()
{
    showTestAlert(TestAlert::PageAlert, this);
}

void Show_AWA::showConfirmation()
{
    showTestAlert(TestAlert::Confirmation, this);
}

void Show_AWA::showHelp()
{
    Show_Help window(testRunState().AlerterContent, this);
    window.exec();
}

void Show_AWA::showNotice(const QString &text, NoticeIcon icon)
{
    showMessage(text, messageIcon(icon));
}

// Retry returns true; only Abort returns false.
bool Show_AWA::askRetry(const QString &text, NoticeIcon icon)
{
    return showMessage(text, messageIcon(icon), QMessageBox::Retry | QMessageBox::Abort) != QMessageBox::Abort;
}

// Goes through done, so the timers stop on every close the run asks for.
void Show_AWA::closeWindow()
{
    done(QDialog::Accepted);
}
