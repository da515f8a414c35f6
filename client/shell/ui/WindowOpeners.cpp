/*
 * Maps each named window to one opener, held in a static array indexed by the enum's value. supply
 * swaps an opener in, open calls it or logs a warning, and unsupplied lists the empty slots.
 */
#include "shell/ui/WindowOpeners.h"

#include <QDebug>

#include <array>
#include <utility>

namespace windows {

namespace {

// This must list every enumerator, because its size sets the opener array's size.
constexpr std::array allWindows{Window::TestArea, Window::Show_AWA, Window::Show_Exp_Win};

Opener &openerOf(Window window)
{
    static std::array<Opener, allWindows.size()> openers;
    // at() throws std::out_of_range for a value beyond the array.
    return openers.at(static_cast<std::size_t>(window));
}

} // namespace

Opener supply(Window window, Opener opener)
{
    return std::exchange(openerOf(window), std::move(opener));
}

void open(Window window, QWidget *over)
{
    const Opener &opener = openerOf(window);
    if (!opener) {
        qWarning("windows: nothing opens %s", windowName(window));
        return;
    }
    opener(over);
}

QList<Window> unsupplied()
{
    QList<Window> missing;
    for (const Window window : allWindows) {
        if (!openerOf(window))
            missing << window;
    }
    return missing;
}

const char *windowName(Window window)
{
    switch (window) {
    case Window::TestArea:
        return "TestArea";
    case Window::Show_AWA:
        return "Show_AWA";
    case Window::Show_Exp_Win:
        return "Show_Exp_Win";
    }
    // Reached only by a value outside the enum, for example one cast from an integer.
    return "?";
}

} // namespace windows
