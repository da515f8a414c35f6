/*
 * Reads and changes each account's allowances row of questions owned and used. The instance
 * methods open their own connection. The static ones take the caller's connection so they join a
 * transaction it already has open, as account creation and answer storing do.
 */
#include "storage/allowances_store.h"

#include "storage/database.h"

#include <QSqlQuery>

Outcome<std::optional<QuestionAllowance>> AllowancesStore::find(int userId)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT owned, used FROM allowances WHERE user_id = ?"), {userId});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<QuestionAllowance>();
    return std::optional<QuestionAllowance>(QuestionAllowance{query->value(0).toInt(), query->value(1).toInt()});
}

// Upsert: a new row starts with nothing used, and an existing row keeps its used count while only
// owned changes.
Outcome<Done> AllowancesStore::setOwned(int userId, int owned)
{
    const auto db = m_database.connection();
    if (!db
        || !runSql(*db,
                   QStringLiteral("INSERT INTO allowances (user_id, owned, used) VALUES (?, ?, 0)"
                                  " ON CONFLICT (user_id) DO UPDATE SET owned = excluded.owned"),
                   {userId, owned}))
        return ServiceError::Storage;
    return Done();
}

Outcome<Done> AllowancesStore::addUsed(int userId, int count)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    const std::optional<int> changed = countUsed(*db, userId, count);
    if (!changed)
        return ServiceError::Storage;
    if (*changed == 0)
        return ServiceError::NotFound;
    return Done();
}

// The placeholders bind the count, then the user id. answers_store embeds this text in its
// PostgreSQL statement, so that order must stay.
const QString AllowancesStore::countUsedSql = QStringLiteral("UPDATE allowances SET used = used + ? WHERE user_id = ?");

std::optional<int> AllowancesStore::countUsed(const QSqlDatabase &db, int userId, int count)
{
    auto query = runSql(db, countUsedSql, {count, userId});
    if (!query)
        return std::nullopt;
    return query->numRowsAffected();
}

bool AllowancesStore::grantDefault(const QSqlDatabase &db, const QString &userName)
{
    // Selects the id by exact name, so it must run after the account row is inserted.
    return runSql(db,
                  QStringLiteral("INSERT INTO allowances (user_id, owned, used)"
                                 " SELECT id, ?, 0 FROM users WHERE user_name = ?"),
                  {defaultOwnedQuestions, userName})
        .has_value();
}
