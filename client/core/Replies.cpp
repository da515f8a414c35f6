#include "core/Replies.h"

#include <limits>

namespace replies {

bool hasTag(const QString &reply, const QString &tag)
{
    return reply.startsWith(tag, Qt::CaseSensitive);
}

std::optional<QString> payload(const QString &reply, const QString &tag)
{
    if (!hasTag(reply, tag))
        return std::nullopt;
    return reply.mid(tag.size());
}

bool isWord(const QString &reply, const QString &word)
{
    return reply == word;
}

QStringList plainSplit(const QString &text, const QString &separator)
{
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

std::optional<qint16> toInt16(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt accepts surrounding blanks and a leading "+"; the service never
    // sends those, so a number that needs them is not a number here.
    if (!ok || text.trimmed() != text || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

} // namespace replies
