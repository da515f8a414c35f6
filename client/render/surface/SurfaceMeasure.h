#pragma once

#include "render/TextMeasure.h"

// How wide the drawing surfaces draw a word: Verdana (or its fallback) at
// the operation's size, in twips of the screen. Needs a QGuiApplication.
namespace render {

class SurfaceMeasure final : public TextMeasure
{
public:
    int widthTwips(const QString &text, int sizePt, bool bold) const override;

    // The one measure every surface of the program draws with.
    static const SurfaceMeasure &instance();
};

} // namespace render
