/*
 * Maps each test section to its one-letter list tag and its review-record name through one table,
 * and maps text back to a section; lookups from a section index the table, lookups from text
 * search it.
 */
#include "protocol/Section.h"

#include <array>

namespace protocol {

namespace {

struct SectionWords {
    Section section;
    char letter;
    const char *name;
};

// Rows stand in enum order because wordsOf() indexes by the enum's value, so Essay (0) must be row
// 0; reordering either one breaks every lookup.
constexpr std::array<SectionWords, 3> sections = {{
    {Section::Essay, 'a', "awa"},
    {Section::Quantitative, 'q', "quantitative"},
    {Section::Verbal, 'v', "verbal"},
}};

const SectionWords &wordsOf(Section section)
{
    // at() throws std::out_of_range for a value cast outside the three sections instead of reading
    // past the table.
    return sections.at(static_cast<std::size_t>(section));
}

} // namespace

QChar sectionLetter(Section section)
{
    return QLatin1Char(wordsOf(section).letter);
}

QString sectionName(Section section)
{
    return QLatin1String(wordsOf(section).name);
}

std::optional<Section> sectionOfLetter(QStringView letter)
{
    if (letter.size() != 1)
        return std::nullopt;
    // Lowering first lets "Q" find Quantitative, as the table holds only lower case.
    const QChar lower = letter.at(0).toLower();
    for (const SectionWords &words : sections) {
        if (lower == QLatin1Char(words.letter))
            return words.section;
    }
    return std::nullopt;
}

std::optional<Section> sectionOfName(QStringView name)
{
    for (const SectionWords &words : sections) {
        if (name == QLatin1String(words.name))
            return words.section;
    }
    return std::nullopt;
}

} // namespace protocol
