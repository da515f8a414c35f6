#pragma once

// Window geometry, control events and layout all measure in twips (1/1440
// inch); at 96 dpi a logical pixel is 15 of them. This is the one definition
// of that scale, shared by orax and its control plugins (Qt's high-DPI
// scaling does the rest).
namespace twips {

inline constexpr int perPixel = 15;

} // namespace twips
