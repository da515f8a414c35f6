/*
 * Paints one card picture at its top left on white, or a dashed rounded frame with a wrapped
 * notice when no picture is set. showCard and showMissing each clear the other's state and ask for
 * a repaint.
 */
#include "cards/ui/CardCanvas.h"

#include "ui/Palette.h"

#include <QPainter>

namespace {

// The notice keeps clear of the title band and the Flip button at the top.
constexpr int noticeMargin = 24;
constexpr int titleBand = 44;

} // namespace

CardCanvas::CardCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Tmp_Img2"));
}

void CardCanvas::showCard(const QPixmap &picture)
{
    m_picture = picture;
    m_notice.clear();
    update();
}

void CardCanvas::showMissing(const QString &notice)
{
    m_picture = QPixmap();
    m_notice = notice;
    update();
}

void CardCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_picture.isNull()) {
        painter.drawPixmap(0, 0, m_picture);
        return;
    }
    if (m_notice.isEmpty())
        return;
    // The box is inset 24 at the sides and bottom and 44 at the top, with the text another 16
    // inside: on a 400 by 300 canvas the box is 352 by 232.
    const QRect box = rect().adjusted(noticeMargin, titleBand, -noticeMargin, -noticeMargin);
    painter.setPen(QPen(palette::edge, 2, Qt::DashLine));
    painter.drawRoundedRect(box, 10, 10);
    painter.setPen(palette::ink);
    painter.drawText(box.adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
}
