/*
 * Turns "@name" tokens in a style sheet into "#rrggbb" colours taken from the palette constants.
 */
#include "ui/Palette.h"

#include <algorithm>
#include <array>
#include <utility>

namespace palette {

QString styleSheet(const QString &sheet)
{
    // Longer names first, so "@brand" never eats the start of "@brandHover".
    std::array<std::pair<QString, QColor>, 15> named{{
        {QStringLiteral("@brandPressed"), brandPressed}, {QStringLiteral("@brandHover"), brandHover},
        {QStringLiteral("@bannerFill"), bannerFill},     {QStringLiteral("@bannerEdge"), bannerEdge},
        {QStringLiteral("@heading"), heading},           {QStringLiteral("@divider"), divider},
        {QStringLiteral("@accent"), accent},             {QStringLiteral("@needle"), needle},
        {QStringLiteral("@brand"), brand},               {QStringLiteral("@muted"), muted},
        {QStringLiteral("@panel"), panel},               {QStringLiteral("@edge"), edge},
        {QStringLiteral("@rule"), rule},                 {QStringLiteral("@ink"), ink},
        {QStringLiteral("@paper"), paper},
    }};
    // Sorting by name length, longest first, makes "@brandHover" be replaced before "@brand" can
    // take its first six letters; "@ink" becomes "#1f3347".
    std::stable_sort(named.begin(), named.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    QString styled = sheet;
    // Each replace covers every occurrence of its name in the sheet.
    for (const auto &[name, colour] : named)
        styled.replace(name, colour.name());
    return styled;
}

} // namespace palette
