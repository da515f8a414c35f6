#pragma once

#include "ui/Accessibility.h"

#include <QStringList>
#include <QWidget>

// The controls of a window that Tab reaches but a screen reader could not
// name, each told by its window, object, class and parent class, so that a
// failure says where to look.
inline QStringList unnamedControlsIn(const QWidget *window)
{
    QStringList unnamed;
    for (const QWidget *control : accessibility::unnamedControls(window))
        unnamed << QStringLiteral("%1/%2 (%3 in %4)")
                       .arg(window->objectName(), control->objectName(),
                            QLatin1String(control->metaObject()->className()),
                            QLatin1String(control->parentWidget()->metaObject()->className()));
    return unnamed;
}
