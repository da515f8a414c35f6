/*
 * Measures words with QFontMetrics on the same font the painter builds, turning pixel advances
 * into twips so that penPast can compare them with the layout's pen.
 */
#include "render/surface/SurfaceMeasure.h"

#include "render/surface/VerdanaFont.h"

#include <QFontMetrics>

#include "plugins/interface/TwipsScale.h"

namespace render {

int SurfaceMeasure::widthTwips(const QString &text, int sizePt, bool bold) const
{
    useVerdanaOrFallback();
    // Example: an advance of 40 pixels at 15 twips per pixel gives 600 twips.
    return QFontMetrics(verdana(sizePt, bold)).horizontalAdvance(text) * twips::perPixel;
}

const SurfaceMeasure &SurfaceMeasure::instance()
{
    // The function-local static is created on the first call and shared by every caller
    // afterwards.
    static const SurfaceMeasure measure;
    return measure;
}

} // namespace render
