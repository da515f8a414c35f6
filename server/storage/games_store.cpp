#include "storage/games_store.h"

#include "content/content_pack.h"
#include "storage/database.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

namespace {

// Pictures of a set travel in one column, joined as the replies join them;
// picture names never hold this character.
const QString pictureJoint = QStringLiteral(":");

// Upserts write nothing for an unchanged row, and only rows the pack no
// longer has are deleted, so loading the same pack again changes nothing.
// Table and column names are constants of this file, never input.
bool storeRows(const QSqlDatabase &db, const char *table, const QStringList &columns,
               const std::vector<QVariantList> &rows)
{
    const QString name = QLatin1String(table);
    QStringList updates;
    QStringList changed;
    for (const QString &column : columns.mid(1)) {
        updates << QStringLiteral("%1 = excluded.%1").arg(column);
        changed << QStringLiteral("%1.%2 <> excluded.%2").arg(name, column);
    }
    const QString upsert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (number) DO UPDATE SET %4"
                                          " WHERE %5")
                               .arg(name, columns.join(QLatin1String(", ")),
                                    QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", ")),
                                    updates.join(QLatin1String(", ")), changed.join(QLatin1String(" OR ")));
    QSet<int> kept;
    for (const QVariantList &row : rows) {
        if (!runSql(db, upsert, row))
            return false;
        kept.insert(row.first().toInt());
    }
    auto existing = runSql(db, QStringLiteral("SELECT number FROM %1").arg(name));
    if (!existing)
        return false;
    QList<int> stale;
    while (existing->next()) {
        if (!kept.contains(existing->value(0).toInt()))
            stale << existing->value(0).toInt();
    }
    for (int number : std::as_const(stale)) {
        if (!runSql(db, QStringLiteral("DELETE FROM %1 WHERE number = ?").arg(name), {number}))
            return false;
    }
    return true;
}

int offsetOf(int place)
{
    return place < 1 ? 0 : place - 1;
}

ContentComparison comparisonFrom(const QSqlQuery &query)
{
    ContentComparison comparison;
    comparison.number = query.value(0).toInt();
    comparison.left = query.value(1).toString();
    comparison.right = query.value(2).toString();
    comparison.info = query.value(3).toString();
    comparison.sign = query.value(4).toInt();
    comparison.explanation = query.value(5).toString();
    return comparison;
}

const QString comparisonColumns =
    QStringLiteral("number, left_picture, right_picture, info_picture, sign, explanation");

} // namespace

bool GamesStore::storePackGames(const QSqlDatabase &db, const ContentPack &pack)
{
    std::vector<QVariantList> comparisons;
    for (const ContentComparison &comparison : pack.games.comparisons)
        comparisons.push_back({comparison.number, comparison.left, comparison.right, comparison.info,
                               comparison.sign, comparison.explanation});
    std::vector<QVariantList> matchups;
    for (const ContentMatchup &set : pack.games.matchups)
        matchups.push_back({set.number, set.pictures.join(pictureJoint)});
    std::vector<QVariantList> decks;
    for (const ContentDeck &deck : pack.games.decks)
        decks.push_back({deck.number, deck.pictures.join(pictureJoint)});
    return storeRows(db, "game_comparisons",
                     {QStringLiteral("number"), QStringLiteral("left_picture"), QStringLiteral("right_picture"),
                      QStringLiteral("info_picture"), QStringLiteral("sign"), QStringLiteral("explanation")},
                     comparisons)
        && storeRows(db, "game_matchups", {QStringLiteral("number"), QStringLiteral("pictures")}, matchups)
        && storeRows(db, "game_decks", {QStringLiteral("number"), QStringLiteral("pictures")}, decks);
}

Outcome<std::optional<ContentComparison>> GamesStore::comparisonAt(int place)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db,
                        QStringLiteral("SELECT %1 FROM game_comparisons ORDER BY number LIMIT 1 OFFSET ?")
                            .arg(comparisonColumns),
                        {offsetOf(place)});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<ContentComparison>();
    return std::optional<ContentComparison>(comparisonFrom(*query));
}

Outcome<std::optional<ContentComparison>> GamesStore::comparisonNumbered(int number)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT %1 FROM game_comparisons WHERE number = ?").arg(comparisonColumns),
                        {number});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<ContentComparison>();
    return std::optional<ContentComparison>(comparisonFrom(*query));
}

Outcome<std::optional<ContentMatchup>> GamesStore::matchupAt(int place)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT number, pictures FROM game_matchups ORDER BY number"
                                            " LIMIT 1 OFFSET ?"),
                        {offsetOf(place)});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<ContentMatchup>();
    return std::optional<ContentMatchup>(
        ContentMatchup{query->value(0).toInt(), query->value(1).toString().split(pictureJoint)});
}

Outcome<std::optional<ContentDeck>> GamesStore::anyDeck()
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto count = runSql(*db, QStringLiteral("SELECT COUNT(*) FROM game_decks"));
    if (!count || !count->next())
        return ServiceError::Storage;
    const int decks = count->value(0).toInt();
    if (decks == 0)
        return std::optional<ContentDeck>();
    const int offset = int(QRandomGenerator::global()->bounded(decks));
    auto query = runSql(*db, QStringLiteral("SELECT number, pictures FROM game_decks ORDER BY number LIMIT 1 OFFSET ?"),
                        {offset});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<ContentDeck>();
    return std::optional<ContentDeck>(
        ContentDeck{query->value(0).toInt(), query->value(1).toString().split(pictureJoint)});
}
