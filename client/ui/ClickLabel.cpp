#include "ui/ClickLabel.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>

ClickLabel::ClickLabel(QWidget *parent)
    : QLabel(parent)
{
}

ClickLabel::ClickLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void showPicture(QLabel *label, const QString &file, const QString &fallbackText)
{
    const QPixmap picture(file);
    if (picture.isNull()) {
        label->setText(fallbackText);
        return;
    }
    label->setPixmap(picture);
    label->setScaledContents(true);
}
