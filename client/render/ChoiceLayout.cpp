#include "render/ChoiceLayout.h"

#include "render/TextMeasure.h"

#include <algorithm>

namespace render {

namespace {

constexpr int radioHeight = 190;

// Geometry that differs between the normal layout and the passage-set column.
struct ChoiceGeometry {
    int textX;       // where each line of a choice starts
    int margin;      // line break margin
    int radioRight;  // right edge of a radio picture
    int markLeft;    // left edge of a check-mark picture in review
    int hitMinX;     // clicks at or left of this x pick nothing
};

constexpr ChoiceGeometry normalGeometry{2000, 1200, 1900, 1405, 1600};
// The passage-set column's choices break 450 short of its edge, which the
// column's scroll bar needs, rather than 800: lines used to end a fifth of
// the column early.
constexpr ChoiceGeometry setGeometry{600, 450, 500, 0, 200};

// A radio's top below its line's top: the 13-pixel circle then sits on the
// middle of the 12-point text line beside it, not above it.
constexpr int radioDrop = 80;
// From the last line of a passage-set choice to the first of the next: a
// line and a gap, so two choices do not read as one.
constexpr int setChoiceStep = 450;

// How many choices to draw: ChoiceCount read as a number, at most five (there
// are only five text fields), never below zero.
int choicesToDraw(const QString &choiceCount, QStringList &problems)
{
    const std::optional<int> count = readNumber(choiceCount);
    if (!count) {
        problems << QStringLiteral("The choice count \"%1\" is not a number; no choices are drawn.").arg(choiceCount);
        return 0;
    }
    if (*count > maxChoices) {
        problems << QStringLiteral("The choice count %1 is more than %2; only %2 choices are drawn.")
                        .arg(*count)
                        .arg(maxChoices);
        return maxChoices;
    }
    if (*count < 0) {
        problems << QStringLiteral("The choice count %1 is negative; no choices are drawn.").arg(*count);
        return 0;
    }
    return *count;
}

// A review number that is empty means "nothing stored"; anything else that is
// not a number is reported and marks nothing.
std::optional<int> reviewNumber(const QString &text, const QString &what, QStringList &problems)
{
    const std::optional<int> number = readNumber(text);
    if (!number && !text.isEmpty())
        problems << QStringLiteral("The %1 \"%2\" is not a number; it marks no choice.").arg(what, text);
    return number;
}

struct ReviewNumbers {
    std::optional<int> answer;
    std::optional<int> correct;
};

ReviewNumbers readReviewNumbers(const ChoiceFields &fields, const ChoiceSetting &setting, QStringList &problems)
{
    if (!setting.review)
        return {};
    return {reviewNumber(fields.Answer, QStringLiteral("stored answer"), problems),
            reviewNumber(fields.CorrectChoice, QStringLiteral("correct choice"), problems)};
}

// The radio of choice i: unselected in a run; in review the correct choice
// shows a green tick and a wrong stored answer a red cross, each at markLeft,
// beside the radio as the student left it.
RadioOp radioFor(int choice, int top, const ChoiceSetting &setting, const ReviewNumbers &review,
                 const ChoiceGeometry &geometry)
{
    RadioOp radio{choice, RadioPicture::Unselected, geometry.radioRight - setting.radioWidth, top, radioHeight,
                  !setting.review};
    const bool answered = review.answer == choice;
    const bool correct = review.correct == choice;
    if (answered && review.correct) {
        radio.picture = RadioPicture::WrongChosen;
        radio.left = geometry.markLeft;
    } else if (answered) {
        // Without a readable correct choice the answer is shown, not judged.
        radio.picture = RadioPicture::Selected;
    }
    if (correct) {
        radio.picture = answered ? RadioPicture::CorrectChosen : RadioPicture::CorrectNotChosen;
        radio.left = geometry.markLeft;
    }
    return radio;
}

QString rewriteChoiceText(const QString &text)
{
    return spaceOut(spaceOut(markParagraphs(text), markup::superscript), markup::subscript);
}

// Lays out the words of one choice of the normal layout; afterwards it tells
// the line top of its last line and the height of a picture pending there.
class ChoiceTextLayout final
{
public:
    ChoiceTextLayout(QStringList words, int y, int width, bool bold, const PictureSizes &pictures,
                     const TextMeasure *measure, ChoiceLayout &out);
    void run();
    int lineTop() const { return m_y; }
    int pendingPictureHeight() const { return m_pictureHeight; }

private:
    void placeWord();
    void placePicture();
    void drawScript(int rise);
    void drawUnlessScripted();
    void drawText(int atX, int atY, const QString &text, int size);
    QString word(qsizetype at) const;

    QStringList m_words;
    const int m_width;
    const bool m_bold;
    const PictureSizes &m_pictures;
    const TextMeasure *m_measure;
    ChoiceLayout &m_out;
    qsizetype m_i = 0;
    int m_x = normalGeometry.textX;
    int m_y;
    int m_pictureHeight = 0;
};

ChoiceTextLayout::ChoiceTextLayout(QStringList words, int y, int width, bool bold, const PictureSizes &pictures,
                                   const TextMeasure *measure, ChoiceLayout &out)
    : m_words(std::move(words))
    , m_width(width)
    , m_bold(bold)
    , m_pictures(pictures)
    , m_measure(measure)
    , m_out(out)
    , m_y(y)
{
}

void ChoiceTextLayout::run()
{
    for (m_i = 0; m_i < m_words.size(); ++m_i)
        placeWord();
}

QString ChoiceTextLayout::word(qsizetype at) const
{
    return at < m_words.size() ? m_words.at(at) : QString();
}

void ChoiceTextLayout::placeWord()
{
    if (breaksBefore(m_words.at(m_i), m_x, m_width, normalGeometry.margin)) {
        // A picture on an earlier line does not push the next line down.
        m_x = normalGeometry.textX;
        m_y += lineStep;
        m_pictureHeight = 0;
    }
    if (m_words.at(m_i) == markup::paragraph)
        return;
    if (isPictureWord(m_words.at(m_i)))
        placePicture();
    if (word(m_i) == markup::superscript)
        drawScript(-20);
    if (word(m_i) == markup::subscript)
        drawScript(80);
    const int drawnX = m_x;
    drawUnlessScripted();
    const QString current = word(m_i);
    m_x += charWidth + charWidth * static_cast<int>(current.size());
    m_x = Adjust_Word_Width(current, m_x);
    m_x = penPast(m_x, drawnX, current, bodySize, m_bold, m_measure);
}

// Choice texts only drop the lower-case prefix "img:"; any other spelling
// names a file that is not there and the word is drawn as text.
void ChoiceTextLayout::placePicture()
{
    QString name = m_words.at(m_i);
    name.remove(QLatin1String("img:")).remove(QLatin1Char(' '));
    const std::optional<PictureOp> picture =
        pictureOp(name + QLatin1String(".gif"), m_words.at(m_i), m_x, m_y, m_pictures, m_out.problems);
    if (!picture)
        return;
    m_out.ops.push_back(*picture);
    m_words[m_i].clear();
    m_x += picture->width + 100;
    m_pictureHeight = picture->height;
}

// The subscript sits like the superscript, 100 left of the pen, but 80 below
// the line top instead of 20 above it.
void ChoiceTextLayout::drawScript(int rise)
{
    ++m_i;
    drawText(m_x - 100, m_y + rise, word(m_i), scriptSize);
    m_x -= 100;
}

void ChoiceTextLayout::drawUnlessScripted()
{
    const QString before = word(m_i > 0 ? m_i - 1 : 0);
    if (before == markup::superscript || before == markup::subscript)
        return;
    drawText(m_x, m_y, word(m_i), bodySize);
}

void ChoiceTextLayout::drawText(int atX, int atY, const QString &text, int size)
{
    if (!text.isEmpty())
        m_out.ops.push_back(TextOp{atX, atY, text, size, m_bold});
}

// The passage-set column draws every word but "@E" as plain text.
int layOutSetChoiceText(const QString &text, int y, int width, bool bold, const TextMeasure *measure, DrawOps &ops)
{
    int x = setGeometry.textX;
    for (const QString &word : splitWords(text)) {
        if (breaksBefore(word, x, width, setGeometry.margin)) {
            x = setGeometry.textX;
            y += lineStep;
        }
        if (word == markup::paragraph)
            continue;
        if (!word.isEmpty())
            ops.push_back(TextOp{x, y, word, bodySize, bold});
        const int drawnX = x;
        x += charWidth + charWidth * static_cast<int>(word.size());
        x = penPast(Adjust_Word_Width(word, x), drawnX, word, bodySize, bold, measure);
    }
    return y;
}

int hitBand(const ChoiceLayout &layout, int x, int y, int minX)
{
    if (x <= minX)
        return 0;
    return layout.choiceAt(y);
}

} // namespace

int ChoiceLayout::choiceAt(int y) const
{
    // Only the bands of this drawing count: a band left over from a question
    // with more choices would select a choice that is not on screen.
    for (int i = 0; i < drawnChoices; ++i) {
        if (ChoiceTop[i] <= y && y <= ChoiceBottom[i])
            return i + 1;
    }
    return 0;
}

QString ChoiceLayout::spokenText(int choice) const
{
    // A choice's words follow its radio in the drawing, up to the next radio.
    QStringList words;
    bool inChoice = false;
    for (const DrawOp &op : ops) {
        if (const auto *radio = std::get_if<RadioOp>(&op))
            inChoice = radio->choice == choice;
        else if (const auto *text = std::get_if<TextOp>(&op); text && inChoice)
            words << text->text;
    }
    return words.join(QLatin1Char(' '));
}

ChoiceLayout Draw_Choices(const ChoiceFields &fields, int textBottom, const ChoiceSetting &setting,
                          const PictureSizes &pictures, int width)
{
    ChoiceLayout out;
    out.boldAfter = setting.surfaceBold;
    for (int i = 0; i < maxChoices; ++i)
        out.rewrittenText[i] = rewriteChoiceText(fields.ChoiceText[i]);
    out.drawnChoices = choicesToDraw(fields.ChoiceCount, out.problems);
    const ReviewNumbers review = readReviewNumbers(fields, setting, out.problems);
    int c = textBottom + 300;
    for (int i = 0; i < out.drawnChoices; ++i) {
        const int top = c + 200;
        out.ChoiceTop[i] = top;
        out.ops.push_back(radioFor(i + 1, top + radioDrop, setting, review, normalGeometry));
        ChoiceTextLayout text(splitWords(out.rewrittenText[i]), top, width, setting.surfaceBold, pictures,
                              setting.measure, out);
        text.run();
        c = text.lineTop() + text.pendingPictureHeight() + 300;
        out.ChoiceBottom[i] = c;
    }
    out.surfaceHeight = c + 10000;
    out.scroll = ScrollSettings{c - 1000, 1000, 2000};
    return out;
}

ChoiceLayout Draw_Set_Choices(const ChoiceFields &fields, int textBottom, int setTextBottom,
                              const ChoiceSetting &setting, int width)
{
    ChoiceLayout out;
    out.boldAfter = setting.surfaceBold;
    for (int i = 0; i < maxChoices; ++i)
        out.rewrittenText[i] = markParagraphs(fields.ChoiceText[i]);
    out.drawnChoices = choicesToDraw(fields.ChoiceCount, out.problems);
    const ReviewNumbers review = readReviewNumbers(fields, setting, out.problems);
    int y = std::max(textBottom, setTextBottom) + 500;
    for (int i = 0; i < out.drawnChoices; ++i) {
        out.ChoiceTop[i] = y;
        out.ops.push_back(radioFor(i + 1, y + radioDrop, setting, review, setGeometry));
        y = layOutSetChoiceText(out.rewrittenText[i], y, width, setting.surfaceBold, setting.measure, out.ops);
        y += setChoiceStep;
        out.ChoiceBottom[i] = y;
    }
    out.surfaceHeight = y + 10000;
    out.scroll = ScrollSettings{32000, 1000, 2000};
    return out;
}

int radioWidthTwips(const PictureSizes &interfacePictures)
{
    const std::optional<QSize> size = interfacePictures.pixelSize(radioPictureFile(RadioPicture::Unselected));
    return size ? size->width() * twips::perPixel : 0;
}

int hitChoice(const ChoiceLayout &layout, int x, int y)
{
    return hitBand(layout, x, y, normalGeometry.hitMinX);
}

int hitSetChoice(const ChoiceLayout &layout, int x, int y)
{
    return hitBand(layout, x, y, setGeometry.hitMinX);
}

} // namespace render
