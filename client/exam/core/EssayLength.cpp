/*
 * Counts an essay's words as runs of non-space characters and its characters as UTF-16 units, then
 * formats both.
 */
#include "exam/core/EssayLength.h"

EssayLength measureEssay(const QString &text)
{
    EssayLength length;
    length.characters = int(text.size());
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++length.words;
        inWord = !space;
    }
    return length;
}

QString essayLengthText(const EssayLength &length, int maxCharacters)
{
    // A count of exactly one reads "1 word"; any other count, 0 included, is plural.
    const QString words =
        length.words == 1 ? QStringLiteral("1 word") : QStringLiteral("%1 words").arg(length.words);
    return QStringLiteral("%1\n%2 of %3 characters").arg(words).arg(length.characters).arg(maxCharacters);
}
