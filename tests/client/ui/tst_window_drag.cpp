// Dragging a borderless window by a widget inside it.
#include "ui/WindowDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

class WindowDragTest final : public QObject
{
    Q_OBJECT
private slots:
    void movesTheWindowThroughAWholeDrag();
};

void WindowDragTest::movesTheWindowThroughAWholeDrag()
{
    // The handle sits in a frame inside the window: the window moves, not the
    // frame, and the handle keeps its place in it.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(300, 200);
    auto *frame = new QWidget(&window);
    frame->setGeometry(10, 10, 280, 180);
    auto *handle = new QWidget(frame);
    handle->setGeometry(0, 0, 280, 40);
    new WindowDrag(handle);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The pointer as the handle sees it: the window has moved under it.
    QPoint pointer = handle->mapToGlobal(QPoint(40, 10));
    const auto send = [handle, &pointer](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF local = handle->mapFromGlobal(QPointF(pointer));
        QMouseEvent event(type, local, QPointF(pointer), button, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    pointer += QPoint(20, 15);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window.pos(), QPoint(120, 115));
    pointer += QPoint(-30, 5);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window.pos(), QPoint(90, 120));
    QCOMPARE(frame->pos(), QPoint(10, 10));

    // Once the button is up, the pointer moves alone.
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    pointer += QPoint(50, 50);
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.pos(), QPoint(90, 120));
}

QTEST_MAIN(WindowDragTest)
#include "tst_window_drag.moc"
