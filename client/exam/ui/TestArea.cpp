/*
 * Builds the test window and acts as the TestRunView that its TestRun drives. The stage holds
 * three areas the show methods switch between: the question surface in ScrollingForm1, the passage
 * set (Batch_Area with its question, and StoryBoard with the passage and its own scroll bar), and
 * the essay frame. A student answers by clicking the radios that ChoiceRadios creates, by clicking
 * the drawn surfaces (the event filter forwards clicks in twips), or by typing choice keys into
 * the off-screen Text2. Five timers serve the run: Timer1 for the single start-up, Q_Timer for
 * per-question seconds, Clocker for the clock, m_essaySaver for drafts and awafocus for delayed
 * essay focus. done unloads the run and stops all five timers.
 */
#include "exam/ui/TestArea.h"

#include "core/ProgramFolder.h"
#include "core/ProgramTimer.h"
#include "core/ServiceAddress.h"
#include "core/Texts.h"
#include "core/UserSettings.h"
#include "exam/core/AnswerSubmission.h"
#include "exam/core/AnswerTracking.h"
#include "exam/core/RunResume.h"
#include "exam/ui/ChoiceRadios.h"
#include "exam/ui/EssayBox.h"
#include "exam/ui/EssayFrame.h"
#include "exam/ui/TestAreaLayout.h"
#include "render/surface/DrawingSurface.h"
#include "render/surface/SurfaceMeasure.h"
#include "shell/ui/Show_Help.h"
#include "shell/ui/StudyLinks.h"
#include "shell/ui/TestAlerts.h"
#include "shell/ui/WindowOpeners.h"
#include "ui/ClickLabel.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Palette.h"
#include "ui/PictureBox.h"
#include "ui/ScreenReaderNotice.h"
#include "ui/ScrollingForm.h"
#include "ui/Stage.h"
#include "ui/Twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QUrl>

namespace layout = testAreaLayout;

namespace {

// The passage scroll bar and the passage offset both start at value 1. scrollPassage(1) therefore
// moves the passage up by one step from the start.
constexpr int passageScrollTop = 1;

// Chooses the banner picture for the section, relative to the program folder.
QString bannerFile(Banner banner)
{
    switch (banner) {
    case Banner::Essay:
        return QStringLiteral("img/banner_essay.gif");
    case Banner::Quantitative:
        return QStringLiteral("img/banner_quantitative.gif");
    case Banner::Verbal:
        return QStringLiteral("img/banner_verbal.gif");
    }
    return {};
}

// Every scrolling container of the window is white, borderless and does not
// follow the window's colour.
void prepareScrollingForm(ScrollingForm *form, int max)
{
    ScrollingForm::Stored stored;
    stored.BackColor = Qt::white;
    stored.Max = max;
    stored.BorderStyle = QStringLiteral("0");
    stored.MatchBackColor = false;
    form->restore(stored);
}

// A white, filled frame used as the parent of Batch_Area and StoryBoard, so the stage picture does
// not show through them.
QFrame *plainFrame(QWidget *parent, const twips::Place &place)
{
    auto *frame = new QFrame(parent);
    twips::place(frame, place);
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    return frame;
}

} // namespace

// Frameless, with the Qt::Tool flag. Inet1 gets the window as its parent and serves as the run's
// fetch channel.
TestArea::TestArea(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
    , Inet1(this)
    , m_questionPictures(programFolder::pictureFolder())
{
    setObjectName(QStringLiteral("TestArea"));
    setWindowTitle(QStringLiteral("TestArea"));
    setStyleSheet(QStringLiteral("QDialog#TestArea { background: white; }"));
    // The radio width the run lays choices out with is measured from the interface pictures in
    // img, the same folder ChoiceRadios draws them from.
    const render::FolderPictureSizes interfacePictures(programFolder::file(QStringLiteral("img")));
    TestRunView &view = *this;
    m_run = std::make_unique<TestRun>(view, service::fetchThrough(Inet1), testRunState(), currentQuestion(),
                                      TestDrawing{m_questionPictures, render::radioWidthTwips(interfacePictures),
                                                  &render::SurfaceMeasure::instance()});
    // Every run keeps its answers in the journal; a review sends nothing.
    if (!testRunState().RunReviewFlag)
        m_run->attachJournal(processJournal(), takeNextJournalStart());
    // Created before the controls and the run's Form_Load, so it exists before the first
    // showQuestion or showPassageSet asks for radios.
    m_radios = new ChoiceRadios(programFolder::file(QStringLiteral("img")), this);
    createControls();
    // Last, because Form_Load fills the screen and lets the run use the view, which needs every
    // control built.
    Form_Load();
}

// Stack window: exec() blocks until done() closes it, and the window is destroyed when this
// function returns.
void TestArea::openOver(QWidget *over)
{
    TestArea window(over);
    window.exec();
}

TestArea::~TestArea() = default;

// Keyed by object name. A later control with the same name replaces the earlier entry.
void TestArea::register_(QWidget *control)
{
    m_controls.insert(control->objectName(), control);
}

QWidget *TestArea::control(const QString &name) const
{
    return m_controls.value(name, nullptr);
}

QWidget *TestArea::placed(const twips::Place &place) const
{
    return m_controls.value(QLatin1String(place.name), nullptr);
}

void TestArea::createControls()
{
    m_stage = stage::create(this, QStringLiteral("img/test_back.jpg"), layout::stageWidth, layout::stageHeight);
    // On the stage, not the window, so the alert windows do not inherit the
    // look of its labels.
    m_stage->setStyleSheet(palette::styleSheet(QStringLiteral(
                                 "QLabel#Label1, QLabel#ClockLbl { font-family: Verdana; font-size: 9.75pt;"
                                 " font-weight: bold; color: @heading; }"
                                 "QLabel#Label2 { font-family: Verdana; font-size: 9.75pt; font-weight: bold;"
                                 " color: @heading; }"
                                 "QLabel#Label4 { color: @brand; text-decoration: underline; }"
                                 "QFrame#Batch_Area > QFrame#Line1 { background: @divider; }")));
    // Qt stacks later siblings above earlier ones, so the buttons, created last, sit above the
    // drawing areas.
    createStatusControls();
    createQuestionArea();
    createPassageArea();
    createEssayFrame();
    createButtons();

    Timer1 = new ProgramTimer(this);
    // 1 ms, so start-up begins almost as soon as events are processed.
    Timer1->setInterval(1);
    // A tick dropped while a request waits comes again; the start-up runs on
    // the first tick acted on.
    connect(Timer1, &ProgramTimer::Timer, this, [this] {
        Timer1->setEnabled(false);
        m_run->Start_Up();
    });
    Q_Timer = new ProgramTimer(this);
    // Runs only while setQuestionTimerRunning has it enabled, and tells the run each second that
    // passes on the current question.
    Q_Timer->setInterval(1000);
    connect(Q_Timer, &ProgramTimer::Timer, this, [this] { m_run->questionSecondPassed(); });
    // The first tick comes at once, then one a second.
    Clocker = new ProgramTimer(this);
    Clocker->setInterval(1);
    connect(Clocker, &ProgramTimer::Timer, this, [this] {
        Clocker->setInterval(1000);
        m_run->Clock_Tick();
    });
    m_essaySaver = new ProgramTimer(this);
    m_essaySaver->setInterval(essaySaveIntervalMs);
    connect(m_essaySaver, &ProgramTimer::Timer, this, [this] { m_run->saveEssayDraft(); });
    m_essaySaver->setEnabled(!testRunState().RunReviewFlag);
    // Fires once, 100 ms after focusEssaySoon enables it. A focus change that waits lets the
    // showing and drawing that triggered it settle first.
    awafocus = new ProgramTimer(this);
    awafocus->setInterval(100);
    awafocus->setSingleShot(true);
    connect(awafocus, &ProgramTimer::Timer, this, [this] {
        // Skipped once the run is closing, so the focus does not go to the box of a window on its
        // way out.
        if (testRunState().RunEndRequest != RunEnd::Closing)
            Text1->setFocus();
    });
}

// The essay frame is shared with Show_AWA. The window keeps pointers to its container and essay
// box so the essay methods below can reach them without going through the frame.
void TestArea::createEssayFrame()
{
    AWA = new EssayFrame(m_stage);
    ScrollingForm2 = AWA->topicScroller();
    Text1 = AWA->essayBox();
    AWA->hide();
    for (QWidget *control : {static_cast<QWidget *>(AWA), static_cast<QWidget *>(ScrollingForm2),
                             static_cast<QWidget *>(AWA->topicArea()), static_cast<QWidget *>(Text1)})
        register_(control);
    // The frame's three editing buttons are looked up by their object names, so control() can
    // return them like any other button.
    for (const char *button : {"VelImgBoutton6", "VelImgBoutton7", "VelImgBoutton8"})
        register_(AWA->findChild<QWidget *>(QLatin1String(button)));
}

// Builds the busy animation, section banner, stopwatch, clock, caption, staff number, service host
// link and the hidden key sink, and registers each of them.
void TestArea::createStatusControls()
{
    Loading = new QLabel(m_stage);
    twips::place(Loading, layout::Loading);
    m_loadingMovie = new QMovie(programFolder::file(QStringLiteral("images/loading.gif")), {}, this);
    Loading->setMovie(m_loadingMovie);
    Loading->hide();

    sub_title = new QLabel(m_stage);
    twips::place(sub_title, layout::sub_title);

    auto *Image2 = new QLabel(m_stage);
    twips::place(Image2, layout::Image2);
    Image2->setPixmap(QPixmap(programFolder::file(QStringLiteral("img/stopwatch.gif"))));
    ClockLbl = new QLabel(m_stage);
    twips::place(ClockLbl, layout::ClockLbl);
    m_timeNotice = new ScreenReaderNotice(m_stage);
    m_timeNotice->setObjectName(QStringLiteral("TimeNotice"));
    Label1 = new QLabel(m_stage);
    twips::place(Label1, layout::Label1);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    show_q_num = new QLabel(m_stage);
    twips::place(show_q_num, layout::show_q_num);
    show_q_num->hide();

    auto *Label4 = new ClickLabel(QUrl(service::baseUrl()).host(), m_stage);
    twips::place(Label4, layout::Label4);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4->setCursor(Qt::PointingHandCursor);
    // A click on the host name opens a products page of the service.
    connect(Label4, &ClickLabel::Click, this, [] { openServicePage(QStringLiteral("products.asp?pid=3")); });

    // Off screen: it holds the keyboard focus after each drawing, so the
    // choice keys reach the window without a visible text box.
    Text2 = new QLineEdit(m_stage);
    twips::place(Text2, layout::Text2);
    // The event filter sees Text2's key presses before the line edit does. That lets choice keys
    // and Enter be consumed and never typed into it.
    Text2->installEventFilter(this);
    // The focus rests here after each question, so a screen reader reads
    // the keys out whenever a question is drawn.
    Text2->setAccessibleName(QStringLiteral("Answer: keys A to E or 1 to 5 choose, Enter goes to the next question, "
                                            "%1 shows or hides the time")
                                 .arg(timeKey().toString(QKeySequence::NativeText)));

    for (QWidget *control : {static_cast<QWidget *>(Loading), static_cast<QWidget *>(sub_title),
                             static_cast<QWidget *>(Image2), static_cast<QWidget *>(ClockLbl),
                             static_cast<QWidget *>(Label1), static_cast<QWidget *>(show_q_num),
                             static_cast<QWidget *>(Label4), static_cast<QWidget *>(Text2)})
        register_(control);
}

// The question container has a scroll range of up to 6000. Its surface reports left-button presses
// through the event filter, where they become choice clicks in twips.
void TestArea::createQuestionArea()
{
    ScrollingForm1 = new ScrollingForm(m_stage);
    twips::place(ScrollingForm1, layout::ScrollingForm1);
    prepareScrollingForm(ScrollingForm1, 6000);
    const QString interfaceFolder = programFolder::file(QStringLiteral("img"));
    test_area = new render::DrawingSurface(programFolder::pictureFolder(), interfaceFolder, ScrollingForm1);
    twips::place(test_area, layout::test_area);
    test_area->installEventFilter(this);
    register_(ScrollingForm1);
    register_(test_area);
}

// Batch_Area holds the passage set's caption, a dividing line and the scrolling question, whose
// surface reports left-button releases through the event filter. StoryBoard holds the passage
// surface, which is moved by hand through VScroll1 and not by a ScrollingForm.
void TestArea::createPassageArea()
{
    const QString interfaceFolder = programFolder::file(QStringLiteral("img"));
    Batch_Area = plainFrame(m_stage, layout::Batch_Area);
    Label2 = new QLabel(Batch_Area);
    twips::place(Label2, layout::Label2);
    auto *Line1 = new QFrame(Batch_Area);
    twips::place(Line1, layout::Line1);
    Line1->setAutoFillBackground(true);
    ScrollingForm3 = new ScrollingForm(Batch_Area);
    twips::place(ScrollingForm3, layout::ScrollingForm3);
    prepareScrollingForm(ScrollingForm3, 10000);
    Picture2 = new render::DrawingSurface(programFolder::pictureFolder(), interfaceFolder, ScrollingForm3);
    twips::place(Picture2, layout::Picture2);
    Picture2->installEventFilter(this);
    Batch_Area->hide();

    StoryBoard = plainFrame(m_stage, layout::StoryBoard);
    Picture3 = new render::DrawingSurface(programFolder::pictureFolder(), interfaceFolder, StoryBoard);
    twips::place(Picture3, layout::Picture3);
    VScroll1 = new QScrollBar(Qt::Vertical, StoryBoard);
    twips::place(VScroll1, layout::VScroll1);
    // Each change of the scroll bar moves the passage surface at once; see scrollPassage.
    connect(VScroll1, &QScrollBar::valueChanged, this, &TestArea::scrollPassage);
    StoryBoard->hide();

    for (QWidget *control : {static_cast<QWidget *>(Batch_Area), static_cast<QWidget *>(Label2),
                             static_cast<QWidget *>(Line1), static_cast<QWidget *>(ScrollingForm3),
                             static_cast<QWidget *>(Picture2), static_cast<QWidget *>(StoryBoard),
                             static_cast<QWidget *>(Picture3), static_cast<QWidget *>(VScroll1)})
        register_(control);
}

// Creates one bottom button on the stage from its layout row and registers it under its name.
QWidget *TestArea::bottomButton(const layout::ButtonPlace &place)
{
    QWidget *button = createKeyedImageButton(m_stage, place.place, QLatin1String(place.pictures), place.caption);
    register_(button);
    return button;
}

void TestArea::createButtons()
{
    // Quit Test starts hidden; the run shows it through showControl when it applies.
    QWidget *quitTest = bottomButton(layout::VelImgBoutton1);
    quitTest->hide();
    connectClick(quitTest, this, [this] { m_run->Quit_Test_Click(); });
    connectClick(bottomButton(layout::VelImgBoutton3), this, [this] { m_run->Quit_Section_Click(); });
    connectClick(bottomButton(layout::ShowTimeBtn), this, [this] { m_run->ShowTime_Click(); });
    connectClick(bottomButton(layout::HideTimeBtn), this, [this] { m_run->HideTime_Click(); });
    auto *disabledTime = new QLabel(m_stage);
    twips::place(disabledTime, layout::show_time_disabled);
    disabledTime->setPixmap(QPixmap(programFolder::file(QStringLiteral("img/btn/show_time_disabled.gif"))));
    disabledTime->hide();
    register_(disabledTime);
    // One key for both time buttons; screen readers tell it with either.
    auto *timeShortcut = new QShortcut(timeKey(), this);
    connect(timeShortcut, &QShortcut::activated, this, [this] { m_run->timeKey(); });
    // Both time buttons describe the same key in the platform's own notation, so a screen reader
    // announces it on either.
    for (const layout::ButtonPlace *button : {&layout::ShowTimeBtn, &layout::HideTimeBtn})
        placed(button->place)->setAccessibleDescription(timeKey().toString(QKeySequence::NativeText));
    QWidget *explanation = bottomButton(layout::CmdExp);
    explanation->hide();
    connectClick(explanation, this, [this] { CmdExp_Click(); });
    connectClick(bottomButton(layout::CmdHelp), this, [this] { CmdHelp_Click(); });
    QWidget *back = bottomButton(layout::CMD_Back);
    back->hide();
    connectClick(back, this, [this] { m_run->Back_Click(); });
    QWidget *next = bottomButton(layout::CmdNext);
    next->hide();
    connectClick(next, this, [this] { m_run->Next_Click(); });
}

// Ctrl+T, which Qt maps to Command+T on macOS. It serves the shortcut, the time buttons'
// descriptions and Text2's accessible name.
QKeySequence TestArea::timeKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_T);
}

// Timer1 is enabled only after the run's Form_Load, so Start_Up always follows it.
void TestArea::Form_Load()
{
    stage::fillScreen(this);
    m_run->Form_Load();
    Timer1->setEnabled(true);
}

void TestArea::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    stage::centre(m_stage, size());
}

// The run unloads first, while every timer and control still exists. The timers then stop so no
// tick reaches the run after closing.
void TestArea::done(int result)
{
    m_run->Form_Unload();
    Timer1->setEnabled(false);
    Q_Timer->setEnabled(false);
    Clocker->setEnabled(false);
    awafocus->setEnabled(false);
    m_essaySaver->setEnabled(false);
    QDialog::done(result);
}

bool TestArea::eventFilter(QObject *watched, QEvent *event)
{
    // Only left presses count. The position goes from surface pixels to twips, the unit of the
    // run's layouts.
    if (watched == test_area && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            m_run->test_area_MouseDown(twips::fromPixels(press->position().x()),
                                       twips::fromPixels(press->position().y()));
    } else if (watched == Picture2 && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() == Qt::LeftButton)
            m_run->Picture2_MouseUp(twips::fromPixels(release->position().x()),
                                    twips::fromPixels(release->position().y()));
    } else if (watched == Text2 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys with Ctrl, Alt or Meta are passed on untouched, so Ctrl+T still reaches the
        // window's time shortcut.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return QDialog::eventFilter(watched, event);
        // A result of 0 means the key chooses nothing. Any other value is a choice number, and the
        // key is consumed so Text2 never shows the letter.
        if (const int choice = choiceForKey(key->key(), key->text())) {
            m_run->choiceKey(choice);
            return true;
        }
        // Other keys fall through to Text2 itself.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_run->nextKey();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The help window shows the current section's code. Time-up is held while the modal help is open
// and released after it closes, so the section cannot end behind the help.
void TestArea::CmdHelp_Click()
{
    testRunState().AlerterContent = sectionCode(testRunState().CurrentSection);
    Show_Help window(testRunState().AlerterContent, this);
    m_run->holdTimeUp();
    window.exec();
    m_run->releaseTimeUp();
}

// For example, outside a question-bank review QuitSection is hidden with the other four and shown
// again afterwards. In a bank review it never leaves the screen.
void TestArea::CmdExp_Click()
{
    // The buttons go away while the explanation is open and come back after
    // it, all but the time buttons. The quit-section button stays for a
    // question-bank review.
    QList<TestControl> hidden{TestControl::QuitTest, TestControl::ShowTime, TestControl::HideTime,
                              TestControl::Explanation};
    if (testRunState().DatabankFlag != Databank::Bank)
        hidden << TestControl::QuitSection;
    const QList<QWidget *> plain{placed(layout::CmdHelp.place), placed(layout::CmdNext.place),
                                 placed(layout::CMD_Back.place)};
    for (TestControl button : hidden)
        controlFor(button)->hide();
    for (QWidget *button : plain)
        button->hide();
    // The buttons come back once this returns. The time buttons stay hidden until the run shows
    // one of them again.
    windows::open(windows::Window::Show_Exp_Win, this);
    for (TestControl button : hidden) {
        if (button != TestControl::ShowTime && button != TestControl::HideTime)
            controlFor(button)->show();
    }
    for (QWidget *button : plain)
        button->show();
}

// --- what the run logic asks of the window ---

QWidget *TestArea::controlFor(TestControl control) const
{
    // Maps each TestControl to its widget. Callers dereference the result without a check, so
    // every enum value needs a case.
    switch (control) {
    case TestControl::Loading:
        return Loading;
    case TestControl::QuitTest:
        return placed(layout::VelImgBoutton1.place);
    case TestControl::QuitSection:
        return placed(layout::VelImgBoutton3.place);
    case TestControl::ShowTime:
        return placed(layout::ShowTimeBtn.place);
    case TestControl::HideTime:
        return placed(layout::HideTimeBtn.place);
    case TestControl::Clock:
        return ClockLbl;
    case TestControl::Caption:
        return Label1;
    case TestControl::Explanation:
        return placed(layout::CmdExp.place);
    case TestControl::Back:
        return placed(layout::CMD_Back.place);
    case TestControl::Next:
        return placed(layout::CmdNext.place);
    case TestControl::StaffNumber:
        return show_q_num;
    case TestControl::TimeDisabled:
        return placed(layout::show_time_disabled);
    }
    return nullptr;
}

void TestArea::showControl(TestControl control, bool visible)
{
    controlFor(control)->setVisible(visible);
    // The busy animation plays only while Loading is visible.
    if (control == TestControl::Loading) {
        if (visible)
            m_loadingMovie->start();
        else
            m_loadingMovie->stop();
    }
}

bool TestArea::controlShown(TestControl control) const
{
    // Asked of the control itself, so the answer holds before the window is shown.
    return !controlFor(control)->isHidden();
}

void TestArea::setCaption(const QString &text)
{
    Label1->setText(text);
}

void TestArea::setStaffNumber(const QString &text)
{
    show_q_num->setText(text);
}

bool TestArea::staffAidsWanted() const
{
    return userSettings::staffAidsWanted();
}

void TestArea::showBanner(Banner banner)
{
    // Loads the section's banner picture into the subtitle label.
    sub_title->setPixmap(QPixmap(programFolder::file(bannerFile(banner))));
}

// Shows only the single-question container, hiding the essay and passage areas, and scrolls to
// position 1, the top used throughout this window.
void TestArea::showQuestionFrame()
{
    ScrollingForm1->show();
    AWA->hide();
    Batch_Area->hide();
    StoryBoard->hide();
    ScrollingForm1->setValue(1);
}

void TestArea::scrollAllToTop()
{
    ScrollingForm1->setValue(1);
    ScrollingForm2->setValue(1);
    ScrollingForm3->setValue(1);
}

// The question's own operations come first and the choices' after them, as one drawing. The
// surface takes the choice layout's height, which covers both parts.
void TestArea::showQuestion(const render::TextLayout &text, const render::ChoiceLayout &choices)
{
    StoryBoard->hide();
    render::DrawOps ops = text.ops;
    ops.insert(ops.end(), choices.ops.begin(), choices.ops.end());
    test_area->setDrawing(std::move(ops), choices.surfaceHeight);
    // The radios sit on test_area, so they scroll with the drawing. They form the array named
    // "Redio", and a click selects that choice in the run.
    m_radios->create(choices, test_area, QStringLiteral("Redio"), [this](int choice) { m_run->Select_Choice(choice); });
    // The scroll range and steps come from the choice layout, so the container can reach the last
    // choice and no further.
    ScrollingForm1->setMax(choices.scroll.max);
    ScrollingForm1->setSmallChange(choices.scroll.smallChange);
    ScrollingForm1->setLargeChange(choices.scroll.largeChange);
}

void TestArea::showPassageSet(const render::PassageSetLayout &set, const render::ChoiceLayout &choices,
                              const QString &caption)
{
    // The single-question surface is emptied and its radios removed, because the new radios go on
    // Picture2.
    test_area->clear();
    m_radios->remove();
    Batch_Area->show();
    StoryBoard->show();
    // Raised above its siblings on the stage, so the passage is not covered where areas overlap.
    StoryBoard->raise();
    Label2->setText(caption);

    render::DrawOps ops = set.question.ops;
    ops.insert(ops.end(), choices.ops.begin(), choices.ops.end());
    Picture2->setDrawing(std::move(ops), choices.surfaceHeight);
    // The passage-set radios form the array named "Redio2" and select through Select_Set_Choice.
    m_radios->create(choices, Picture2, QStringLiteral("Redio2"),
                     [this](int choice) { m_run->Select_Set_Choice(choice); });
    ScrollingForm3->setMax(choices.scroll.max);
    ScrollingForm3->setSmallChange(choices.scroll.smallChange);
    ScrollingForm3->setLargeChange(choices.scroll.largeChange);

    Picture3->setDrawing(set.passage.ops, set.passage.surfaceHeight);
    // The step size is kept for scrollPassage, which turns each scroll bar value into an offset.
    m_passageStepTwips = set.passageScroll.twipsPerStep;
    VScroll1->setRange(0, set.passageScroll.max);
    VScroll1->setSingleStep(set.passageScroll.smallChange);
    VScroll1->setPageStep(set.passageScroll.largeChange);
    // Setting value 1 emits valueChanged only when the value actually changes. The direct call
    // makes sure the passage is positioned even when the bar was already at 1.
    VScroll1->setValue(passageScrollTop);
    scrollPassage(passageScrollTop);
}

void TestArea::scrollPassage(int value)
{
    // For example, with 120 twips per step, value 5 moves the passage up by 600 twips, turned into
    // pixels.
    Picture3->move(0, twips::toPixels(-m_passageStepTwips * value));
}

void TestArea::showRadioPictures(const std::vector<render::RadioPicture> &pictures)
{
    m_radios->showPictures(pictures);
}

void TestArea::focusKeyboardSink()
{
    // Text2 is off screen, so this focus only routes keys into the event filter and lets a screen
    // reader read its name.
    Text2->setFocus();
}

// In a review the essay box becomes read-only before it is shown.
void TestArea::showEssayEntry()
{
    ScrollingForm1->hide();
    Batch_Area->hide();
    StoryBoard->hide();
    AWA->show();
    ScrollingForm2->setValue(1);
    Text1->setReadOnly(testRunState().RunReviewFlag);
}

void TestArea::showEssayTopic(const render::TextLayout &topic)
{
    // The topic surface gets 1000 twips of room below its last line, the same extra space Show_AWA
    // adds.
    AWA->showTopic(topic.ops, topic.lastLineTop + 1000);
    // The container scrolls half as far as the passage-set surface is high.
    ScrollingForm2->setMax(Picture2->height() * twips::perPixel / 2);
    ScrollingForm2->setSmallChange(1000);
    ScrollingForm2->setLargeChange(2000);
}

QString TestArea::essayText() const
{
    return Text1->toPlainText();
}

void TestArea::clearEssay()
{
    Text1->clear();
}

void TestArea::showStoredEssay(const QString &essay)
{
    // Made read-only before the text is put in, so a stored essay can be seen but not changed.
    Text1->setReadOnly(true);
    Text1->setPlainText(essay);
}

void TestArea::focusEssaySoon()
{
    // Starts the single-shot awafocus timer, which moves the focus to the essay box 100 ms later
    // unless the run is closing.
    awafocus->setEnabled(true);
}

void TestArea::setQuestionAreaEnabled(bool enabled)
{
    test_area->setEnabled(enabled);
}

void TestArea::showPageAlert()
{
    showTestAlert(TestAlert::PageAlert, this);
}

void TestArea::showMessageAlert()
{
    showTestAlert(TestAlert::Message, this);
}

void TestArea::showConfirmation()
{
    showTestAlert(TestAlert::Confirmation, this);
}

bool TestArea::askRetryOrLeave(retry::Trouble trouble, const QString &text)
{
    // No reply from the service shows a critical icon, and any other trouble a warning. Every
    // answer except Abort counts as retry.
    const QMessageBox::Icon icon = trouble == retry::Trouble::NoReply ? QMessageBox::Critical : QMessageBox::Warning;
    return showMessage(text, icon, QMessageBox::Retry | QMessageBox::Abort) != QMessageBox::Abort;
}

void TestArea::reportRunProblem(const QString &text)
{
    showMessage(text, QMessageBox::Critical);
}

void TestArea::reportAnswerNotStored(bool noReply)
{
    // The text changes with noReply, and only the no-reply case shows a critical icon.
    showMessage(submissionTexts::notStoredTry(noReply), noReply ? QMessageBox::Critical : QMessageBox::NoIcon,
                QMessageBox::Ok);
}

bool TestArea::keepTryingToStoreAnswer(bool journaled)
{
    // The question worded for a journaled answer differs from the plain one. Every answer except
    // Abort means keep trying.
    const QString text = journaled ? submissionTexts::askKeepTryingJournaled() : submissionTexts::askKeepTrying();
    return showMessage(text, QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Abort) != QMessageBox::Abort;
}

void TestArea::restoreEssay(const QString &essay)
{
    // Writable again, with the cursor at the end, so the student continues writing after the
    // restored text.
    Text1->setReadOnly(false);
    Text1->setPlainText(essay);
    Text1->moveCursor(QTextCursor::End);
}

void TestArea::Set_Clock(int)
{
    // The run keeps the clock; its text appears with the next tick.
}

void TestArea::setClockRunning(bool running)
{
    // Only enables or disables the clock. The interval stays where the last tick left it, so a
    // restart after the first tick waits a full second before showing the time.
    Clocker->setEnabled(running);
}

void TestArea::setClockText(const QString &text)
{
    ClockLbl->setText(text);
}

void TestArea::announce(const QString &text)
{
    m_timeNotice->announce(text);
}

void TestArea::setQuestionTimerRunning(bool running)
{
    Q_Timer->setEnabled(running);
}

void TestArea::announceReviewEnd()
{
    // Leaves the reaction to the end of a review to whatever is connected to the signal.
    emit reviewReachedEnd();
}

void TestArea::closeWindow()
{
    // Goes through done, so the run unloads and all timers stop.
    done(QDialog::Accepted);
}
