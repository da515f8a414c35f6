/*
 * Registration dialog: the user types a name and password, and Command1 asks the service through
 * accountMessages::signUp to create the account. On success the boxes are locked and a Continue
 * button appears. Continue emits continueWith with the two texts and accepts the dialog. All
 * positions are in twips, turned into pixels through twips::place and twips::toPixels.
 */
#include "shell/ui/Pass_Request.h"

#include "core/ServiceRequest.h"
#include "shell/ui/AccountMessages.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int windowWidth = 4920;
constexpr int windowHeight = 3420;

constexpr twips::Place Label1Place{"Label1", 240, 180, 4440, 480};
constexpr twips::Place Frame1Place{"Frame1", 240, 720, 4440, 1680};
constexpr twips::Place Label2Place{"Label2", 180, 240, 1080, 285};
constexpr twips::Place Text1Place{"Text1", 1320, 195, 2940, 345};
constexpr twips::Place Label3Place{"Label3", 180, 690, 1080, 285};
constexpr twips::Place Text2Place{"Text2", 1320, 645, 2940, 345};
constexpr twips::Place Command1Place{"Command1", 1320, 1140, 2940, 405};
constexpr twips::Place Label4Place{"Label4", 240, 2520, 4440, 285};
constexpr twips::Place Command2Place{"Command2", 3240, 2880, 1440, 405};

} // namespace

Pass_Request::Pass_Request(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_request(new ServiceRequest(this))
{
    setObjectName(QStringLiteral("Pass_Request"));
    setWindowTitle(QStringLiteral("Register for FREE"));
    // The fixed pixel size follows from the twips size, so the window cannot be resized away from
    // its twips layout.
    setFixedSize(twips::toPixels(windowWidth), twips::toPixels(windowHeight));
    createControls();
    Label1->setText(QStringLiteral("Please enter username and password of your chosing."));
}

void Pass_Request::createControls()
{
    Label1 = new QLabel(this);
    twips::place(Label1, Label1Place);
    Label1->setWordWrap(true);

    Frame1 = new QGroupBox(this);
    twips::place(Frame1, Frame1Place);
    // Label2 to Command1 are children of Frame1, so their places are measured from the frame's
    // corner, not the window's.
    Label2 = new QLabel(QStringLiteral("Username"), Frame1);
    twips::place(Label2, Label2Place);
    Text1 = new QLineEdit(Frame1);
    twips::place(Text1, Text1Place);
    Label3 = new QLabel(QStringLiteral("Password"), Frame1);
    twips::place(Label3, Label3Place);
    Text2 = new QLineEdit(Frame1);
    twips::place(Text2, Text2Place);
    // A password typed in the clear would be readable over the student's shoulder.
    Text2->setEchoMode(QLineEdit::Password);
    Command1 = new QPushButton(QStringLiteral("Register for FREE"), Frame1);
    twips::place(Command1, Command1Place);
    Command1->setDefault(true);

    Label4 = new QLabel(this);
    twips::place(Label4, Label4Place);
    Command2 = new QPushButton(QStringLiteral("Continue"), this);
    twips::place(Command2, Command2Place);
    // Continue stays hidden until a sign-up succeeds, so Command2_Click cannot run before an
    // account exists.
    Command2->hide();

    connect(Command1, &QPushButton::clicked, this, &Pass_Request::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Pass_Request::Command2_Click);
    Text1->setFocus();
}

void Pass_Request::Command1_Click()
{
    // Either empty box stops the click before any service request is made; the texts are not
    // trimmed, so a lone space counts as filled.
    if (Text2->text().isEmpty() || Text1->text().isEmpty()) {
        showMessage(QStringLiteral("You must enter username and password to continue"));
        return;
    }
    // The whole dialog is disabled while signUp runs, so a second click cannot start another
    // request; it is enabled again whatever the outcome.
    setEnabled(false);
    if (accountMessages::signUp(*m_request, Text1->text(), Text2->text())) {
        Label4->setText(QStringLiteral("Thank you for Registering."));
        // Locking Frame1 keeps the registered name and password unchanged until Continue hands
        // them on.
        Frame1->setEnabled(false);
        Command2->show();
        Command2->setDefault(true);
    }
    setEnabled(true);
    if (Command2->isVisible())
        Command2->setFocus();
}

void Pass_Request::Command2_Click()
{
    emit continueWith(Text1->text(), Text2->text());
    accept();
}
