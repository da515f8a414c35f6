#pragma once

#include <QString>

// The width model of the layouts gives each word its room from its number
// of letters. A word drawn in the surface's font can be wider than that
// (an "m" or a "w" takes more than the model's 150 twips), and the next word
// would start inside it. A measure tells the layouts how wide a word is
// drawn, so the pen can move past it.
namespace render {

class TextMeasure
{
public:
    virtual ~TextMeasure() = default;
    // The width of text drawn in the surface's font, in twips.
    virtual int widthTwips(const QString &text, int sizePt, bool bold) const = 0;
};

// The least room between a word's drawn right edge and the next word.
constexpr int minWordGap = 60;

// The pen after a word drawn at drawnX: the model's pen modelX, or, when the
// word drawn is wider than the model gives it, its drawn right edge plus the
// least gap. Without a measure the model's pen.
int penPast(int modelX, int drawnX, const QString &word, int sizePt, bool bold, const TextMeasure *measure);

} // namespace render
