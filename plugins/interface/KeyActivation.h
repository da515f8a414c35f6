#pragma once

#include <QKeyEvent>

// Which key press activates a focused control from the keyboard. orax's click
// labels and the image button plugin both follow it; the plugin may include
// nothing of orax but these contract headers, so the rule lives here, in Qt
// terms only.
namespace keyActivation {

// Space, Return or the keypad's Enter, pressed on its own (the keypad flag
// aside) and not repeated by a key held down.
inline bool activates(const QKeyEvent &event)
{
    const int key = event.key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event.isAutoRepeat()
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A control's key press: an activating key is accepted, so it goes no
// further (to a dialog's default button, say), and then calls `activate`.
// Returns whether it did; the control hands any other key to its base class.
template <typename Activate>
bool handle(QKeyEvent &event, Activate &&activate)
{
    if (!activates(event))
        return false;
    event.accept();
    activate();
    return true;
}

} // namespace keyActivation
