#include "storage/sessions_store.h"

#include "storage/database.h"
#include "storage/stored_values.h"

#include <QSqlQuery>

Outcome<Done> SessionsStore::add(const QByteArray &tokenHash, int userId)
{
    const auto db = m_database.connection();
    if (!db
        || !runSql(*db, QStringLiteral("INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?, ?, ?)"),
                   {hashText(tokenHash), userId, storedNow()}))
        return ServiceError::Storage;
    return Done();
}

Outcome<std::optional<int>> SessionsStore::userOf(const QByteArray &tokenHash)
{
    if (const std::optional<int> cached = m_cache.find(tokenHash))
        return cached;
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT user_id FROM sessions WHERE token_hash = ?"), {hashText(tokenHash)});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<int>();
    const int userId = query->value(0).toInt();
    m_cache.remember(tokenHash, userId);
    return std::optional<int>(userId);
}
