#pragma once

#include <QObject>
#include <QTimer>

// The program's own interface timer. A tick that arrives while a service
// request is waiting is dropped, so no timer handler runs in the middle of
// another handler's request.
class ProgramTimer final : public QObject
{
    Q_OBJECT
public:
    explicit ProgramTimer(QObject *parent = nullptr);

    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    int interval() const { return m_timer.interval(); }
    void setSingleShot(bool singleShot) { m_timer.setSingleShot(singleShot); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_timer.isActive(); }

signals:
    void Timer();

private:
    void onTimeout();

    QTimer m_timer;
};
