#pragma once

#include "content/game_content.h"
#include "outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class Database;
struct ContentPack;

// The content pack's learning games: comparisons and match-up sets asked for
// by number, memory decks dealt at random.
class GamesStore final {
public:
    explicit GamesStore(Database &database) : m_database(database) {}

    // The comparison at this place in number order (1 the first); 0 and
    // below also give the first, which is how the client starts again after
    // the last. Nothing when there is no such place.
    Outcome<std::optional<ContentComparison>> comparisonAt(int place);
    // The comparison of that number (the reference the client asks an
    // explanation by).
    Outcome<std::optional<ContentComparison>> comparisonNumbered(int number);
    // The match-up set at this place, with the same rule as comparisonAt.
    Outcome<std::optional<ContentMatchup>> matchupAt(int place);
    // One of the decks, each as likely as the others; nothing without decks.
    Outcome<std::optional<ContentDeck>> anyDeck();

    // Stores the pack's games inside the caller's transaction, removing those
    // the pack no longer has. False on any failure.
    static bool storePackGames(const QSqlDatabase &db, const ContentPack &pack);

private:
    Database &m_database;
};
