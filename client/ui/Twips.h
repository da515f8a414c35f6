#pragma once

#include "plugins/interface/TwipsScale.h"

#include <QRect>
#include <QWidget>

// Window geometry is kept in twips, as the window tables give it; the
// conversions to and from logical pixels are TwipsScale.h's.
namespace twips {

// One row of a window's control table: where a named control sits, in twips.
struct Place {
    const char *name;
    int left;
    int top;
    int width;
    int height;
};

inline QRect rect(const Place &p)
{
    return QRect(toPixels(p.left), toPixels(p.top), toPixels(p.width), toPixels(p.height));
}

// Names the control after its table row and moves it there.
inline void place(QWidget *control, const Place &p)
{
    control->setObjectName(QString::fromLatin1(p.name));
    control->setGeometry(rect(p));
}

} // namespace twips
