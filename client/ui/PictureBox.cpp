/*
 * Keeps a pixmap and a colour; each setter repaints, and paintEvent fills the colour first, then
 * draws the pixmap unscaled.
 */
#include "ui/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
}

void PictureBox::setPicture(const QString &file)
{
    m_picture = QPixmap(file);
    update();
}

void PictureBox::setBackgroundColor(const QColor &color)
{
    m_color = color;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_picture);
}
