/*
 * Shows a fixed-size, frameless help dialog for one topic. A drag frame holds a title label, a
 * close picture and the brand background, and an embedded web view sits inside that frame. The
 * view loads the content page whose item id is the topic followed by "_help"; for example, topic
 * "stats" loads item "stats_help". The same address is kept for pageAddress().
 */
#include "shell/ui/Show_Help.h"

#include "shell/ui/StudyLinks.h"
#include "ui/Palette.h"
#include "ui/Twips.h"
#include "ui/WebSession.h"
#include "ui/WindowDrag.h"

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

    ExpWin = buildDragFrame(this, {ExpWinPlace, Label2Place, Image1Place, palette::brand,
                                   QStringLiteral("img/help_back.jpg")});
    // The view's parent is the drag frame, not the dialog, so WebBrowser1Place is measured from
    // the frame.
    WebBrowser1 = web::createView(ExpWin, {});
    twips::place(WebBrowser1, WebBrowser1Place);
    web::navigate(WebBrowser1, m_address);
}
