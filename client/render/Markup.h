#pragma once

#include "render/DrawOps.h"
#include "render/PictureSizes.h"

#include <QString>
#include <QStringList>

#include <optional>

// The rules every drawing shares: the fixed word-width estimate, the line
// break test and the markup rewrites. Words are never measured with a font,
// so the same text breaks into the same lines on every machine.
namespace render {

// Widths of the drawing surfaces, in twips.
namespace surfaceWidth {
constexpr int testArea = 11895;    // `test_area`: question text and choices
constexpr int awaArea = 12015;     // `AWAAREA`: essay topic
constexpr int setQuestion = 5415;  // `Picture2`: question and choices of a passage set
constexpr int passage = 5415;      // `Picture3`: the passage of a passage set
constexpr int explanation = 8415;  // `HelpPic`: the explanation window's canvas
} // namespace surfaceWidth

// The markup words and markers of question texts, passages and choices.
namespace markup {
inline const QString paragraph = QStringLiteral("@E");   // a word of its own: a line break
inline const QString underline = QStringLiteral("@@");   // toggles underline (bold in passages)
inline const QString bold = QStringLiteral("@$");        // toggles bold in question texts
inline const QString superscript = QStringLiteral("@+"); // starts a raised run
inline const QString subscript = QStringLiteral("@-");   // starts a lowered run
} // namespace markup

// Font sizes of body text and of raised and lowered runs.
constexpr int bodySize = 12;
constexpr int scriptSize = 10;

// Estimated width of a word of n characters when deciding line breaks.
constexpr int charWidth = 150;
// Distance between two lines of text.
constexpr int lineStep = 300;

// The pen after a word: x plus 20 per character, minus 50 per narrow
// character ("i", "I", "l", "t", "f"). The narrow set is case-sensitive on
// purpose: "T" and "F" are wide in Verdana.
int Adjust_Word_Width(const QString &word, int x);

// The line break test made before a word is placed: "@E" always breaks;
// otherwise a word breaks when its estimated right edge would pass
// surfaceWidth - margin. Reaching the edge exactly does not break.
bool breaksBefore(const QString &word, int x, int surfaceWidth, int margin);

// Carriage return + line feed becomes the paragraph word " @E ".
QString markParagraphs(const QString &text);

// Surrounds every occurrence of the marker with one space on each side, so
// that it becomes a word of its own.
QString spaceOut(const QString &text, const QString &marker);

// Cuts at every single space; two spaces in a row leave an empty word.
QStringList splitWords(const QString &text);

// True for a word whose upper-case form contains "IMG:".
bool isPictureWord(const QString &word);

// The picture a word names, placed with its top left at x, y (twips), when
// its file can be read; otherwise the problem is noted and the word stays
// text, so the reader sees which picture is missing.
std::optional<PictureOp> pictureOp(const QString &file, const QString &word, int x, int y,
                                   const PictureSizes &pictures, QStringList &problems);

// Reads a count or choice number the service sends as plain decimal digits
// (an optional leading "-"), within 16 bits; anything else is not a number.
std::optional<int> readNumber(const QString &text);

} // namespace render
