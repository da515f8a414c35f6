#pragma once

#include <QList>

#include <functional>

class QWidget;

// The windows one feature opens over another's: the test window and the essay
// practice window of the test engine, and the review's explanation window.
// A feature asks here, by name, instead of linking the owner's windows;
// client/app supplies each opener before the first window shows, as it plugs
// the centers into the hub. Tests supply recorders.
namespace windows {

enum class Window { TestArea, Show_AWA, Show_Exp_Win };

// Opens the window modally over `over` and returns when it has closed.
using Opener = std::function<void(QWidget *over)>;

// Installs the opener of a window and returns the one it replaces, so a test
// can put that back; an empty opener takes the window's away.
Opener supply(Window window, Opener opener);

// Opens the window with its opener. A window without one is a fault of the
// program's assembly: it is logged and nothing opens.
void open(Window window, QWidget *over);

// The windows that have no opener, for the start-up check.
QList<Window> unsupplied();

// The window's class name, for messages.
const char *windowName(Window window);

} // namespace windows
