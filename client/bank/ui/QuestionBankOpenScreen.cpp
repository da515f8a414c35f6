/*
 * Builds the question-bank set-up dialog and serves as the QuestionBankView of its
 * QuestionBankRun. Each control's signal is forwarded to the matching run handler, and the run
 * drives the controls back through the view overrides below. The run is built in the initialiser
 * list on a fetch bound to m_request, so m_request must be declared before m_run. open() shows and
 * places the window and runs Form_Load before entering the modal loop. Each allowance update
 * replaces the needle and label on the dial face.
 */
#include "bank/ui/QuestionBankOpenScreen.h"

#include "bank/core/QuestionBankRun.h"
#include "core/ProgramFolder.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "shell/core/QuestionDial.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/StudyLinks.h"
#include "shell/ui/TestAlerts.h"
#include "shell/ui/WindowOpeners.h"
#include "ui/ClickLabel.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Palette.h"
#include "ui/Stage.h"

#include <QButtonGroup>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace {

// Each place pairs an object name with a twips rectangle; load() also uses the window's left and
// top to set it over its parent.
constexpr twips::Place windowPlace{"QuestionBankOpenScreen", 1430, 2590, 12510, 7480};
// The dial face is as large as the window and is created first, so every later control stacks
// above its background picture.
constexpr twips::Place facePlace{"Dial", 0, 0, 12510, 7480};
constexpr twips::Place Picture1Place{"Picture1", 240, 120, 7800, 660};
constexpr twips::Place Label2Place{"Label2", 240, 840, 12000, 1560};
constexpr twips::Place OptionPlaces[4] = {{"Option1", 240, 2520, 1200, 300},
                                          {"Option2", 1500, 2520, 1200, 300},
                                          {"Option3", 2760, 2520, 1300, 300},
                                          {"Option4", 4140, 2520, 1000, 300}};
constexpr twips::Place List2Place{"List2", 240, 2940, 6300, 2640};
constexpr twips::Place Label3Place{"Label3", 240, 5820, 2000, 300};
constexpr twips::Place Text1Place{"Text1", 2280, 5760, 900, 360};
constexpr twips::Place Command2Place{"Command2", 3240, 5760, 360, 360};
constexpr twips::Place Command1Place{"Command1", 3660, 5760, 360, 360};
constexpr twips::Place Label4Place{"Label4", 240, 6300, 2000, 300};
constexpr twips::Place Text2Place{"Text2", 2280, 6240, 900, 360};
constexpr twips::Place Command4Place{"Command4", 3240, 6240, 360, 360};
constexpr twips::Place Command3Place{"Command3", 3660, 6240, 360, 360};
constexpr twips::Place Label5Place{"Label5", 4080, 6300, 600, 300};
constexpr twips::Place ShowStatBtnPlace{"ShowStatBtn", 4740, 5700, 1800, 450};
constexpr twips::Place VelImgBoutton2Place{"VelImgBoutton2", 4740, 6240, 1800, 450};
constexpr twips::Place Label7Place{"Label7", 240, 6840, 6300, 300};
// The offers stand in the column right of the dial.
constexpr twips::Place Label8Place{"Label8", 10350, 3390, 2100, 720};
constexpr twips::Place Image6Place{"Image6", 10350, 4140, 2100, 480};
constexpr twips::Place Label9Place{"Label9", 10350, 4830, 2100, 720};
constexpr twips::Place Image1Place{"Image1", 10350, 5580, 2100, 480};
constexpr twips::Place KerenTemplatePlace{"Keren(0)", 0, 0, 15, 15};
constexpr twips::Place TempLbLTemplatePlace{"TempLbL(0)", 0, 0, 15, 15};

} // namespace

// Without a parent the hub becomes the Qt parent; with both null the dialog has none.
QuestionBankOpenScreen::QuestionBankOpenScreen(MainInfo *hub, QWidget *parent)
    : QDialog(parent ? parent : hub, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
    , m_hub(hub)
    , m_request(new ServiceRequest(this))
    , m_run(std::make_unique<QuestionBankRun>(static_cast<QuestionBankView &>(*this), service::fetchThrough(*m_request),
                                               testRunState(), userIdentity()))
{
    // The controls come after m_run because their connected lambdas call into it.
    createControls();
}

QuestionBankOpenScreen::~QuestionBankOpenScreen() = default;

void QuestionBankOpenScreen::open(MainInfo &hub)
{
    // The window lives on the stack. exec() blocks until End or Escape rejects it, and the window
    // is destroyed on return. Form_Load runs after show() so its requests start with the window
    // already placed and visible.
    QuestionBankOpenScreen window(&hub);
    window.show();
    window.load();
    window.exec();
}

void QuestionBankOpenScreen::createControls()
{
    // The object name is what the "QDialog#QuestionBankOpenScreen" selector below matches.
    setObjectName(QString::fromLatin1(windowPlace.name));
    setFixedSize(twips::rect(windowPlace).size());
    setStyleSheet(palette::styleSheet(QStringLiteral(
        "QDialog#QuestionBankOpenScreen { background: white; }"
        "QLabel { color: @ink; }"
        "QLabel#Label7, QLabel#Label8, QLabel#Label9 { color: #ff0000; font-weight: bold; }")));

    m_face = new PageArea(this);
    twips::place(m_face, facePlace);
    m_face->showPagePicture(programFolder::file(QStringLiteral("img/qbank_back.jpg")));

    Picture1 = controls::make<QLabel>(this, Picture1Place);
    showPicture(Picture1, programFolder::file(QStringLiteral("img/quantitative.gif")),
                QStringLiteral("Quantitative Question Bank"));
    Label2 = controls::make<QLabel>(this, Label2Place);
    // No wrapping: the instructions carry their own line breaks (see setInstructions).
    Label2->setWordWrap(false);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The group keeps the four levels exclusive.
    auto *levels = new QButtonGroup(this);
    const char *captions[4] = {"Easy", "Medium", "Difficult", "All"};
    for (int index = 0; index < 4; ++index) {
        Option[index] = controls::make<QRadioButton>(this, OptionPlaces[index]);
        Option[index]->setText(QString::fromLatin1(captions[index]));
        levels->addButton(Option[index]);
        // clicked, not toggled: checking an option from the run is no click.
        connect(Option[index], &QRadioButton::clicked, this, [this, index] { m_run->Option_Click(index + 1); });
    }
    // "All" is checked by default, matching the run's starting option of 4. setChecked emits no
    // clicked, so no Option_Click follows.
    Option[3]->setChecked(true);

    List2 = controls::make<QListWidget>(this, List2Place);
    // The current item, however it became current: a click or the arrow keys.
    connect(List2, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // clear() makes the current item null, so clearing the list never reaches List2_Click.
        // Clicking the item that is already current emits nothing.
        if (item)
            m_run->List2_Click(item->text());
    });

    controls::label(this, Label3Place, QStringLiteral("No. of questions"));
    Text1 = controls::make<QLineEdit>(this, Text1Place);
    // The text is set before connecting, so this starting value never reaches Text1_Change. The
    // same holds for Text2's "120".
    Text1->setText(QStringLiteral("0"));
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString &text) { m_run->Text1_Change(text); });
    Command1 = controls::make<QPushButton>(this, Command1Place);
    Command1->setText(QStringLiteral(">"));
    connect(Command1, &QPushButton::clicked, this, [this] { m_run->Command1_Click(); });
    Command2 = controls::make<QPushButton>(this, Command2Place);
    Command2->setText(QStringLiteral("<"));
    connect(Command2, &QPushButton::clicked, this, [this] { m_run->Command2_Click(); });

    controls::label(this, Label4Place, QStringLiteral("Time per question"));
    Text2 = controls::make<QLineEdit>(this, Text2Place);
    Text2->setText(QStringLiteral("120"));
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString &text) { m_run->Text2_Change(text); });
    Command3 = controls::make<QPushButton>(this, Command3Place);
    Command3->setText(QStringLiteral(">"));
    connect(Command3, &QPushButton::clicked, this, [this] { m_run->Command3_Click(); });
    Command4 = controls::make<QPushButton>(this, Command4Place);
    Command4->setText(QStringLiteral("<"));
    connect(Command4, &QPushButton::clicked, this, [this] { m_run->Command4_Click(); });
    controls::label(this, Label5Place, QStringLiteral("Sec"));

    ShowStatBtn = createKeyedImageButton(this, ShowStatBtnPlace, QStringLiteral("begin"), "Begin");
    connectClick(ShowStatBtn, this, [this] { m_run->ShowStatBtn_Click(); });
    VelImgBoutton2 = createKeyedImageButton(this, VelImgBoutton2Place, QStringLiteral("end"), "End");
    // End rejects the dialog, which ends exec() in open().
    connectClick(VelImgBoutton2, this, [this] { reject(); });

    Label7 = controls::make<QLabel>(this, Label7Place);
    // Both offers wrap inside their narrow column.
    for (QLabel *offer : {controls::label(this, Label8Place, QStringLiteral("Need more subject specific questions ? ")),
                          controls::label(this, Label9Place, QStringLiteral("Need a comprehensive quantitative guide "))})
        offer->setWordWrap(true);
    Image6 = controls::make<ClickLabel>(this, Image6Place);
    Image1 = controls::make<ClickLabel>(this, Image1Place);
    for (ClickLabel *buy : {Image6, Image1}) {
        showPicture(buy, programFolder::file(QStringLiteral("img/buy_online.gif")), QStringLiteral("Buy Online Now"));
        buy->setCursor(Qt::PointingHandCursor);
    }
    // Each buy button opens the service's product page for its own pid.
    connect(Image6, &ClickLabel::Click, this, [] { openServicePage(QStringLiteral("products.asp?pid=1")); });
    connect(Image1, &ClickLabel::Click, this, [] { openServicePage(QStringLiteral("products.asp?pid=5")); });

    // The templates of the run-time needle and label, hidden as designed.
    controls::make<QWidget>(this, KerenTemplatePlace)->hide();
    controls::make<QLabel>(this, TempLbLTemplatePlace)->hide();
}

void QuestionBankOpenScreen::load()
{
    // The window is set over its parent at the twips offset in windowPlace.
    stage::placeOver(this, parentWidget(), windowPlace.left, windowPlace.top);
    // Form_Load fills the instructions, the dial, the notice and the subjects through the
    // overrides below.
    m_run->Form_Load();
}

void QuestionBankOpenScreen::setWindowEnabled(bool enabled)
{
    // Disabling the dialog disables every child control while the run waits on a request.
    setEnabled(enabled);
}

void QuestionBankOpenScreen::setLoaderShown(bool shown)
{
    // A null hub has no busy indicator, so both calls do nothing.
    if (!m_hub)
        return;
    if (shown)
        m_hub->showLoader();
    else
        m_hub->hideLoader();
}

void QuestionBankOpenScreen::clearSubjects()
{
    // This triggers currentItemChanged with a null item, which the guard in createControls
    // ignores.
    List2->clear();
}

void QuestionBankOpenScreen::addSubject(const QString &item)
{
    List2->addItem(item);
}

void QuestionBankOpenScreen::setInstructions(const QString &text)
{
    // The label draws its own line breaks; the CR of each CR LF would show.
    Label2->setText(QString(text).remove(QLatin1Char('\r')));
}

void QuestionBankOpenScreen::setNotice(const QString &text)
{
    Label7->setText(text);
}

void QuestionBankOpenScreen::setQuestionCount(const QString &text)
{
    // Only a different text is written, so an unchanged value does not reset the line edit. A
    // changed one still goes back to the run through textChanged as Text1_Change.
    if (Text1->text() != text)
        Text1->setText(text);
}

void QuestionBankOpenScreen::setSecondsPerQuestion(const QString &text)
{
    if (Text2->text() != text)
        Text2->setText(text);
}

void QuestionBankOpenScreen::checkLevel(int option)
{
    // Numbers outside 1..4 are ignored. Checking emits no clicked, so Option_Click does not run.
    if (option >= 1 && option <= 4)
        Option[option - 1]->setChecked(true);
}

void QuestionBankOpenScreen::showAllowance(const QLineF &needle, const QString &label)
{
    // The old needle and label are removed first, so the dial only ever shows the latest
    // allowance. Deleting a null TempLbL on the first call does nothing.
    m_face->clearRunTimeElements();
    delete TempLbL;
    m_face->addLine(needle, palette::needle, 1);
    TempLbL = new QLabel(label, this);
    TempLbL->setObjectName(QStringLiteral("TempLbL(1)"));
    // adjustSize after the font is set sizes the label to its text in Verdana.
    TempLbL->setFont(QFont(QStringLiteral("Verdana")));
    TempLbL->adjustSize();
    // The label's position is kept in twips and truncated to whole twips before conversion to
    // pixels.
    const QPointF at = dial::bankScreenGeometry().labelAt;
    TempLbL->move(twips::toPixels(int(at.x())), twips::toPixels(int(at.y())));
    TempLbL->show();
}

void QuestionBankOpenScreen::showMessage(const QString &text, Icon icon)
{
    ::showMessage(text, icon == Icon::Error ? QMessageBox::Critical : QMessageBox::Information);
}

void QuestionBankOpenScreen::showAlert()
{
    showTestAlert(TestAlert::Message, this);
}

void QuestionBankOpenScreen::openTestWindow()
{
    windows::open(windows::Window::TestArea, this);
}
