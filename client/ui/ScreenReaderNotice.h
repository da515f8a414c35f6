#pragma once

#include <QString>
#include <QWidget>

// A status line for screen readers alone: it takes no room and no focus and
// draws nothing, but it is present in the window's accessible tree as an
// alert whose name is the last notice, so a notice reaches the student even
// when nothing on screen changes (a hidden clock, the focus in the essay).
//
// With Qt 6.8 and later a notice is an assertive announcement
// event. Older Qt has no announcement event; there the notice renames the
// alert and shows it anew, the events a screen reader speaks for an alert
// that appears (object shown, name changed, alert).
class ScreenReaderNotice final : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenReaderNotice(QWidget *parent);

    void announce(const QString &text);
    QString lastNotice() const { return m_text; }

private:
    QString m_text;
};
