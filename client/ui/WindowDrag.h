#pragma once

#include "ui/Twips.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>

class QDialog;
class QWidget;

// Moves a borderless window when one of its widgets, the handle, is dragged:
// a press on the handle marks the point, and each move with exactly the left
// button held moves the window by how far the pointer has gone from it. The
// window moves under the pointer, so the marked point holds for the whole
// drag. The handle still receives every event.
class WindowDrag final : public QObject
{
public:
    // Watches `handle` and moves its window; it belongs to the handle.
    explicit WindowDrag(QWidget *handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_handle;
    QPointF m_start;
};

// The frame of a borderless dialog moved by dragging it: a surface over the
// whole dialog showing a picture over a colour, which takes the drag; a
// "Drag To Move Window" heading, which lets the press fall through to it; and
// a close mark that accepts the dialog. The places name the three controls.
struct DragFrame {
    twips::Place surface;
    twips::Place heading;
    twips::Place close;
    QColor background;
    QString picture; // a file of the program folder
};

// Builds the frame in `dialog` and returns the surface, which holds the
// dialog's content.
QWidget *buildDragFrame(QDialog *dialog, const DragFrame &frame);
