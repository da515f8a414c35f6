/*
 * Paints the hub's page as a white label with an optional picture at its top left and run-time
 * lines over it. The lines are stored in twips and scaled to pixels only when painted.
 * showPagePicture and addLine just store their data and ask for a repaint. clearRunTimeElements
 * drops every line and deletes the run-time TempLbl labels but keeps TempLbl(0).
 */
#include "shell/ui/PageArea.h"

#include "ui/Twips.h"

#include <QPainter>

PageArea::PageArea(QWidget *parent)
    : QLabel(parent)
{
    // Without auto-fill a label paints no background, so the white Window colour set below would
    // never show.
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, Qt::white);
    setPalette(page);
}

void PageArea::showPagePicture(const QString &file)
{
    m_picture = QPixmap(file);
    update();
}

void PageArea::addLine(const QLineF &twipsLine, const QColor &color, int width)
{
    m_lines.append({twipsLine, color, width});
    update();
}

void PageArea::clearRunTimeElements()
{
    m_lines.clear();
    for (QLabel *label : findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->objectName().startsWith(QLatin1String("TempLbl(")) && label->objectName() != QLatin1String("TempLbl(0)"))
            delete label;
    }
    update();
}

void PageArea::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const DrawnLine &drawn : m_lines) {
        painter.setPen(QPen(drawn.color, drawn.width, Qt::SolidLine, Qt::RoundCap));
        // The stored endpoints are twips; dividing them by twips::perPixel gives this widget's
        // pixel coordinates.
        painter.drawLine(QLineF(drawn.line.p1() / twips::perPixel, drawn.line.p2() / twips::perPixel));
    }
}
