#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The learning games of a content pack, as games/games.json gives them. The
// pictures are plain file names of the pack's gifs/ folder.

// One comparison: two quantities, the information below them, the sign that
// holds between them and the explanation shown on request.
struct ContentComparison {
    int number = 0;    // asked for in order 1, 2, 3, ...; 1..32767
    QString left;      // picture of the left quantity
    QString right;     // picture of the right quantity
    QString info;      // picture of the additional information
    int sign = 0;      // 1 ">", 2 "<", 3 "=", 4 "?" (not enough information)
    QString explanation; // question markup, line breaks CR LF
};

// One match-up set: four pairs, each as the upper card's picture and then
// the lower card's.
struct ContentMatchup {
    int number = 0;
    QStringList pictures; // 8 names: upper 1, lower 1, upper 2, lower 2, ...
};

// One memory deck: six pairs, the two halves of each one after the other.
struct ContentDeck {
    int number = 0;
    QStringList pictures; // 12 names
};

struct ContentGames {
    std::vector<ContentComparison> comparisons;
    std::vector<ContentMatchup> matchups;
    std::vector<ContentDeck> decks;
};

// The sign codes in the order of their codes, so that code k is signs[k - 1].
inline const QStringList &comparisonSigns()
{
    static const QStringList signs = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("="),
                                      QStringLiteral("?")};
    return signs;
}

inline constexpr int matchupPairs = 4;
inline constexpr int deckPairs = 6;
