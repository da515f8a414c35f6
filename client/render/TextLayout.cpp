#include "render/TextLayout.h"

#include "render/TextMeasure.h"

namespace render {

namespace {

constexpr int textMargin = 1200;

// The two flavours of the question-text rules.
struct MarkupRules {
    int breakX;          // pen x after a line break (the first line starts at 300)
    int breakStep;       // line top step at a break, before the pending picture height
    int underlineOffset; // underline height below the line top
    bool boldMarkers;    // whether "@$" toggles bold
};

constexpr MarkupRules questionRules{300, 300, 250, true};
constexpr MarkupRules explanationRules{350, 350, 350, false};

bool hasNonSpace(const QString &word)
{
    for (const QChar c : word) {
        if (c != QLatin1Char(' '))
            return true;
    }
    return false;
}

QString withoutTabs(const QString &text)
{
    QString cleaned = text;
    return cleaned.remove(QLatin1Char('\t'));
}

// Lays out the words of a question text or an explanation. The index can move
// forward inside one step: a marker word hands its place and position to the
// word after it, which is then placed without a line break test of its own.
class MarkupLayout final
{
public:
    MarkupLayout(QStringList words, const MarkupRules &rules, int width, bool surfaceBold,
                 const PictureSizes &pictures, const TextMeasure *measure);
    TextLayout run();

private:
    void placeWord();
    void breakLineIfNeeded();
    void placePictureIfNamed();
    void takeUnderlineMarker();
    void takeBoldMarker();
    void drawScript(int rise);
    void drawUnlessScripted();
    void advancePen();
    void drawText(int atX, int atY, const QString &text, int size);
    QString word(qsizetype at) const;

    QStringList m_words;
    const MarkupRules &m_rules;
    const int m_width;
    const PictureSizes &m_pictures;
    const TextMeasure *m_measure;
    TextLayout m_out;
    qsizetype m_i = 0;
    int m_x = 300;
    int m_y = 400;
    int m_pictureHeight = 0;
    bool m_underline = false;
    bool m_bold = false;
    bool m_surfaceBold;
    int m_drawX = 0;
    int m_drawY = 0;
    int m_drawnSize = bodySize; // the size the last word was drawn at
};

MarkupLayout::MarkupLayout(QStringList words, const MarkupRules &rules, int width, bool surfaceBold,
                           const PictureSizes &pictures, const TextMeasure *measure)
    : m_words(std::move(words))
    , m_rules(rules)
    , m_width(width)
    , m_pictures(pictures)
    , m_measure(measure)
    , m_surfaceBold(surfaceBold)
{
}

TextLayout MarkupLayout::run()
{
    for (m_i = 0; m_i < m_words.size(); ++m_i)
        placeWord();
    m_out.lastLineTop = m_y;
    m_out.pendingPictureHeight = m_pictureHeight;
    m_out.boldAfter = m_surfaceBold;
    return std::move(m_out);
}

// Past the last word there is nothing: a marker at the very end hands its
// place to an empty word instead of reading beyond the list.
QString MarkupLayout::word(qsizetype at) const
{
    return at < m_words.size() ? m_words.at(at) : QString();
}

void MarkupLayout::placeWord()
{
    breakLineIfNeeded();
    if (m_words.at(m_i) == markup::paragraph)
        return;
    m_drawX = m_x;
    m_drawY = m_y;
    placePictureIfNamed();
    if (word(m_i).contains(markup::underline)) {
        takeUnderlineMarker();
        placePictureIfNamed();
    }
    if (m_rules.boldMarkers && word(m_i).contains(markup::bold)) {
        takeBoldMarker();
        placePictureIfNamed();
    }
    if (word(m_i) == markup::superscript)
        drawScript(-20);
    if (word(m_i) == markup::subscript)
        drawScript(80);
    drawUnlessScripted();
    advancePen();
}

void MarkupLayout::breakLineIfNeeded()
{
    if (!breaksBefore(m_words.at(m_i), m_x, m_width, textMargin))
        return;
    m_x = m_rules.breakX;
    m_y += m_rules.breakStep + m_pictureHeight;
    m_pictureHeight = 0;
}

// Also asked of the word a marker hands its place to: a picture right after
// "@@" or "@$" would otherwise show up as its markup text.
void MarkupLayout::placePictureIfNamed()
{
    if (m_i >= m_words.size() || !isPictureWord(m_words.at(m_i)))
        return;
    QString name = m_words.at(m_i);
    name.remove(QLatin1String("img:")).remove(QLatin1String("Img:")).remove(QLatin1Char(' '));
    const std::optional<PictureOp> picture =
        pictureOp(name + QLatin1String(".gif"), m_words.at(m_i), m_x, m_y, m_pictures, m_out.problems);
    if (!picture)
        return;
    m_out.ops.push_back(*picture);
    m_words[m_i].clear();
    m_x += picture->width + 100;
    m_pictureHeight = picture->height;
}

void MarkupLayout::takeUnderlineMarker()
{
    m_words[m_i].remove(markup::underline);
    m_underline = !m_underline;
    ++m_i;
}

void MarkupLayout::takeBoldMarker()
{
    m_words[m_i].remove(markup::bold);
    m_bold = !m_bold;
    ++m_i;
    m_surfaceBold = m_bold;
}

// The next word is drawn small, 100 left of the pen and raised (negative
// rise) or lowered; the pen then steps back 100 so the word after the script
// follows it closely.
void MarkupLayout::drawScript(int rise)
{
    m_drawX -= 100;
    m_drawY += rise;
    ++m_i;
    drawText(m_drawX, m_drawY, word(m_i), scriptSize);
    m_drawY = m_y;
    m_x -= 100;
}

void MarkupLayout::drawUnlessScripted()
{
    const QString before = word(m_i > 0 ? m_i - 1 : 0);
    if (before == markup::superscript || before == markup::subscript)
        return;
    drawText(m_drawX, m_drawY, word(m_i), bodySize);
}

void MarkupLayout::advancePen()
{
    const QString current = word(m_i);
    if (!hasNonSpace(current))
        return;
    const int start = m_x;
    m_x += charWidth * static_cast<int>(current.size()) + charWidth;
    m_x = Adjust_Word_Width(current, m_x);
    m_x = penPast(m_x, m_drawX, current, m_drawnSize, m_surfaceBold, m_measure);
    if (!m_underline)
        return;
    // The last underlined word of a run stops short of the space after it.
    const int end = word(m_i + 1) == markup::underline ? m_x - charWidth : m_x;
    const int lineY = m_y + m_rules.underlineOffset;
    m_out.ops.push_back(LineOp{start, lineY, end, lineY});
}

void MarkupLayout::drawText(int atX, int atY, const QString &text, int size)
{
    if (text.isEmpty())
        return;
    m_drawnSize = size;
    m_out.ops.push_back(TextOp{atX, atY, text, size, m_surfaceBold});
}

QString prepareQuestionText(const QString &text)
{
    QString prepared = markParagraphs(text);
    for (const QString &marker : {markup::underline, markup::superscript, markup::subscript, markup::bold})
        prepared = spaceOut(prepared, marker);
    return withoutTabs(prepared);
}

QString prepareExplanation(const QString &text)
{
    QString prepared = markParagraphs(text);
    for (const QString &marker : {markup::underline, markup::superscript, markup::subscript})
        prepared = spaceOut(prepared, marker);
    return withoutTabs(prepared);
}

} // namespace

TextLayout Draw_Question_Text(const QString &questionText, bool surfaceBold, const PictureSizes &pictures, int width,
                              const TextMeasure *measure)
{
    const QString prepared = prepareQuestionText(questionText);
    TextLayout out = MarkupLayout(splitWords(prepared), questionRules, width, surfaceBold, pictures, measure).run();
    out.TextBottom = out.lastLineTop + out.pendingPictureHeight + 300;
    out.surfaceHeight = 64000;
    out.rewrittenText = prepared;
    return out;
}

TextLayout Render_Explanation(const QString &explanation, bool surfaceBold, const PictureSizes &pictures, int width,
                              const TextMeasure *measure)
{
    const QString prepared = prepareExplanation(explanation);
    TextLayout out =
        MarkupLayout(splitWords(prepared), explanationRules, width, surfaceBold, pictures, measure).run();
    const int total = out.lastLineTop + out.pendingPictureHeight;
    out.TextBottom = total;
    out.surfaceHeight = total + 10000;
    out.scroll = ScrollSettings{total - 1000, 1000, 2000};
    out.rewrittenText = prepared;
    return out;
}

TextLayout Draw_Essay_Topic(const QString &questionText, bool surfaceBold, EssayTopicStyle style, int width,
                            const TextMeasure *measure)
{
    TextLayout out;
    out.rewrittenText = markParagraphs(questionText);
    int x = 300;
    int y = 400;
    for (const QString &word : splitWords(out.rewrittenText)) {
        if (breaksBefore(word, x, width, textMargin)) {
            x = 300;
            y += lineStep;
        }
        if (word == markup::paragraph)
            continue;
        if (!word.isEmpty())
            out.ops.push_back(TextOp{x, y, word, bodySize, surfaceBold});
        const int drawnX = x;
        x += charWidth + charWidth * static_cast<int>(word.size());
        if (style == EssayTopicStyle::TestWindow)
            x = Adjust_Word_Width(word, x);
        x = penPast(x, drawnX, word, bodySize, surfaceBold, measure);
    }
    out.lastLineTop = y;
    out.TextBottom = y + lineStep;
    out.surfaceHeight = 50000;
    out.boldAfter = surfaceBold;
    return out;
}

} // namespace render
