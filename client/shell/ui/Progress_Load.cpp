#include "shell/ui/Progress_Load.h"

#include "core/Product.h"
#include "core/ProgramEnd.h"
#include "core/ProgramFolder.h"
#include "core/ProgramTimer.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "shell/core/Accounts.h"
#include "shell/core/PictureUpdate.h"
#include "shell/ui/AccountMessages.h"
#include "shell/ui/Pass_Request.h"
#include "ui/Browser.h"
#include "ui/ClickLabel.h"
#include "ui/Controls.h"
#include "ui/Messages.h"
#include "ui/Palette.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

// The window size in twips; the constructor turns it into a fixed pixel size.
constexpr int windowWidth = 5910;
constexpr int windowHeight = 3780;

// Where each control sits, in twips.
constexpr twips::Place Image1Place{"Image1", 5475, 60, 375, 375};
// Image2 covers the top band, 1380 twips high; paintEvent's fallback band uses the same height.
constexpr twips::Place Image2Place{"Image2", 0, 0, 5910, 1380};
constexpr twips::Place Label8Place{"Label8", 240, 3420, 1800, 240};
// The progress lines (Label6, Label1, Label5) and the sign-in group (Label2, Label9, Label3/Text1,
// Label4/Text2) overlap in the middle of the window, so only one group is shown at a time.
constexpr twips::Place Label6Place{"Label6", 480, 1560, 4950, 330};
constexpr twips::Place Label1Place{"Label1", 480, 1980, 4950, 270};
constexpr twips::Place Label5Place{"Label5", 480, 2310, 4950, 270};
constexpr twips::Place Label2Place{"Label2", 480, 1500, 3000, 285};
constexpr twips::Place Label9Place{"Label9", 480, 1800, 4200, 255};
constexpr twips::Place Label3Place{"Label3", 480, 2190, 1200, 285};
constexpr twips::Place Text1Place{"Text1", 1740, 2145, 2640, 345};
constexpr twips::Place Label4Place{"Label4", 480, 2610, 1200, 285};
constexpr twips::Place Text2Place{"Text2", 1740, 2565, 2640, 345};
constexpr twips::Place Command2Place{"Command2", 4500, 2145, 930, 765};
constexpr twips::Place Label7Place{"Label7", 2880, 3060, 2850, 300};
constexpr twips::Place Label10Place{"Label10", 240, 3090, 2580, 255};
constexpr twips::Place Label11Place{"Label11", 4500, 3420, 1230, 240};

// The @ names are placeholders; the constructor passes this sheet through palette::styleSheet
// before applying it.
const char *const windowStyle = R"(
    QLabel { color: @ink; font-family: "DejaVu Sans", Verdana; font-size: 9pt; }
    QLabel#Label6, QLabel#Label2 { font-size: 10pt; font-weight: bold; }
    QLabel#Label8 { color: @muted; font-size: 7pt; }
    QLabel#Label10, QLabel#Label11 { color: @brand; text-decoration: underline; font-size: 8pt; }
    QLabel#Image1 { color: #ffffff; font-size: 12pt; font-weight: bold; }
    QLabel#Image2 { color: #ffffff; background: @brand; font-size: 20pt; font-weight: bold; }
    QLineEdit { border: 1px solid @edge; border-radius: 3px; padding: 1px 4px; background: #ffffff; }
    QLineEdit:focus { border-color: @brand; }
    QPushButton#Command2 { background: @brand; color: white; border-radius: 4px; font-weight: bold; }
    QPushButton#Command2:hover { background: @brandHover; }
    QPushButton#Command2:pressed { background: @brandPressed; }
)";

const QString userNameCaption = QStringLiteral("Username");
const QString passwordCaption = QStringLiteral("Password");

// What the window shows of the service's address: its host and port.
QString serviceWebAddress()
{
    const QUrl url(service::baseUrl());
    // QUrl gives -1 when no port is set, so only a positive port is shown. For example, host h
    // with port 8080 gives "h:8080", and host h with no port gives "h".
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

} // namespace

Progress_Load::Progress_Load(std::function<void()> openStartScreen, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_openStartScreen(std::move(openStartScreen))
    , m_request(new ServiceRequest(this))
{
    setObjectName(QStringLiteral("Progress_Load"));
    setWindowTitle(product::applicationTitle());
    setFixedSize(twips::toPixels(windowWidth), twips::toPixels(windowHeight));
    setStyleSheet(palette::styleSheet(QString::fromLatin1(windowStyle)));
    createControls();
    // Form_Load must come after createControls, because it hides and arms controls created there.
    Form_Load();
    // Centres the window on the primary screen's available area; with no screen it keeps its
    // default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString Progress_Load::versionText()
{
    // Each part comes from a build-time macro; major 3, minor 1 and patch 7 give "Ver 3.1.7".
    return QStringLiteral("Ver %1.%2.%3").arg(ORAX_VERSION_MAJOR).arg(ORAX_VERSION_MINOR).arg(ORAX_VERSION_PATCH);
}

void Progress_Load::createControls()
{
    Image2 = controls::make<QLabel>(this, Image2Place);
    showPicture(Image2, programFolder::file(QStringLiteral("img/progress_top.gif")), QStringLiteral("ORAX"));
    Image2->setAlignment(Qt::AlignCenter);

    Image1 = controls::make<ClickLabel>(this, Image1Place);
    showPicture(Image1, programFolder::file(QStringLiteral("img/close.gif")), QStringLiteral("\u2715"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAccessibleName(QStringLiteral("Close"));

    // Label8 stays empty here and gets versionText in Form_Load; Label5 is filled by the download
    // counters.
    Label8 = controls::label(this, Label8Place, {});
    Label6 = controls::label(this, Label6Place, QStringLiteral("Getting Updates"));
    Label1 = controls::label(this, Label1Place, QStringLiteral("Checking for updates ..."));
    Label5 = controls::label(this, Label5Place, {});
    Label2 = controls::label(this, Label2Place, QStringLiteral("Already registered?"));
    Label9 = controls::label(this, Label9Place, QStringLiteral("Enter your Username and password"));
    Label3 = controls::label(this, Label3Place, userNameCaption);
    Label4 = controls::label(this, Label4Place, passwordCaption);
    // Named by their captions: the update lines above them are what a
    // reader would otherwise take for their names.
    Text1 = controls::make<QLineEdit>(this, Text1Place);
    Text1->setAccessibleName(userNameCaption);
    Text2 = controls::make<QLineEdit>(this, Text2Place);
    Text2->setAccessibleName(passwordCaption);
    Text2->setEchoMode(QLineEdit::Password);
    Command2 = controls::make<QPushButton>(this, Command2Place);
    Command2->setText(QStringLiteral("Go"));
    Command2->setCursor(Qt::PointingHandCursor);

    // A transparent click area over the window picture's registration offer.
    Label7 = controls::make<ClickLabel>(this, Label7Place);
    Label7->setCursor(Qt::PointingHandCursor);
    Label7->setAccessibleName(QStringLiteral("Register for FREE"));

    Label10 = controls::link(this, Label10Place, serviceWebAddress());
    Label11 = controls::link(this, Label11Place, QStringLiteral("Contact Us"));
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The timer acts once, since its handler turns it off first; it moves the checks out of the
    // constructor and into the event loop.
    Timer1 = new ProgramTimer(this);
    Timer1->setInterval(100);

    connect(Timer1, &ProgramTimer::Timer, this, &Progress_Load::Timer1_Timer);
    connect(Image1, &ClickLabel::Click, this, &Progress_Load::Image1_Click);
    connect(Label7, &ClickLabel::Click, this, &Progress_Load::Label7_Click);
    connect(Command2, &QPushButton::clicked, this, &Progress_Load::Command2_Click);
    // Return in either box submits like Go; Command2_Click ignores it while Go is still hidden.
    connect(Text1, &QLineEdit::returnPressed, this, &Progress_Load::Command2_Click);
    connect(Text2, &QLineEdit::returnPressed, this, &Progress_Load::Command2_Click);
    connect(Label10, &ClickLabel::Click, this,
            [] { openInBrowser(service::requestAddress(QStringLiteral("freedemo.asp"))); });
    connect(Label11, &ClickLabel::Click, this,
            [] { openInBrowser(service::requestAddress(QStringLiteral("contact.asp"))); });
}

void Progress_Load::Form_Load()
{
    Label8->setText(versionText());
    // The sign-in controls stay hidden until probeService and updatePictures have both succeeded.
    for (QWidget *control : {static_cast<QWidget *>(Command2), static_cast<QWidget *>(Label2),
                             static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4),
                             static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text2),
                             static_cast<QWidget *>(Label9)})
        control->hide();
    Timer1->setEnabled(true);
}

void Progress_Load::Timer1_Timer()
{
    // The close picture stays disabled during the checks and is enabled again only in showSignIn,
    // so it cannot end the program during the update.
    Image1->setEnabled(false);
    Timer1->setEnabled(false);
    // updatePictures runs only if the service answered. Each check ends the program itself on
    // failure, so returning here just leaves the window as it is.
    if (!probeService() || !updatePictures())
        return;
    showSignIn();
}

bool Progress_Load::probeService()
{
    // fetchThrough makes the request and serviceAnswers judges its result; on failure the program
    // ends with no exit code given, unlike the code 1 used for picture failures.
    if (accounts::serviceAnswers(service::fetchThrough(*m_request)))
        return true;
    showMessage(QStringLiteral("You must be connected to the internet in order to use this software !"),
                QMessageBox::Critical, QMessageBox::Ok, product::webName());
    endProgram();
    return false;
}

bool Progress_Load::updatePictures()
{
    // An empty folder name means no folder could be made; the program ends with code 1 before any
    // download is tried.
    const QString folder = programFolder::pictureFolder();
    if (folder.isEmpty()) {
        showMessage(QStringLiteral("The question picture folder could not be created under %1 or in your "
                                   "data folder. ORAX cannot start without it.")
                        .arg(programFolder::file(QStringLiteral("img"))),
                    QMessageBox::Critical);
        endProgram(1);
        return false;
    }

    PictureUpdate update(*m_request, folder);
    // run blocks inside this function, so the repaint hook runs pending events to keep the
    // progress labels redrawn.
    update.setRepaint([] { QApplication::processEvents(); });
    connect(&update, &PictureUpdate::downloading, this, [this](int index, int last) {
        // The file name counts from one while Label5 shows the raw index. For example, index 0 of
        // 12 reads "File-1" and "0 out of 12".
        Label1->setText(QStringLiteral("Downloading: File-%1").arg(index + 1));
        Label5->setText(QStringLiteral("%1 out of %2").arg(index).arg(last));
    });
    connect(&update, &PictureUpdate::downloaded, this,
            [this] { Label1->setText(QStringLiteral("Downloaded !")); });
    connect(&update, &PictureUpdate::counter, this, [this](int index, int last) {
        Label5->setText(QStringLiteral("%1 out of %2").arg(index).arg(last));
    });

    // Only Done lets start-up go on; both failures show their own message and fall through to exit
    // code 1.
    switch (update.run()) {
    case PictureUpdate::Outcome::Done:
        return true;
    case PictureUpdate::Outcome::ListUnavailable:
        showMessage(texts::cannotConnect, QMessageBox::Critical);
        break;
    case PictureUpdate::Outcome::WriteFailed:
        showMessage(QStringLiteral("The question picture \"%1\" could not be saved in %2 (%3). "
                                   "ORAX cannot start without its pictures.")
                        .arg(update.failedName(), folder, update.failure()),
                    QMessageBox::Critical);
        break;
    }
    endProgram(1);
    return false;
}

void Progress_Load::showSignIn()
{
    // The progress group and the top picture are hidden before the sign-in group is shown, because
    // the two groups share the window's middle.
    for (QWidget *control : {static_cast<QWidget *>(Label6), static_cast<QWidget *>(Label1),
                             static_cast<QWidget *>(Label5), static_cast<QWidget *>(Image2)})
        control->hide();
    for (QWidget *control : {static_cast<QWidget *>(Command2), static_cast<QWidget *>(Label2),
                             static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4),
                             static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text2),
                             static_cast<QWidget *>(Label7), static_cast<QWidget *>(Label9)})
        control->show();
    Image1->setEnabled(true);
    // The window is brought forward after the long checks, so the focus given to Text1 reaches the
    // user's typing.
    activateWindow();
    Text1->setFocus();
    update();
}

void Progress_Load::Command2_Click()
{
    // This guard matters for the Return-key connections: before showSignIn, Go is hidden and
    // nothing is sent.
    if (!Command2->isVisible())
        return;
    // The window stays disabled while signIn runs, so repeated clicks or Returns cannot overlap
    // requests.
    setEnabled(false);
    const std::optional<UserIdentity> identity = accountMessages::signIn(*m_request, Text1->text(), Text2->text());
    if (identity) {
        // The identity is stored before the hub opens; later windows read it, for example
        // Send_Friend sends its UserId.
        userIdentity() = *identity;
        // The window stays disabled under the hub for the rest of the run.
        m_openStartScreen();
        return;
    }
    // After a failed sign-in the window is enabled again and the password box gets the focus for
    // another try.
    setEnabled(true);
    Text2->setFocus();
}

void Progress_Load::Label7_Click()
{
    // The dialog lives on the stack and exec blocks until it closes; Continue emits continueWith
    // before accept, so fillSignIn runs while the dialog still exists.
    Pass_Request registration(this);
    connect(&registration, &Pass_Request::continueWith, this, &Progress_Load::fillSignIn);
    registration.exec();
}

void Progress_Load::Image1_Click()
{
    // Closing this window ends the whole program, not only the window.
    endProgram();
}

void Progress_Load::fillSignIn(const QString &userName, const QString &password)
{
    Text1->setText(userName);
    Text2->setText(password);
}

void Progress_Load::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The picture is loaded again on every paint; when it loads, it is stretched over the whole
    // window and nothing else is drawn.
    const QPixmap background(programFolder::file(QStringLiteral("img/progress_back.jpg")));
    if (!background.isNull()) {
        painter.drawPixmap(rect(), background);
        return;
    }
    // Without the installed picture the window draws a plain version of it:
    // the product band on top and the registration offer under Label7.
    QLinearGradient band(0, 0, 0, twips::toPixels(1380));
    band.setColorAt(0, palette::brand);
    band.setColorAt(1, palette::brandPressed);
    painter.fillRect(rect(), palette::panel);
    painter.fillRect(QRect(0, 0, width(), twips::toPixels(1380)), band);
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 18, QFont::Bold);
    painter.setFont(title);
    painter.drawText(QRect(twips::toPixels(480), 0, width(), twips::toPixels(900)),
                     Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("ORAX"));
    QFont subtitle(QStringLiteral("DejaVu Sans"), 9);
    painter.setFont(subtitle);
    painter.drawText(QRect(twips::toPixels(480), twips::toPixels(900), width(), twips::toPixels(360)),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brightvale exam preparation"));
    painter.setPen(palette::rule);
    // Shrinking the rectangle by one pixel keeps the frame's right and bottom lines inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont offer(QStringLiteral("DejaVu Sans"), 8, QFont::Bold);
    painter.setFont(offer);
    painter.setPen(palette::accent);
    // The offer text is drawn right-aligned in Label7's rectangle, so the transparent ClickLabel
    // over it catches clicks on the words.
    painter.drawText(twips::rect(Label7Place), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("New here? Register for FREE"));
}
