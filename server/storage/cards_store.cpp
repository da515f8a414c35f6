/*
 * Serves the card catalogue and each user's collected cards. The lookups go through firstCard().
 * collect() adds a card to a user once, in its own transaction. storePackCards() replaces the
 * whole catalogue on the caller's connection.
 */
#include "storage/cards_store.h"

#include "content/card_reader.h"
#include "storage/database.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Storage when the statement failed, empty when no card matched, otherwise the first row's face
// and category.
Outcome<std::optional<StoredCard>> firstCard(std::optional<QSqlQuery> query)
{
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<StoredCard>();
    return std::optional<StoredCard>(StoredCard{query->value(0).toString(), query->value(1).toString()});
}

} // namespace

Outcome<std::optional<StoredCard>> CardsStore::card(const QString &category, int number)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    return firstCard(runSql(*db,
                            QStringLiteral("SELECT question_face, category FROM cards"
                                           " WHERE category = ? AND card_number = ?"),
                            {category, number}));
}

// number is a 1-based position in the order the cards were collected, so 3 means OFFSET 2. Because
// of the join, a collected face that is no longer in cards is skipped, and later positions move
// up.
Outcome<std::optional<StoredCard>> CardsStore::collectedCard(int userId, int number)
{
    // Positions below 1 are answered as empty without a query.
    if (number < 1)
        return std::optional<StoredCard>();
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    return firstCard(runSql(*db,
                            QStringLiteral("SELECT c.question_face, c.category FROM my_cards m"
                                           " JOIN cards c ON c.question_face = m.question_face"
                                           " WHERE m.user_id = ? ORDER BY m.id LIMIT 1 OFFSET ?"),
                            {userId, number - 1}));
}

Outcome<bool> CardsStore::collect(int userId, const QString &questionFace)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    Transaction transaction(*db);
    if (!transaction.begun())
        return ServiceError::Storage;
    auto known = runSql(*db, QStringLiteral("SELECT 1 FROM cards WHERE question_face = ?"), {questionFace});
    if (!known)
        return ServiceError::Storage;
    if (!known->next())
        return ServiceError::NotFound;
    // The unique key decides, so two clicks at once cannot both add the card.
    auto added = runSql(*db,
                        QStringLiteral("INSERT INTO my_cards (user_id, question_face, collected_at) VALUES (?, ?, ?)"
                                       " ON CONFLICT (user_id, question_face) DO NOTHING"),
                        {userId, questionFace, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
    if (!added || !transaction.commit())
        return ServiceError::Storage;
    // True when the card was newly added. False when the user already had it, since the insert
    // then changed no row.
    return added->numRowsAffected() == 1;
}

bool CardsStore::storePackCards(const QSqlDatabase &db, const std::vector<ContentCard> &cards)
{
    // Removes every card first, so the catalogue ends up holding exactly the given cards. It stops
    // at the first failed statement and returns false, leaving any undoing to the caller.
    if (!runSql(db, QStringLiteral("DELETE FROM cards")))
        return false;
    for (const ContentCard &card : cards) {
        if (!runSql(db, QStringLiteral("INSERT INTO cards (question_face, category, card_number) VALUES (?, ?, ?)"),
                    {card.questionFace, card.category, card.number}))
            return false;
    }
    return true;
}
