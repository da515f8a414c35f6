/*
 * Moves the pen past a word that is drawn wider than the width model allows.
 */
#include "render/TextMeasure.h"

#include <algorithm>

namespace render {

int penPast(int modelX, int drawnX, const QString &word, int sizePt, bool bold, const TextMeasure *measure)
{
    if (!measure || word.isEmpty())
        return modelX;
    // Example: modelX 1050, drawnX 300 and a measured width of 800 give max(1050, 300 + 800 + 60)
    // = 1160.
    return std::max(modelX, drawnX + measure->widthTwips(word, sizePt, bold) + minWordGap);
}

} // namespace render
