/*
 * Keeps tell-a-friend mail in the outbox table until the mail sender has sent it or given it up.
 * Each method takes a connection from the Database and turns any failure to get one, or any failed
 * statement, into ServiceError::Storage. Times are stored as UTC text with milliseconds, in the
 * one format timeText writes. queue makes a row due at once. due and unsent read rows back through
 * one shared column list and reader. markSent and recordFailure count each attempt, and
 * recordFailure either sets the next attempt time or marks the row given up.
 */
#include "storage/outbox_store.h"

#include "storage/database.h"

#include <QSqlQuery>

namespace {

// Outbox times keep milliseconds and are always written in this one format,
// so comparing them as text orders them in time.
QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Parses only the format timeText writes; a null or differently shaped value gives an invalid
// QDateTime.
QDateTime timeFrom(const QVariant &text)
{
    return QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
}

// The column order here is what readQueuedMails reads by index (0 for id through 8 for
// gave_up_at), so the two must change together.
const QString queuedMailColumns = QStringLiteral(
    "id, user_id, from_address, friend_name, to_address, created_at, attempts, last_error, gave_up_at");

std::vector<QueuedMail> readQueuedMails(QSqlQuery &query)
{
    std::vector<QueuedMail> mails;
    while (query.next()) {
        QueuedMail mail;
        mail.id = query.value(0).toLongLong();
        mail.mail = {query.value(1).toInt(), query.value(2).toString(), query.value(3).toString(),
                     query.value(4).toString()};
        mail.createdAt = timeFrom(query.value(5));
        mail.attempts = query.value(6).toInt();
        mail.lastError = query.value(7).toString();
        // Only whether gave_up_at is set is kept; the time itself is not read back.
        mail.gaveUp = !query.value(8).isNull();
        mails.push_back(std::move(mail));
    }
    return mails;
}

} // namespace

Outcome<qint64> OutboxStore::queue(const OutgoingMail &mail)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    // The same text is stored as created_at and as next_attempt_at, so any later call to due()
    // already finds the new row due.
    const QString created = timeText(QDateTime::currentDateTimeUtc());
    auto query = runSql(*db,
                        QStringLiteral("INSERT INTO outbox (user_id, from_address, friend_name, to_address,"
                                       " created_at, next_attempt_at, attempts) VALUES (?, ?, ?, ?, ?, ?, 0)"
                                       " RETURNING id"),
                        {mail.userId, mail.fromAddress, mail.friendName, mail.toAddress, created, created});
    // RETURNING yields one row holding the new id; a statement that runs but yields no row is also
    // a storage failure.
    if (!query || !query->next())
        return ServiceError::Storage;
    return query->value(0).toLongLong();
}

Outcome<int> OutboxStore::queuedSince(int userId, const QDateTime &since)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    // since goes through the same UTC text form, so >= on the stored text compares the times.
    auto query = runSql(*db, QStringLiteral("SELECT COUNT(*) FROM outbox WHERE user_id = ? AND created_at >= ?"),
                        {userId, timeText(since)});
    if (!query || !query->next())
        return ServiceError::Storage;
    return query->value(0).toInt();
}

Outcome<std::vector<QueuedMail>> OutboxStore::due(const QDateTime &now, int limit)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    // Rows already sent or given up are left out; id order gives the oldest first, and limit caps
    // how many one call returns.
    auto query = runSql(*db,
                        QStringLiteral("SELECT %1 FROM outbox WHERE sent_at IS NULL AND gave_up_at IS NULL"
                                       " AND next_attempt_at <= ? ORDER BY id LIMIT ?")
                            .arg(queuedMailColumns),
                        {timeText(now), limit});
    if (!query)
        return ServiceError::Storage;
    return readQueuedMails(*query);
}

Outcome<std::vector<QueuedMail>> OutboxStore::unsent()
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(
        *db, QStringLiteral("SELECT %1 FROM outbox WHERE sent_at IS NULL ORDER BY id").arg(queuedMailColumns));
    if (!query)
        return ServiceError::Storage;
    return readQueuedMails(*query);
}

Outcome<Done> OutboxStore::markSent(qint64 id)
{
    const auto db = m_database.connection();
    if (!db
        || !runSql(*db, QStringLiteral("UPDATE outbox SET sent_at = ?, attempts = attempts + 1 WHERE id = ?"),
                   {timeText(QDateTime::currentDateTimeUtc()), id}))
        return ServiceError::Storage;
    return Done();
}

Outcome<Done> OutboxStore::recordFailure(qint64 id, const QString &error, std::optional<QDateTime> nextAttempt)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    const QString now = timeText(QDateTime::currentDateTimeUtc());
    // With a next attempt, the row becomes due again once that time passes. Without one,
    // gave_up_at is set to now, which keeps it out of due() but still lists it in unsent().
    const bool stored =
        nextAttempt
            ? runSql(*db,
                     QStringLiteral("UPDATE outbox SET attempts = attempts + 1, last_error = ?, next_attempt_at = ?"
                                    " WHERE id = ?"),
                     {error, timeText(*nextAttempt), id})
                  .has_value()
            : runSql(*db,
                     QStringLiteral("UPDATE outbox SET attempts = attempts + 1, last_error = ?, gave_up_at = ?"
                                    " WHERE id = ?"),
                     {error, now, id})
                  .has_value();
    if (!stored)
        return ServiceError::Storage;
    return Done();
}
