#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The run's question list: entries joined by ",", an entry's fields by ":".
// Field 0 is the section letter: "a" essay, "q" quantitative, "v" verbal.
namespace questionList {

// The entries of a list; the empty list has none. Empty entries stay in place.
QStringList entries(const QString &list);

// The fields of the entry at a 1-based position; empty outside the list.
QStringList entryFields(const QString &list, int position);

// Count_Questions: key "*" gives the number of entries. A section letter gives
// the number of entries of that section (letters compared in upper case),
// provided the section on screen is "Q" or "V"; otherwise 0.
int Count_Questions(const QString &list, const QString &key, const QString &currentSection);

// The key a review jump compares with an entry: field 2 in a question-bank
// review, else field 4 of a five-field entry, else field 1.
QString jumpKey(const QStringList &fields, bool databank);

// The 1-based position of the first entry whose jump key equals the question
// id, or nothing when no entry has it.
std::optional<int> jumpPosition(const QString &list, const QString &questionId, bool databank);

// The first position from `from` on whose section letter differs (in upper
// case) from the section; one past the end when no such entry follows.
int nextSectionPosition(const QString &list, int from, const QString &section);

// A number as the list and the run record write it: plain decimal digits
// with an optional leading "-", within 16 bits.
std::optional<qint16> readNumber(const QString &text);

} // namespace questionList
