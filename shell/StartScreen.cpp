#include "StartScreen.h"

#include "Browser.h"
#include "ClickLabel.h"
#include "Messages.h"
#include "ProgramEnd.h"
#include "ServiceAddress.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QUrl>

namespace {

constexpr twips::Place VelImgBoutton4Place{"VelImgBoutton4", 13350, 1410, 383, 383};
constexpr twips::Place Label1Place{"Label1", 9650, 1800, 4200, 300};

} // namespace

StartScreen::StartScreen(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("StartScreen"));
    setWindowTitle(QStringLiteral("ORAX"));
    setStyleSheet(QStringLiteral("QDialog#StartScreen { background: white; }"
                                 "QLabel#Label1 { color: #1d5fa8; text-decoration: underline; }"
                                 "QToolButton#VelImgBoutton4 { border: 1px solid #9fb3c8; border-radius: 3px;"
                                 " background: #f4f7fb; color: #1f3347; font-weight: bold; }"
                                 "QToolButton#VelImgBoutton4:hover { background: #dde7f2; }"));
    createControls();
    // Without a window manager the maximised state is only a wish, so the
    // window also takes the whole screen itself.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void StartScreen::createControls()
{
    VelImgBoutton4 = new QToolButton(this);
    twips::place(VelImgBoutton4, VelImgBoutton4Place);
    VelImgBoutton4->setText(QStringLiteral("\u2715"));
    VelImgBoutton4->setAccessibleName(QStringLiteral("Leave"));
    VelImgBoutton4->setToolTip(QStringLiteral("Leave ORAX"));
    connect(VelImgBoutton4, &QToolButton::clicked, this, &StartScreen::confirmLeaving);

    Label1 = new ClickLabel(this);
    twips::place(Label1, Label1Place);
    Label1->setText(QUrl(service::baseUrl()).host());
    Label1->setCursor(Qt::PointingHandCursor);
    connect(Label1, &ClickLabel::Click, this,
            [] { openInBrowser(service::requestAddress(QStringLiteral("products.asp"), {{QStringLiteral("pid"), QStringLiteral("3")}})); });
}

void StartScreen::confirmLeaving()
{
    const auto answer = showMessage(QStringLiteral("Are you sure you want to leave the Brightvale software?"),
                                    QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        endProgram();
}
