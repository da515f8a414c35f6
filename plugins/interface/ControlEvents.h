#pragma once

#include "plugins/interface/TwipsScale.h"

#include <Qt>

// How the controls' mouse events encode their arguments, shared by the plugin
// and orax's stand-in button so both report a press alike: buttons as left 1,
// right 2, middle 4; modifiers as shift 1, ctrl 2, alt 4; positions in twips.
namespace controlEvents {

constexpr short buttonCode(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 0;
}

constexpr short shiftCode(Qt::KeyboardModifiers modifiers)
{
    return static_cast<short>(((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0)
                              | ((modifiers & Qt::AltModifier) ? 4 : 0));
}

constexpr float toTwips(double pixels) { return static_cast<float>(pixels * twips::perPixel); }

} // namespace controlEvents
