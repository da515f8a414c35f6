/*
 * Lets borderless dialogs be dragged by a handle widget, and builds a dialog frame from three
 * twips table rows. The frame's surface holds the drag filter; the heading passes mouse presses
 * through to the surface; the close mark accepts the dialog.
 */
#include "ui/WindowDrag.h"

#include "core/ProgramFolder.h"
#include "ui/ClickLabel.h"
#include "ui/PictureBox.h"

#include <QDialog>
#include <QMouseEvent>
#include <QWidget>

WindowDrag::WindowDrag(QWidget *handle)
    : QObject(handle)
    , m_handle(handle)
{
    // The filter is a child of the handle, so it is deleted along with it.
    handle->installEventFilter(this);
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handle) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_start = static_cast<QMouseEvent *>(event)->position();
        } else if (event->type() == QEvent::MouseMove) {
            const auto *moved = static_cast<QMouseEvent *>(event);
            // Exact equality means any extra held button stops the move.
            if (moved->buttons() == Qt::LeftButton) {
                QWidget *window = m_handle->window();
                // For example, a press at (10,5) and a move event at (14,8) move the window by
                // (4,3). That puts the pointer back at about (10,5) relative to the handle.
                window->move(window->pos() + (moved->position() - m_start).toPoint());
            }
        }
    }
    // Returning the base result (false) lets the handle still receive the event.
    return QObject::eventFilter(watched, event);
}

QWidget *buildDragFrame(QDialog *dialog, const DragFrame &frame)
{
    auto *surface = new PictureBox(dialog);
    surface->setBackgroundColor(frame.background);
    surface->setPicture(programFolder::file(frame.picture));
    twips::place(surface, frame.surface);
    // This style sheet on the surface styles its child labels by object name, and twips::place
    // sets those names from the frame's rows.
    surface->setStyleSheet(QStringLiteral("QLabel#%1 { color: white; font-weight: bold; }"
                                          "QLabel#%2 { color: white; font-weight: bold; }")
                               .arg(QLatin1String(frame.heading.name), QLatin1String(frame.close.name)));

    auto *heading = new QLabel(QStringLiteral("Drag To Move Window"), surface);
    twips::place(heading, frame.heading);
    heading->setCursor(Qt::SizeAllCursor);
    // Presses go through to the surface, which carries the WindowDrag filter.
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *close = new ClickLabel(surface);
    twips::place(close, frame.close);
    showPicture(close, programFolder::file(QStringLiteral("img/close.gif")), QStringLiteral("\u2715"));
    close->setAlignment(Qt::AlignCenter);
    close->setCursor(Qt::PointingHandCursor);
    close->setAccessibleName(QStringLiteral("Close"));
    // A click on the close mark accepts the dialog rather than rejecting it.
    QObject::connect(close, &ClickLabel::Click, dialog, &QDialog::accept);

    // The filter's parent is the surface, which owns it.
    new WindowDrag(surface);
    return surface;
}
