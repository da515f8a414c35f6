/*
 * Builds the comparisons game's window as a QDialog that serves as the ComparionsView of its
 * ComparionsRun. The run is made over a ServiceRequest owned by the window, the shared test run
 * state and the user identity. The constructor then makes the controls, places the window over the
 * hub and has the run load its first question. From then on the run steers everything through the
 * view calls: the four sign labels pic1 pass their clicks to pic1_Click, and the run picks which
 * ImageList1 picture each sign and the mark label show.
 */
#include "games/ui/Comparions.h"

#include "core/ProgramFolder.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "games/ui/GameWindow.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/WindowOpeners.h"
#include "ui/ClickLabel.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"

#include <QLabel>

namespace {

constexpr twips::Place Label1Place{"Label1", 240, 780, 12000, 900};
constexpr twips::Place correct_solPlace{"correct_sol", 5955, 1740, 600, 600};
constexpr twips::Place Image1Place{"Image1", 600, 2760, 4500, 1650};
constexpr twips::Place Image2Place{"Image2", 7410, 2760, 4500, 1650};
constexpr twips::Place Image3Place{"Image3", 1755, 5160, 9000, 960};
// The four signs stand in one column 630 twips apart: sign 3's top is 2400 + 3 × 630 = 4290, and
// signs 600 twips tall leave a 30-twip gap between them.
constexpr int signLeft = 5955;
constexpr int signTop = 2400;
constexpr int signSize = 600;
constexpr int signStep = 630;
constexpr twips::Place CmdExpPlace{"CmdExp", 3300, 6600, 1800, 450};

// `ImageList1`, 1-based: the signs' selected and normal looks, the tick and the cross.
const char *const ImageList1[] = {
    nullptr,
    "img/sign_less_selected.gif",    "img/sign_less.gif",
    "img/sign_greater_selected.gif", "img/sign_greater.gif",
    "img/sign_equal_selected.gif",   "img/sign_equal.gif",
    "img/sign_unknown_selected.gif", "img/sign_unknown.gif",
    "img/mark_right.gif",            "img/mark_wrong.gif",
};
// What an image stands for when its picture is missing.
const char *const ImageText[] = {nullptr, "<", "<", ">", ">", "=", "=", "?", "?", "right", "wrong"};

// Clears the label first, so an image outside 1..10, such as 0, leaves it empty; the text is what
// shows when the picture file is missing.
void showImage(QLabel *label, int image)
{
    label->clear();
    if (image < 1 || image > 10)
        return;
    showPicture(label, programFolder::file(QLatin1String(ImageList1[image])), QLatin1String(ImageText[image]));
}

} // namespace

// m_request is declared before m_run, so the request already exists when the run's fetch is bound
// to it.
Comparions::Comparions(QWidget *hub)
    : QDialog(hub, gameWindow::flags())
    , m_request(new ServiceRequest(this))
    , m_run(*this, service::fetchThrough(*m_request), testRunState(), userIdentity())
{
    // The controls are made before Form_Load, since the load's view calls write into them.
    createControls();
    gameWindow::placeOver(this, hub);
    m_run.Form_Load();
}

Comparions::~Comparions() = default;

void Comparions::open(MainInfo *hub)
{
    // With no hub the window still opens, only without a parent.
    if (hub)
        hub->control(hub::HubControl::WebBrowser1)->hide();
    Comparions window(hub);
    // exec blocks until End or a close request ends the dialog; the window lives only in this
    // stack frame.
    window.exec();
}

void Comparions::createControls()
{
    gameWindow::prepare(this, "Comparions");
    gameWindow::title(this, "img/title_comparisons.gif", QStringLiteral("Comparisons Game"));
    Label1 = gameWindow::instructions(this, Label1Place, QString());
    Image1 = controls::make<QLabel>(this, Image1Place);
    Image2 = controls::make<QLabel>(this, Image2Place);
    Image3 = controls::make<QLabel>(this, Image3Place);
    correct_sol = controls::make<QLabel>(this, correct_solPlace);
    // The signs are pictures: ">", "<", "=", "?" from the top.
    static const char *const signNames[4] = {"Greater than", "Less than", "Equal", "Cannot be determined"};
    for (int index = 0; index < 4; ++index) {
        // The names come from hub::elementName with indexes 0..3.
        const QByteArray name = hub::elementName(QStringLiteral("pic1"), index).toLatin1();
        auto *sign = controls::make<ClickLabel>(
            this, twips::Place{name.constData(), signLeft, signTop + index * signStep, signSize, signSize});
        sign->setCursor(Qt::PointingHandCursor);
        sign->setAccessibleName(QLatin1String(signNames[index]));
        // index is captured by value, so each sign reports its own position to the run.
        connect(sign, &ClickLabel::Click, this, [this, index] { m_run.pic1_Click(index); });
        pic1[index] = sign;
    }
    const gameWindow::Buttons buttons = gameWindow::buttons(this);
    connectClick(buttons.showSolution, this, [this] { m_run.VelImgBoutton3_Click(); });
    connectClick(buttons.newGame, this, [this] { m_run.VelImgBoutton2_Click(); });
    CmdExp = createKeyedImageButton(this, CmdExpPlace, QStringLiteral("game_explanation"), "Explanation");
    // Hidden until the run shows it through setExplanationButtonShown.
    CmdExp->hide();
    connectClick(CmdExp, this, [this] { m_run.CmdExp_Click(); });
}

void Comparions::setWindowEnabled(bool enabled)
{
    setEnabled(enabled);
}

void Comparions::showError(const QString &text)
{
    showMessage(text, QMessageBox::Critical);
}

void Comparions::showInstructions(const QString &text)
{
    gameWindow::setInstructionText(Label1, text);
}

void Comparions::showSign(int index, int image)
{
    showImage(pic1[index], image);
}

void Comparions::showMark(int image)
{
    showImage(correct_sol, image);
}

void Comparions::setExplanationButtonShown(bool shown)
{
    CmdExp->setVisible(shown);
}

void Comparions::showQuestion(const QString &left, const QString &right, const QString &info)
{
    gameWindow::showQuestionPicture(Image1, left);
    gameWindow::showQuestionPicture(Image2, right);
    gameWindow::showQuestionPicture(Image3, info);
}

void Comparions::openExplanation()
{
    // The explanation window reads the shared ExplanationSource; it is cleared once windows::open
    // returns, so it does not stay set after this call.
    testRunState().ExplanationSource = ComparionsRun::explanationSource();
    windows::open(windows::Window::Show_Exp_Win, this);
    testRunState().ExplanationSource.clear();
}
