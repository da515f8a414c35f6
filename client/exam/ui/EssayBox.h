#pragma once

#include <QPlainTextEdit>

// The essay box `Text1`: plain text, a vertical scroll bar, and at most
// maxCharacters characters; typing or pasting beyond that is refused (a paste
// keeps what fits), so nothing already written is ever cut off.
class EssayBox final : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int maxCharacters = 5000;

    explicit EssayBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How many characters may still be added when the selection is replaced.
    int room() const;
};
