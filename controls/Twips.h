#pragma once

#include <QRect>
#include <QWidget>

// Window geometry is kept in twips (1/1440 inch), as the window tables give it;
// this is the one place that turns twips into logical pixels (15 twips per
// pixel at 96 dpi; Qt's high-DPI scaling does the rest).
namespace twips {

constexpr int toPixels(int twips) { return twips / 15; }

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
