#pragma once

#include <QLabel>

// A label that reports a click, for the windows' text links, close marks and
// transparent click areas. The keyboard reaches it too: Tab stops on it,
// Space and Enter click it, and a screen reader sees a link named by its
// accessible name or, failing that, its text.
class ClickLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// Shows a picture of the program folder in the label; when the file is
// missing the label shows the fallback text instead, so a damaged
// installation still leaves a usable window.
void showPicture(QLabel *label, const QString &file, const QString &fallbackText);
