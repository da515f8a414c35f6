#pragma once

#include <QChar>
#include <QString>

#include <optional>

// The three sections of a test and the two ways they travel: as the letter
// that starts a question-list entry ("q:1001") and that a stored question
// carries, and as the name a review record gives ("quantitative").
namespace protocol {

enum class Section { Essay, Quantitative, Verbal };

// "a", "q" or "v", lower case as the lists carry them.
QChar sectionLetter(Section section);
// "awa", "quantitative" or "verbal".
QString sectionName(Section section);

// The section of a letter in either case; nothing for any other text.
std::optional<Section> sectionOfLetter(QStringView letter);
// The section of a review record's name, compared exactly.
std::optional<Section> sectionOfName(QStringView name);

} // namespace protocol
