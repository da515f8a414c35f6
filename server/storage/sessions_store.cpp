/*
 * Keeps sign-in sessions in the sessions table, keyed by the text of a token hash, and decides
 * when each has ended. add inserts a row and, at most once per sweepEvery among all callers
 * sharing one SessionState, first deletes ended rows through deleteEnded. userOf checks the shared
 * cache before querying, judges the session with hasEnded, and writes a new used_at only when the
 * known one is at least touchEvery old, refreshing the cache afterwards. Times are written as UTC
 * ISO text and read back as UTC.
 */
#include "storage/sessions_store.h"

#include "storage/database.h"
#include "storage/stored_values.h"

#include <QSqlQuery>

namespace {

QString storedTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// Stored with a "Z", so read back as UTC.
QDateTime readTime(const QVariant &stored)
{
    return QDateTime::fromString(stored.toString(), Qt::ISODate);
}

} // namespace

bool SessionsStore::hasEnded(const StoredSession &session, const QDateTime &now) const
{
    const SessionRules &rules = m_state.rules;
    // A session with an unreadable time counts as ended. Example with the default rules: created 3
    // h ago and used 1 h ago gives 10800 < 604800 and 3600 < 7200, so it is still running.
    return !session.createdAt.isValid() || !session.usedAt.isValid()
        || session.createdAt.secsTo(now) >= rules.lifetime.count() || session.usedAt.secsTo(now) >= rules.idle.count();
}

Outcome<Done> SessionsStore::add(const QByteArray &tokenHash, int userId)
{
    const QDateTime now = m_state.rules.clock();
    qint64 lastSweep = m_state.lastSweepMs.load();
    const qint64 sweepEveryMs = std::chrono::milliseconds(m_state.rules.sweepEvery).count();
    // Of sign-ins arriving together one sweeps; the others go on.
    if (now.toMSecsSinceEpoch() - lastSweep >= sweepEveryMs
        && m_state.lastSweepMs.compare_exchange_strong(lastSweep, now.toMSecsSinceEpoch())) {
        // lastSweepMs has already moved on, so after a failed sweep the next try waits another
        // sweepEvery; the sign-in fails and no row is written.
        if (!deleteEnded().ok())
            return ServiceError::Storage;
    }
    const auto db = m_database.connection();
    if (!db
        || !runSql(*db,
                   QStringLiteral("INSERT INTO sessions (token_hash, user_id, created_at, used_at) VALUES (?, ?, ?, ?)"),
                   {hashText(tokenHash), userId, storedTime(now), storedTime(now)}))
        return ServiceError::Storage;
    return Done();
}

Outcome<std::optional<int>> SessionsStore::userOf(const QByteArray &tokenHash)
{
    const QDateTime now = m_state.rules.clock();
    std::optional<StoredSession> session = m_state.cache.find(tokenHash);
    const auto db = m_database.connection();
    if (!session) {
        if (!db)
            return ServiceError::Storage;
        auto query = runSql(*db, QStringLiteral("SELECT user_id, created_at, used_at FROM sessions WHERE token_hash = ?"),
                            {hashText(tokenHash)});
        if (!query)
            return ServiceError::Storage;
        if (!query->next())
            return std::optional<int>();
        // The row goes into the cache, so for up to sessionCacheLife later calls for this hash
        // skip the query.
        session = StoredSession{query->value(0).toInt(), readTime(query->value(1)), readTime(query->value(2))};
        m_state.cache.remember(tokenHash, *session);
    }
    if (hasEnded(*session, now))
        return std::optional<int>();
    // Example: with touchEvery at 5 min, a session last used 4 min ago gets no write.
    if (session->usedAt.secsTo(now) >= m_state.rules.touchEvery.count()) {
        if (!db
            || !runSql(*db, QStringLiteral("UPDATE sessions SET used_at = ? WHERE token_hash = ?"),
                       {storedTime(now), hashText(tokenHash)}))
            return ServiceError::Storage;
        // The cache takes the new time only after the write succeeded.
        session->usedAt = now;
        m_state.cache.remember(tokenHash, *session);
    }
    return std::optional<int>(session->userId);
}

Outcome<Done> SessionsStore::deleteEnded()
{
    const QDateTime now = m_state.rules.clock();
    const auto db = m_database.connection();
    // Both bounds are written as the rows are, so comparing the text follows time order. The <=
    // deletes a session exactly at its limit, as hasEnded's >= ends it.
    if (!db
        || !runSql(*db, QStringLiteral("DELETE FROM sessions WHERE used_at <= ? OR created_at <= ?"),
                   {storedTime(now.addSecs(-m_state.rules.idle.count())),
                    storedTime(now.addSecs(-m_state.rules.lifetime.count()))}))
        return ServiceError::Storage;
    return Done();
}
