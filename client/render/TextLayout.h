#pragma once

#include "render/DrawOps.h"
#include "render/Markup.h"
#include "render/PictureSizes.h"

#include <QString>
#include <QStringList>

// The running-text drawings: a question text, an essay topic and an
// explanation. Each is a pure function of its text, the surface width, the
// surface's bold attribute when it starts, and the sizes of the pictures.
// Given a measure, a word drawn wider than the width model's room moves the
// pen past it (see TextMeasure.h); a line where no word is wider keeps the
// model's positions exactly. Without one, the model alone.
namespace render {

class TextMeasure;

// Settings a scrolling container takes after a drawing.
struct ScrollSettings {
    int max = 0;
    int smallChange = 0;
    int largeChange = 0;
    bool operator==(const ScrollSettings &) const = default;
};

struct TextLayout final {
    DrawOps ops;
    // Where the choices may begin. For Render_Explanation it is the canvas
    // total instead (last line top + pending picture height).
    int TextBottom = 0;
    int lastLineTop = 0;
    int pendingPictureHeight = 0;
    // The height the surface is given for this drawing.
    int surfaceHeight = 0;
    ScrollSettings scroll;
    // The surface's bold attribute when the drawing ends. It carries over to
    // the next drawing on the same surface (the choices, the next question).
    bool boldAfter = false;
    // The text after the drawing's rewrites; the caller stores it back into
    // the record, so a later drawing of the same record sees the spaced markers.
    QString rewrittenText;
    // One clear sentence per thing that could not be drawn as written.
    QStringList problems;
};

// `Draw_Question_Text`: markup with underline "@@", bold "@$", superscript
// "@+", subscript "@-", paragraphs and inline pictures ("img:name" loads
// name.gif). A picture that cannot be read is skipped and its word drawn as
// text. The caller skips the drawing altogether while the window is closing.
TextLayout Draw_Question_Text(const QString &questionText, bool surfaceBold, const PictureSizes &pictures,
                              int width = surfaceWidth::testArea, const TextMeasure *measure = nullptr);

// The test window adjusts each word's pen advance; the essay practice window
// advances exactly 150 per character plus 150.
enum class EssayTopicStyle { TestWindow, PracticeWindow };

// `Draw_Essay_Topic`: paragraphs only; every other marker is drawn as a word.
TextLayout Draw_Essay_Topic(const QString &questionText, bool surfaceBold,
                            EssayTopicStyle style = EssayTopicStyle::TestWindow, int width = surfaceWidth::awaArea,
                            const TextMeasure *measure = nullptr);

// `Render_Explanation`: the question-text rules with the explanation window's
// differences (no bold marker, lines 350 apart starting at x = 350 after a
// break, underline 350 below the line top). The prepared text is not stored
// back, but rewrittenText still shows it.
TextLayout Render_Explanation(const QString &explanation, bool surfaceBold, const PictureSizes &pictures,
                              int width = surfaceWidth::explanation, const TextMeasure *measure = nullptr);

} // namespace render
