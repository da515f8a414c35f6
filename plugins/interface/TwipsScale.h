#pragma once

// Window geometry, control events and layout all measure in twips (1/1440
// inch); at 96 dpi a logical pixel is 15 of them. This is the one definition
// of that scale and of the whole-pixel conversions, shared by orax and its
// control plugins (Qt's high-DPI scaling does the rest).
namespace twips {

inline constexpr int perPixel = 15;

// Twips to whole pixels, cut toward zero.
constexpr int toPixels(int twips) { return twips / perPixel; }
constexpr int fromPixels(int pixels) { return pixels * perPixel; }
// A mouse position may fall between pixels (Qt gives it as a qreal): it is
// cut toward zero to a whole pixel before it is scaled, so 2.9 pixels are 30
// twips, not 43.
constexpr int fromPixels(double pixels) { return fromPixels(static_cast<int>(pixels)); }

} // namespace twips
