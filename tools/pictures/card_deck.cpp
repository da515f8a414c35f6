/*
 * Turns memory-card deck JSON into checked cards and lays out each face of a card as a picture
 * recipe of shapes. parseCardDeck checks the category, then each card's name, that the name is not
 * repeated, and that both texts are non-empty, and it stops at the first bad card. cardFaceRecipe
 * wraps one face's text with wrapCardText and checks that the lines fit the text area. It then
 * builds a rounded card, the centred body text and two corner labels. The layout numbers are
 * file-level constants, so every face of every deck uses the same geometry.
 */
#include "pictures/card_deck.h"

#include "protocol/MemoryCards.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// The viewer's card canvas is 6000 x 5900 twips (400 x 393 pixels); the band
// above the card holds the viewer's title and its Flip button.
constexpr int cardWidth = 400;
constexpr int cardHeight = 390;
// The card runs from y 40.5 to 385.5, 345 pixels tall. The text area from 62 to 350 lies inside it
// and leaves room below for the labels on baseline 374.
constexpr double cardTop = 40.5;
constexpr double cardBottom = 385.5;
constexpr double textTop = 62;
constexpr double textBottom = 350;
constexpr double textWidth = 340;
// Body text is 19 pixels. The fit check in cardFaceRecipe divides the 288-pixel text area (350 -
// 62) by the line height that this size gives.
constexpr int textSize = 19;
constexpr int labelSize = 11;
const QString fontFamily = QStringLiteral("DejaVu Sans");

// The quantitative and verbal categories get their own blue and purple. Any other string falls
// through to green.
QColor categoryColour(const QString &category)
{
    if (category == protocol::cardCategoryQuantitative)
        return QColor(0x1f, 0x5f, 0x99);
    if (category == protocol::cardCategoryVerbal)
        return QColor(0x7a, 0x3e, 0x9d);
    return QColor(0x2e, 0x7d, 0x4f);
}

TextShape text(QPointF at, const QString &words, QColor colour, int size, bool bold, TextAlign align)
{
    TextShape shape;
    shape.at = at;
    shape.text = words;
    shape.colour = colour;
    shape.pixelSize = size;
    shape.bold = bold;
    shape.align = align;
    return shape;
}

} // namespace

// Returns no deck and a message for the first problem found, and card numbers in messages count
// from 1. A JSON root that is not an object is read as an empty object, so every key looks missing
// to the checks below.
DeckResult parseCardDeck(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("not valid JSON at offset %1: %2")
                                  .arg(parseError.offset)
                                  .arg(parseError.errorString())};
    const QJsonObject root = document.object();
    CardDeck deck;
    deck.category = root.value(QStringLiteral("category")).toString();
    if (!protocol::cardCategories().contains(deck.category))
        return {std::nullopt, QStringLiteral("\"category\" must be one of %1")
                                  .arg(protocol::cardCategories().join(QStringLiteral(", ")))};
    QSet<QString> names;
    // A missing or non-list "cards" value gives an empty array, which skips the loop and is then
    // caught by the empty-deck check after it.
    const QJsonArray cards = root.value(QStringLiteral("cards")).toArray();
    for (int index = 0; index < cards.size(); ++index) {
        // An entry that is not an object is read as an empty object, so its three fields come out
        // as empty strings.
        const QJsonObject card = cards.at(index).toObject();
        DeckCard read{card.value(QStringLiteral("name")).toString(), card.value(QStringLiteral("question")).toString(),
                      card.value(QStringLiteral("answer")).toString()};
        const QString where = QStringLiteral("card %1 (%2)").arg(index + 1).arg(read.name);
        if (!protocol::isCardName(read.name))
            return {std::nullopt, where + QStringLiteral(": a card name is lower-case letters and digits in words "
                                                         "joined by \"-\"")};
        // Names are collected as cards pass, so a repeat is reported under the later card's
        // number. For example, card 3 repeating card 1's name fails as card 3.
        if (names.contains(read.name))
            return {std::nullopt, where + QStringLiteral(": the name is used twice")};
        names.insert(read.name);
        // Text made only of whitespace counts as empty.
        if (read.question.trimmed().isEmpty() || read.answer.trimmed().isEmpty())
            return {std::nullopt, where + QStringLiteral(": \"question\" and \"answer\" must both have text")};
        deck.cards.push_back(std::move(read));
    }
    if (deck.cards.empty())
        return {std::nullopt, QStringLiteral("\"cards\" must be a list of at least one card")};
    return {std::move(deck), QString()};
}

QString cardFaceFileName(const QString &name, CardFace face)
{
    return name + (face == CardFace::Question ? protocol::cardQuestionSuffix : protocol::cardAnswerSuffix);
}

// Greedy wrap. Each word joins the current line if the joined line still measures within width;
// otherwise the line is closed and the word starts the next one. Runs of spaces collapse because
// empty parts are skipped. An empty paragraph, from a blank line, a trailing newline or empty
// text, still adds one empty line, so blank lines keep their height.
std::optional<QStringList> wrapCardText(const QString &text, const QFont &font, double width)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A word wider than a whole line cannot be placed anywhere, so the whole wrap fails
            // instead of letting the word overflow.
            if (metrics.horizontalAdvance(word) > width)
                return std::nullopt;
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(longer) <= width) {
                line = longer;
            } else {
                // The line closed here is never empty. A paragraph's first word makes longer equal
                // to the word alone, and that always fits once it has passed the width check
                // above.
                lines << line;
                line = word;
            }
        }
        lines << line;
    }
    return lines;
}

FaceResult cardFaceRecipe(const QString &category, CardFace face, const QString &faceText)
{
    QFont font(fontFamily);
    font.setPixelSize(textSize);
    const std::optional<QStringList> lines = wrapCardText(faceText, font, textWidth);
    if (!lines)
        return {std::nullopt, QStringLiteral("a word is wider than the card")};
    // Question text is bold and answer text regular. The position stays empty until the height of
    // the line block is known below.
    TextShape body = text({}, lines->join(QLatin1Char('\n')), QColor(0x1f, 0x2a, 0x44), textSize,
                          face == CardFace::Question, TextAlign::Centre);
    const double lineHeight = body.lineHeight();
    // Counts the whole lines that fit in the 288-pixel area. For example, a line height of 24
    // gives 288 / 24 = 12 lines, and a 13-line text is refused with that count in the message.
    const int fitting = int((textBottom - textTop) / lineHeight);
    if (lines->size() > fitting)
        return {std::nullopt, QStringLiteral("the text takes %1 lines; a card holds %2").arg(lines->size()).arg(fitting)};

    const QColor colour = categoryColour(category);
    PictureRecipe recipe;
    recipe.size = QSize(cardWidth, cardHeight);
    recipe.background = Qt::white;
    recipe.fontFamily = fontFamily;

    RectShape card;
    // The card spans x 4.5 to 395.5 (width 391), leaving a small margin inside the 400-pixel
    // picture on each side.
    card.box = QRectF(4.5, cardTop, cardWidth - 9, cardBottom - cardTop);
    card.radius = 10;
    card.style.colour = colour;
    card.style.width = 2;
    card.style.fill = face == CardFace::Question ? QColor(0xf6, 0xf9, 0xfd) : QColor(0xff, 0xfa, 0xee);
    recipe.shapes.push_back(card);

    // The block of lines sits in the middle of the text area; text is placed
    // by its baseline, about four fifths of the size below the line's top.
    const double blockHeight = lines->size() * lineHeight;
    // Worked example: 3 lines at line height 24 make a 72-pixel block. Its top is 62 + (288 - 72)
    // / 2 = 170, and the first baseline is 170 + 19 * 0.8 = 185.2.
    const double firstBaseline = textTop + (textBottom - textTop - blockHeight) / 2 + textSize * 0.8;
    body.at = QPointF(cardWidth / 2.0, firstBaseline);
    recipe.shapes.push_back(body);

    const QString label = face == CardFace::Question ? QStringLiteral("QUESTION") : QStringLiteral("ANSWER");
    // Both labels share baseline 374, below the text area's bottom at 350 and above the card's
    // bottom edge at 385.5. The face label is bold on the left and the category name plain on the
    // right, both in the category colour.
    recipe.shapes.push_back(text(QPointF(20, 374), label, colour, labelSize, true, TextAlign::Left));
    recipe.shapes.push_back(text(QPointF(cardWidth - 20, 374), category, colour, labelSize, false, TextAlign::Right));
    return {std::move(recipe), QString()};
}
