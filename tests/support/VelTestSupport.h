#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

// Mouse events delivered straight to a control, at exact (even fractional or
// outside) positions, without running the event loop: no timer can tick
// between two steps of a test.
namespace veltest {

inline QPixmap solid(QRgb colour, QSize size = {120, 40})
{
    QPixmap picture(size);
    picture.fill(QColor::fromRgb(colour));
    return picture;
}

inline void send(QWidget *control, QEvent::Type type, QPointF position, Qt::MouseButton button = Qt::NoButton,
                 Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, position, control->mapToGlobal(position), button, held, modifiers);
    QCoreApplication::sendEvent(control, &event);
}

inline void move(QWidget *control, QPointF position, Qt::MouseButtons held = Qt::NoButton)
{
    send(control, QEvent::MouseMove, position, Qt::NoButton, held);
}

inline void press(QWidget *control, QPointF position, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(control, QEvent::MouseButtonPress, position, button, button, modifiers);
}

inline void release(QWidget *control, QPointF position, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(control, QEvent::MouseButtonRelease, position, button, Qt::NoButton, modifiers);
}

inline void doubleClick(QWidget *control, QPointF position)
{
    send(control, QEvent::MouseButtonDblClick, position, Qt::LeftButton, Qt::LeftButton);
}

} // namespace veltest
