#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The shapes every service reply takes. Replies are compared exactly and
// case-sensitively; nothing is trimmed.
namespace replies {

// True when the reply begins with the whole tag; a reply shorter than the tag
// never carries it.
bool hasTag(const QString &reply, const QString &tag);

// The text after the tag, or nothing when the reply does not carry the tag.
std::optional<QString> payload(const QString &reply, const QString &tag);

// True when the entire reply is the word (no surrounding space or line break).
bool isWord(const QString &reply, const QString &word);

// Cuts a payload on a separator text. Empty pieces stay in place and a
// trailing separator yields a final empty piece.
QStringList plainSplit(const QString &text, const QString &separator);

// Reads a 16-bit signed integer written in plain decimal; nothing else.
std::optional<qint16> toInt16(const QString &text);

} // namespace replies
