/*
 * Borderless tool dialog for recommending the program. Three boxes take the sender's email, the
 * friend's name and the friend's email. Send checks them with tellAFriend::checkFields, then sends
 * them through tellAFriend::send with the signed-in user's UserId. The close picture rejects the
 * dialog, and a successful send shows a message and accepts it. paintEvent draws the installed
 * background, or a plain framed panel when the picture is missing.
 */
#include "shell/ui/Send_Friend.h"

#include "core/ProgramFolder.h"
#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"
#include "shell/core/TellAFriend.h"
#include "ui/ClickLabel.h"
#include "ui/Messages.h"
#include "ui/Palette.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int windowWidth = 4065;
constexpr int windowHeight = 2310;

constexpr twips::Place Label1Place{"Label1", 180, 120, 3300, 285};
constexpr twips::Place Image1Place{"Image1", 3630, 60, 375, 375};
constexpr twips::Place Label2Place{"Label2", 180, 600, 1500, 255};
constexpr twips::Place Text1Place{"Text1", 1740, 570, 2145, 315};
constexpr twips::Place Label3Place{"Label3", 180, 1020, 1500, 255};
constexpr twips::Place Text2Place{"Text2", 1740, 990, 2145, 315};
constexpr twips::Place Label4Place{"Label4", 180, 1440, 1500, 255};
constexpr twips::Place Text3Place{"Text3", 1740, 1410, 2145, 315};
constexpr twips::Place Command1Place{"Command1", 2805, 1815, 1080, 375};

} // namespace

Send_Friend::Send_Friend(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
    , m_request(new ServiceRequest(this))
{
    setObjectName(QStringLiteral("Send_Friend"));
    setFixedSize(twips::toPixels(windowWidth), twips::toPixels(windowHeight));
    setStyleSheet(palette::styleSheet(QStringLiteral("QLabel#Label1 { font-weight: bold; color: @ink; }"
                                 "QLabel { color: @ink; }"
                                 "QLabel#Image1 { color: @ink; font-weight: bold; }")));
    createControls();
}

void Send_Friend::createControls()
{
    // The captions need no member fields: the dialog owns them and they never change after
    // creation.
    auto label = [this](const twips::Place &place, const QString &text) {
        auto *created = new QLabel(text, this);
        twips::place(created, place);
    };
    label(Label1Place, QStringLiteral("Recomend this software to a friend"));
    label(Label2Place, QStringLiteral("From ( Email )"));
    label(Label3Place, QStringLiteral("To ( Name )"));
    label(Label4Place, QStringLiteral("To ( Email )"));
    Text1 = new QLineEdit(this);
    twips::place(Text1, Text1Place);
    Text2 = new QLineEdit(this);
    twips::place(Text2, Text2Place);
    Text3 = new QLineEdit(this);
    twips::place(Text3, Text3Place);
    Command1 = new QPushButton(QStringLiteral("Send"), this);
    twips::place(Command1, Command1Place);
    Command1->setDefault(true);
    Image1 = new ClickLabel(this);
    twips::place(Image1, Image1Place);
    showPicture(Image1, programFolder::file(QStringLiteral("img/close.gif")), QStringLiteral("\u2715"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAccessibleName(QStringLiteral("Close"));

    connect(Command1, &QPushButton::clicked, this, &Send_Friend::Command1_Click);
    // Closing goes through QDialog::reject, so a caller of exec sees Rejected.
    connect(Image1, &ClickLabel::Click, this, &QDialog::reject);
}

void Send_Friend::Command1_Click()
{
    // checkFields returns an empty text when all three boxes pass, or else the message to show; in
    // that case nothing is sent.
    const QString problem = tellAFriend::checkFields(Text1->text(), Text2->text(), Text3->text());
    if (!problem.isEmpty()) {
        showMessage(problem, QMessageBox::Critical);
        return;
    }
    // The dialog is disabled while send runs, so Send cannot start a second request; it is enabled
    // again on both paths.
    setEnabled(false);
    const bool sent = tellAFriend::send(*m_request, Text1->text(), Text2->text(), Text3->text(),
                                        userIdentity().UserId);
    if (sent) {
        showMessage(QStringLiteral("Message Sent !"), QMessageBox::Information);
        setEnabled(true);
        accept();
        return;
    }
    // After a failed send the dialog stays open with its boxes still filled, so the user can press
    // Send again.
    showMessage(QStringLiteral("Error Sending !"), QMessageBox::Critical);
    setEnabled(true);
}

void Send_Friend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The picture is loaded again on every paint; a loaded background is stretched over the whole
    // dialog and replaces the panel.
    const QPixmap background(programFolder::file(QStringLiteral("img/send_friend_back.gif")));
    if (!background.isNull()) {
        painter.drawPixmap(rect(), background);
        return;
    }
    painter.fillRect(rect(), palette::panel);
    painter.setPen(palette::edge);
    // Shrinking the rectangle by one pixel keeps the frame's right and bottom lines inside the
    // dialog.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
