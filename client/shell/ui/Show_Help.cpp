#include "shell/ui/Show_Help.h"

#include "core/ProgramFolder.h"
#include "shell/ui/StudyLinks.h"
#include "ui/ClickLabel.h"
#include "ui/Palette.h"
#include "ui/PictureBox.h"
#include "ui/Twips.h"
#include "ui/WebSession.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWebEngineView>

namespace {

constexpr int windowWidth = 9000;
constexpr int windowHeight = 5925;
constexpr twips::Place ExpWinPlace{"ExpWin", 0, 0, 9000, 5925};
constexpr twips::Place Label2Place{"Label2", 240, 90, 4000, 285};
constexpr twips::Place Image1Place{"Image1", 8535, 60, 375, 375};
constexpr twips::Place WebBrowser1Place{"WebBrowser1", 120, 480, 8760, 5325};

} // namespace

Show_Help::Show_Help(const QString &topic, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
    , m_address(contentPageAddress(topic + QStringLiteral("_help")))
{
    setObjectName(QStringLiteral("Show_Help"));
    setFixedSize(twips::toPixels(windowWidth), twips::toPixels(windowHeight));

    auto *surface = new PictureBox(this);
    surface->setBackgroundColor(palette::brand);
    surface->setPicture(programFolder::file(QStringLiteral("img/help_back.jpg")));
    ExpWin = surface;
    twips::place(ExpWin, ExpWinPlace);
    ExpWin->setStyleSheet(QStringLiteral("QLabel#Label2 { color: white; font-weight: bold; }"
                                         "QLabel#Image1 { color: white; font-weight: bold; }"));
    Label2 = new QLabel(QStringLiteral("Drag To Move Window"), ExpWin);
    twips::place(Label2, Label2Place);
    Label2->setCursor(Qt::SizeAllCursor);
    Image1 = new ClickLabel(ExpWin);
    twips::place(Image1, Image1Place);
    showPicture(Image1, programFolder::file(QStringLiteral("img/close.gif")), QStringLiteral("\u2715"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAccessibleName(QStringLiteral("Close"));
    connect(Image1, &ClickLabel::Click, this, &QDialog::accept);
    WebBrowser1 = web::createView(ExpWin, {});
    twips::place(WebBrowser1, WebBrowser1Place);

    // The surface and its heading strip take the drag; the label lets the
    // press fall through to them.
    Label2->setAttribute(Qt::WA_TransparentForMouseEvents);
    ExpWin->installEventFilter(this);
    web::navigate(WebBrowser1, m_address);
}

bool Show_Help::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ExpWin) {
        if (event->type() == QEvent::MouseButtonPress)
            startDrag(static_cast<QMouseEvent *>(event)->position());
        else if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            drag(move->position(), move->buttons());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Show_Help::startDrag(const QPointF &point)
{
    m_dragStart = point;
}

void Show_Help::drag(const QPointF &point, Qt::MouseButtons buttons)
{
    // Only a move with exactly the left button held drags; the window moves
    // under the pointer, so the stored point stays valid for the whole drag.
    if (buttons != Qt::LeftButton)
        return;
    const QPointF delta = point - m_dragStart;
    move(pos() + delta.toPoint());
}
