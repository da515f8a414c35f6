/*
 * Stores accounts in the users table and finds them by exact name or by userNameKey(). create()
 * checks the name, inserts with the next free id and grants the default allowance and free tests
 * in one Transaction, and retries when the insert fails. find() prefers the exact name over a key
 * match, and keyOldNames() fills in missing keys. Each method takes its own connection from the
 * shared Database and returns ServiceError::Storage when there is none or a statement fails.
 */
#include "storage/accounts_store.h"

#include "rules/user_names.h"

#include "storage/allowances_store.h"
#include "storage/database.h"
#include "storage/owned_tests_store.h"
#include "storage/stored_values.h"

#include <QSqlQuery>

#include <utility>
#include <vector>

namespace {

constexpr int accountInsertAttempts = 3;

// Matches the exact name or any name with the same key. Returns false only when the statement
// fails, and *exists is written only on success.
bool nameExists(const QSqlDatabase &db, const QString &userName, bool *exists)
{
    auto query = runSql(db, QStringLiteral("SELECT 1 FROM users WHERE user_name = ? OR name_key = ?"),
                        {userName, userNameKey(userName)});
    if (!query)
        return false;
    *exists = query->next();
    return true;
}

// Ids are handed out in order, so the range is full once the highest id is taken.
std::optional<int> insertAccount(const QSqlDatabase &db, const QString &userName, const QByteArray &passwordHash)
{
    // The new id is the highest id plus one, or 1 in an empty table, because the aggregate yields
    // one row even then. HAVING stops at the limit: with a highest id of 32767 no row is selected,
    // 0 rows are inserted and create() reports Full, while with 32766 the account gets 32767.
    auto query = runSql(db,
                        QStringLiteral("INSERT INTO users (id, user_name, name_key, password_hash, free_tag, created_at)"
                                       " SELECT COALESCE(MAX(id), 0) + 1, ?, ?, ?, '0', ? FROM users"
                                       " HAVING COALESCE(MAX(id), 0) < ?"),
                        {userName, userNameKey(userName), hashText(passwordHash), storedNow(),
                         AccountsStore::maxUserId});
    // Empty when the statement fails, which create() treats as a race and tries again.
    if (!query)
        return std::nullopt;
    return query->numRowsAffected();
}

} // namespace

Outcome<AccountCreation> AccountsStore::create(const QString &userName, const QByteArray &passwordHash)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    // At most three tries; after the third failed insert the call reports Storage.
    for (int attempt = 0; attempt < accountInsertAttempts; ++attempt) {
        // The account, its allowance and its free tests are one change: no
        // account ever lacks them.
        Transaction transaction(*db);
        if (!transaction.begun())
            return ServiceError::Storage;
        bool exists = false;
        if (!nameExists(*db, userName, &exists))
            return ServiceError::Storage;
        if (exists)
            return AccountCreation::NameTaken;
        if (const auto inserted = insertAccount(*db, userName, passwordHash)) {
            if (*inserted == 0)
                return AccountCreation::Full;
            // Both grants find the account by its name, so they must follow the insert inside the
            // same transaction.
            if (!AllowancesStore::grantDefault(*db, userName) || !OwnedTestsStore::grantFreeTests(*db, userName)
                || !transaction.commit())
                return ServiceError::Storage;
            return AccountCreation::Created;
        }
        // Another worker took the same name or the same id at the same moment: look again.
    }
    return ServiceError::Storage;
}

Outcome<std::optional<StoredAccount>> AccountsStore::find(const QString &userName)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    // The exact name first: of two old accounts that differ only in case,
    // each owner still reaches their own.
    auto query = runSql(*db,
                        QStringLiteral("SELECT id, password_hash, free_tag FROM users WHERE user_name = ? OR name_key = ?"
                                       " ORDER BY CASE WHEN user_name = ? THEN 0 ELSE 1 END LIMIT 1"),
                        {userName, userNameKey(userName), userName});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<StoredAccount>();
    return std::optional<StoredAccount>(
        StoredAccount{query->value(0).toInt(), query->value(1).toString().toLatin1(), query->value(2).toString()});
}

Outcome<Done> AccountsStore::keyOldNames()
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    std::vector<std::pair<int, QString>> unkeyed;
    {
        // The rows are gathered and this query closed before any update runs, so no read is still
        // open while writing.
        auto query = runSql(*db, QStringLiteral("SELECT id, user_name FROM users WHERE name_key IS NULL ORDER BY id"));
        if (!query)
            return ServiceError::Storage;
        while (query->next())
            unkeyed.emplace_back(query->value(0).toInt(), query->value(1).toString());
    }
    for (const auto &[id, userName] : unkeyed) {
        const QString key = userNameKey(userName);
        // Ids come in ascending order and NOT EXISTS skips a key already held. For id 4 "Bob" and
        // id 9 "BOB" with one key, only 4 gets it; 9 stays unkeyed and is selected again on every
        // later call.
        if (!runSql(*db,
                    QStringLiteral("UPDATE users SET name_key = ? WHERE id = ?"
                                   " AND NOT EXISTS (SELECT 1 FROM users AS other WHERE other.name_key = ?)"),
                    {key, id, key}))
            return ServiceError::Storage;
    }
    return Done();
}
