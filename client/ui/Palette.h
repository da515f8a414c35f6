#pragma once

#include <QColor>
#include <QString>

// The program's colours, named by their role. Windows use them directly for
// painting, and in style sheets by name ("QLabel { color: @ink; }") through
// styleSheet(), so that a colour changes in one place.
namespace palette {

inline const QColor brand{0x1d, 0x5f, 0xa8};        // links, the main button, frames
inline const QColor brandHover{0x2a, 0x72, 0xc4};
inline const QColor brandPressed{0x17, 0x4d, 0x8a};
inline const QColor ink{0x1f, 0x33, 0x47};          // body text
inline const QColor heading{0x1d, 0x3f, 0x6e};      // the test window's titles
inline const QColor muted{0x6b, 0x7c, 0x8c};        // small print
inline const QColor panel{0xf4, 0xf7, 0xfb};        // small windows' background
inline const QColor edge{0x9f, 0xb3, 0xc8};         // input and window borders
inline const QColor rule{0xc8, 0xd4, 0xe0};         // thin separators
inline const QColor divider{0xc0, 0xc8, 0xd8};      // the passage column line
inline const QColor bannerFill{0xff, 0xf6, 0xe8};
inline const QColor bannerEdge{0xe8, 0xc4, 0x8a};
inline const QColor paper{0xf3, 0xf3, 0xe9};        // the memory-card frame
inline const QColor cardTitle{0x9d, 0x77, 0x28};    // the memory card's title
inline const QColor accent{0xd9, 0x6b, 0x1e};       // the progress mark
inline const QColor needle{0x40, 0x40, 0x40};       // the allowance dial's needle
inline const QColor essayRule{0xff, 0xc0, 0x80};    // under the essay topic
inline const QColor essayDivider{0xe0, 0xe0, 0xe0}; // beside the essay box

// The sheet with every "@name" of a colour above replaced by that colour.
QString styleSheet(const QString &sheet);

} // namespace palette
