#include "exam/ui/EssayBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

EssayBox::EssayBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameStyle(QFrame::NoFrame);
    setFont(QFont(QStringLiteral("Verdana"), 10));
}

int EssayBox::room() const
{
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    return maxCharacters - (toPlainText().size() - selected);
}

void EssayBox::keyPressEvent(QKeyEvent *event)
{
    // Only keys that add text can overflow the box; editing keys always work.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && event->text().size() > room())
        return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && room() < 1)
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void EssayBox::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    const int fits = room();
    if (fits <= 0)
        return;
    insertPlainText(source->text().left(fits));
}
