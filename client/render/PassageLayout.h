#pragma once

#include "render/DrawOps.h"
#include "render/Markup.h"
#include "render/TextLayout.h"

#include <QString>

// A reading-comprehension question beside its passage: the question in the
// right column (`Picture2`), the passage in the left one (`Picture3`).
namespace render {

class TextMeasure;

// How the passage column scrolls: the scroll bar runs from 0 to max, and a
// value v puts the passage's top at -twipsPerStep * v.
struct PassageScroll {
    int max = 0;
    int twipsPerStep = 3;
    int smallChange = 500;
    int largeChange = 1000;
    bool operator==(const PassageScroll &) const = default;
};

struct PassageSetLayout final {
    // The question column. Its TextBottom is `TextBottom`; "@@" toggles bold
    // here and is drawn as it stands. Its height is left to the choices
    // (Draw_Set_Choices), so surfaceHeight stays 0.
    TextLayout question;
    int SetTextBottom = 0;
    // The passage column; its surfaceHeight is the passage's full height.
    TextLayout passage;
    PassageScroll passageScroll;
};

// `Draw_Passage_Set`. questionBold and passageBold are the bold attributes the
// two surfaces had when the drawing starts.
PassageSetLayout Draw_Passage_Set(const QString &questionText, const QString &passageText, bool questionBold,
                                  bool passageBold, int questionWidth = surfaceWidth::setQuestion,
                                  int passageWidth = surfaceWidth::passage, const TextMeasure *measure = nullptr);

// The scroll bar for a passage column of the given height. The bar's values
// stop at 32000; a passage too long for 3 twips a step takes bigger steps, so
// that its end can still be scrolled into view.
PassageScroll passageScrollFor(int passageHeight);

} // namespace render
