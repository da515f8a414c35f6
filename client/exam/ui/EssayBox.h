#pragma once

#include <QPlainTextEdit>

// The essay box of the essay frames: plain text over several lines with a
// vertical scroll bar, no border, Verdana 9.75, holding at most
// maxCharacters characters. Typing, pasting, dropping and composed input
// that would pass the limit are cut to the room left (a key that does not
// fit is refused), as a text box with a maximum length does.
class EssayBox final : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int maxCharacters = 5000;

    explicit EssayBox(QWidget *parent = nullptr);

    // Characters that can still be added when the selection is replaced.
    int room() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};
