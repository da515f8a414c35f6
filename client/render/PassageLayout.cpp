/*
 * Lays out the two columns of a passage set, the question and the passage, and works out how the
 * passage column scrolls. Draw_Passage_Set runs the question layout first and takes the set's text
 * bottom from that column's last line top. It then lays out the passage and sizes its scrolling
 * from the passage's surface height. Both columns use only the width estimate and the paragraph
 * word; neither places pictures or raised and lowered runs.
 */
#include "render/PassageLayout.h"

#include "render/TextMeasure.h"

#include <cmath>

namespace render {

namespace {

constexpr int questionMargin = 1200;
constexpr int passageMargin = 800;
constexpr int scrollLimit = 32000;

// The question column: no width correction, and an exact "@@" word switches
// bold for the words after it while being drawn itself.
TextLayout layOutSetQuestion(const QString &questionText, bool surfaceBold, int width, const TextMeasure *measure)
{
    TextLayout out;
    out.rewrittenText = markParagraphs(questionText);
    bool bold = false;
    int x = 300;
    int y = 400;
    for (const QString &word : splitWords(out.rewrittenText)) {
        // When the word is "@E", this break and the extra step below together leave one empty
        // line: a line at y = 400 moves to 700 here and then to 1000.
        if (breaksBefore(word, x, width, questionMargin)) {
            x = 300;
            y += lineStep;
        }
        if (word == markup::paragraph) {
            // An empty line between paragraphs.
            x = 300;
            y += lineStep;
            continue;
        }
        // The bold state is set before the word is drawn and toggled only after it, so an "@@"
        // word is drawn in the state that held before it.
        surfaceBold = bold;
        if (!word.isEmpty())
            out.ops.push_back(TextOp{x, y, word, bodySize, surfaceBold});
        // The pen steps charWidth per character plus one more, without the narrow-letter
        // correction the passage column applies.
        x = penPast(x + charWidth + charWidth * static_cast<int>(word.size()), x, word, bodySize, surfaceBold,
                    measure);
        if (word == markup::underline)
            bold = !bold;
    }
    out.lastLineTop = y;
    // TextBottom is one line below the top of the last line.
    out.TextBottom = y + lineStep;
    out.boldAfter = surfaceBold;
    return out;
}

// The passage column: "@E" gets the width correction too, so a paragraph's
// first word starts at 340.
TextLayout layOutPassage(const QString &passageText, bool surfaceBold, int width, const TextMeasure *measure)
{
    TextLayout out;
    out.rewrittenText = markParagraphs(passageText);
    int x = 300;
    int y = 100;
    for (const QString &word : splitWords(out.rewrittenText)) {
        if (breaksBefore(word, x, width, passageMargin)) {
            x = 300;
            y += lineStep;
        }
        if (word == markup::paragraph) {
            x = 300;
            y += lineStep;
        } else {
            if (!word.isEmpty())
                out.ops.push_back(TextOp{x, y, word, bodySize, surfaceBold});
            const int drawnX = x;
            x += charWidth + charWidth * static_cast<int>(word.size());
            x = penPast(Adjust_Word_Width(word, x), drawnX, word, bodySize, surfaceBold, measure);
            continue;
        }
        // The "@E" word has two characters and no narrow ones, so the correction moves x from 300
        // to 340.
        x = Adjust_Word_Width(word, x);
    }
    out.lastLineTop = y;
    // The surface ends 400 below the top of the last line.
    out.surfaceHeight = y + 400;
    out.boldAfter = surfaceBold;
    return out;
}

} // namespace

PassageScroll passageScrollFor(int passageHeight)
{
    PassageScroll scroll;
    // Example: a passage 60000 high gives 20000 steps, under the limit, so max is 20000 rounded to
    // the nearest integer.
    const double steps = passageHeight / 3.0;
    if (steps <= scrollLimit) {
        scroll.max = static_cast<int>(std::nearbyint(steps));
        return scroll;
    }
    // Example: 120000 twips gives twipsPerStep = (120000 + 31999) / 32000 = 4 in integer division,
    // and max = (120000 + 3) / 4 = 30000, which stays under 32000.
    scroll.twipsPerStep = (passageHeight + scrollLimit - 1) / scrollLimit;
    scroll.max = (passageHeight + scroll.twipsPerStep - 1) / scroll.twipsPerStep;
    return scroll;
}

PassageSetLayout Draw_Passage_Set(const QString &questionText, const QString &passageText, bool questionBold,
                                  bool passageBold, int questionWidth, int passageWidth, const TextMeasure *measure)
{
    PassageSetLayout out;
    out.question = layOutSetQuestion(questionText, questionBold, questionWidth, measure);
    // The set text bottom is measured from the top of the question's last line, not from its
    // TextBottom.
    out.SetTextBottom = out.question.lastLineTop + 500;
    out.passage = layOutPassage(passageText, passageBold, passageWidth, measure);
    out.passageScroll = passageScrollFor(out.passage.surfaceHeight);
    return out;
}

} // namespace render
