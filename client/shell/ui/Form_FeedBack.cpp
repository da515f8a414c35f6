/*
 * Builds the feedback dialog. A web view over the top of the window loads the service's
 * feedback_orax.asp page for the signed-in user, and a Close button under it accepts the dialog.
 */
#include "shell/ui/Form_FeedBack.h"

#include "core/ServiceAddress.h"
#include "core/UserIdentity.h"
#include "ui/Palette.h"
#include "ui/Twips.h"
#include "ui/WebSession.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWebEngineView>

namespace {

constexpr int windowWidth = 9750;
constexpr int windowHeight = 8355;
constexpr twips::Place WebBrowser1Place{"WebBrowser1", 0, 0, 9750, 7755};
constexpr twips::Place Command1Place{"Command1", 8370, 7860, 1200, 405};

} // namespace

Form_FeedBack::Form_FeedBack(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("Form_FeedBack"));
    setWindowTitle(QStringLiteral("Feedback"));
    // Sizes are given in twips and converted to pixels once here; the fixed size stops later
    // resizing.
    setFixedSize(twips::toPixels(windowWidth), twips::toPixels(windowHeight));
    setStyleSheet(palette::styleSheet(QStringLiteral("QDialog#Form_FeedBack { background: @panel; border: 1px solid @edge; }")));

    WebBrowser1 = web::createView(this, {});
    twips::place(WebBrowser1, WebBrowser1Place);
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    twips::place(Command1, Command1Place);
    // Close accepts rather than rejects, so exec returns Accepted however the feedback went.
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    // Centred on the primary screen's available area; with no primary screen the dialog keeps its
    // default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Loading starts in the constructor, so the page is already on its way when the caller runs
    // exec.
    web::navigate(WebBrowser1, service::requestAddress(QStringLiteral("feedback_orax.asp"),
                                                       {{QStringLiteral("user"), userIdText(userIdentity())}}));
}
