#include "exam/ui/EssayBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

namespace {

// The first characters of the text that fit, never half a surrogate pair.
QString fitting(const QString &text, int room)
{
    if (room <= 0)
        return {};
    if (text.size() <= room)
        return text;
    const bool splitsPair = text.at(room - 1).isHighSurrogate();
    return text.left(splitsPair ? room - 1 : room);
}

// How many characters a key press would add to the text.
int charactersTyped(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return 1;
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return 0;
    for (const QChar c : text) {
        if (!c.isPrint() && c != QLatin1Char('\t'))
            return 0;
    }
    return static_cast<int>(text.size());
}

} // namespace

EssayBox::EssayBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the box for the buttons beside and below it; otherwise a
    // student without a mouse could never reach Next from an essay.
    setTabChangesFocus(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    setFont(font);
}

int EssayBox::room() const
{
    const QTextCursor cursor = textCursor();
    // The document counts the final paragraph end, which is no character of the text.
    const int length = document()->characterCount() - 1;
    return maxCharacters - (length - (cursor.selectionEnd() - cursor.selectionStart()));
}

void EssayBox::keyPressEvent(QKeyEvent *event)
{
    const int typed = isReadOnly() ? 0 : charactersTyped(event);
    if (typed > 0 && typed > room()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void EssayBox::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The box keeps a line break as one character, however it came.
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMimeData cut;
    cut.setText(fitting(text, room()));
    QPlainTextEdit::insertFromMimeData(&cut);
}

void EssayBox::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const QString kept = fitting(commit, room());
    if (kept.size() == commit.size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent shorter(event->preeditString(), event->attributes());
    shorter.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&shorter);
}
