#pragma once

#include <QLabel>

// A label that reports a click, for the windows' text links, close marks and
// transparent click areas.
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
};

// Shows a picture of the program folder in the label; when the file is
// missing the label shows the fallback text instead, so a damaged
// installation still leaves a usable window.
void showPicture(QLabel *label, const QString &file, const QString &fallbackText);
