/*
 * Reads the run's question list, a comma-joined string of colon-joined entries, by 1-based
 * position: it counts entries by section letter, finds the entry a review jump names, and finds
 * where the current section ends. Every function splits the whole list afresh and keeps no state,
 * so they may be called in any order.
 */
#include "exam/core/QuestionList.h"

#include "core/Replies.h"
#include "protocol/Section.h"

namespace questionList {

namespace {

const QString entrySeparator = QStringLiteral(",");
const QString fieldSeparator = QStringLiteral(":");

QString sectionOf(const QString &entry)
{
    // The section is field 0 upper-cased, so "q" and "Q" compare equal.
    return replies::plainSplit(entry, fieldSeparator).constFirst().toUpper();
}

} // namespace

QStringList entries(const QString &list)
{
    // The empty list is caught before any split and gives no entries.
    if (list.isEmpty())
        return {};
    return replies::plainSplit(list, entrySeparator);
}

QStringList entryFields(const QString &list, int position)
{
    const QStringList all = entries(list);
    // Positions are 1-based: 1 is the first entry, and 0 or anything past the end gives no fields.
    if (position < 1 || position > all.size())
        return {};
    return replies::plainSplit(all.at(position - 1), fieldSeparator);
}

int Count_Questions(const QString &list, const QString &key, const QString &currentSection)
{
    const QStringList all = entries(list);
    // "*" counts every entry, whatever section is on screen.
    if (key == QLatin1String("*"))
        return static_cast<int>(all.size());
    const std::optional<protocol::Section> section = protocol::sectionOfLetter(currentSection);
    // When the section on screen is unknown or is the essay section, every key other than "*"
    // counts 0.
    if (!section || *section == protocol::Section::Essay)
        return 0;
    // Whole entries are compared by their section letter, so letters inside
    // subject names and the verbal entries of a bank run count correctly.
    const QString wanted = key.toUpper();
    int count = 0;
    for (const QString &entry : all) {
        if (sectionOf(entry) == wanted)
            ++count;
    }
    return count;
}

QString jumpKey(const QStringList &fields, bool databank)
{
    // A missing field reads as empty, so a short entry cannot match a non-empty id.
    const auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    if (databank)
        return field(2);
    // Outside a bank run, a five-field entry such as "q:rc:math:2:117" has the key "117" from
    // field 4.
    if (fields.size() == 5)
        return field(4);
    return field(1);
}

std::optional<int> jumpPosition(const QString &list, const QString &questionId, bool databank)
{
    const QStringList all = entries(list);
    for (int i = 0; i < all.size(); ++i) {
        if (jumpKey(replies::plainSplit(all.at(i), fieldSeparator), databank) == questionId)
            return i + 1;
    }
    return std::nullopt;
}

int nextSectionPosition(const QString &list, int from, const QString &section)
{
    const QStringList all = entries(list);
    const QString current = section.toUpper();
    // A `from` below 1 starts at 1. For "q:1,q:2,v:3" and section "q", from 1 returns 3; from 4
    // returns 4, one past the end.
    for (int position = std::max(from, 1); position <= all.size(); ++position) {
        if (sectionOf(all.at(position - 1)) != current)
            return position;
    }
    return static_cast<int>(all.size()) + 1;
}

std::optional<qint16> readNumber(const QString &text)
{
    return replies::toInt16(text);
}

} // namespace questionList
