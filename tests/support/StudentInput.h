#pragma once

#include <QTest>
#include <QWidget>

// A left click on a button, as a student makes it.
inline void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
}

// What a student may do to get away from a window: press Escape (on the
// window, or in the control that has the focus) and click the window
// manager's close mark, which reaches the window as a close request.
inline void tryToGetAway(QWidget &window)
{
    QWidget *focused = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(focused, Qt::Key_Escape);
    window.close();
}
