/*
 * Holds the rules shared by every layout: the fixed width estimate, the line break test, the
 * rewrites that turn markup into words, the number reading and the picture lookup. No font is
 * consulted, so the same text gives the same pen positions everywhere.
 */
#include "render/Markup.h"

#include <limits>

namespace render {

namespace {

bool isNarrow(QChar c)
{
    return c == QLatin1Char('i') || c == QLatin1Char('I') || c == QLatin1Char('l') || c == QLatin1Char('t')
        || c == QLatin1Char('f');
}

} // namespace

// Example: "Time" has four characters and one narrow "i", so x becomes x + 80 - 50 = x + 30.
int Adjust_Word_Width(const QString &word, int x)
{
    int narrow = 0;
    for (const QChar c : word) {
        if (isNarrow(c))
            ++narrow;
    }
    // The pen is kept as a plain int: a word long enough to push it past
    // 32767 twips is drawn past the margin like any other long word.
    return x + 20 * static_cast<int>(word.size()) - 50 * narrow;
}

bool breaksBefore(const QString &word, int x, int surfaceWidth, int margin)
{
    if (word == markup::paragraph)
        return true;
    // Example: on test_area, 11895 - 1200 = 10695; a four-character word at x = 10095 reaches
    // exactly 10695 and stays on the line.
    return surfaceWidth - margin < x + charWidth * static_cast<int>(word.size());
}

QString markParagraphs(const QString &text)
{
    QString marked = text;
    // Only the pair CR LF is replaced; a lone CR or LF stays inside its word.
    return marked.replace(QLatin1String("\r\n"), QLatin1Char(' ') + markup::paragraph + QLatin1Char(' '));
}

QString spaceOut(const QString &text, const QString &marker)
{
    QString spaced = text;
    // Spaces are added even where some already stand, so the result can hold two spaces in a row,
    // and splitWords then yields empty words.
    return spaced.replace(marker, QLatin1Char(' ') + marker + QLatin1Char(' '));
}

QStringList splitWords(const QString &text)
{
    // Empty parts are kept, so an empty word still moves the pen in the layouts that step past
    // every word.
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

bool isPictureWord(const QString &word)
{
    // The match is case-insensitive and anywhere in the word, so "xIMG:y" counts as well.
    return word.toUpper().contains(QLatin1String("IMG:"));
}

std::optional<int> readNumber(const QString &text)
{
    // A lone "-" is rejected by the size check, and "+5" or " 5" by the digit loop.
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() <= digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // The digit loop already proved the form; this step drops values outside -32768..32767, so
    // "40000" is not a number.
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return value;
}

std::optional<PictureOp> pictureOp(const QString &file, const QString &word, int x, int y,
                                   const PictureSizes &pictures, QStringList &problems)
{
    const std::optional<QSize> size = pictures.pixelSize(file);
    if (!size) {
        problems << QStringLiteral("The picture \"%1\" could not be read; the word \"%2\" is drawn as text.")
                        .arg(file, word);
        return std::nullopt;
    }
    // The pixel size from the picture sizes is multiplied by twips::perPixel for both width and
    // height.
    return PictureOp{x, y, file, size->width() * twips::perPixel, size->height() * twips::perPixel};
}

} // namespace render
