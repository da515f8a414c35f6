#include "storage/storage.h"

#include "storage/schema.h"
#include "storage/storage_questions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace {

constexpr int accountInsertAttempts = 3;

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Outbox times keep milliseconds and are always written in this one format,
// so comparing them as text orders them in time.
QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime timeFrom(const QVariant &text)
{
    return QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
}

// Hashes are ASCII; binding them as text keeps them comparable as text.
QString asText(const QByteArray &ascii)
{
    return QString::fromLatin1(ascii);
}

bool nameExists(const QSqlDatabase &db, const QString &userName, bool *exists)
{
    auto query = runSql(db, QStringLiteral("SELECT 1 FROM users WHERE user_name = ?"), {userName});
    if (!query)
        return false;
    *exists = query->next();
    return true;
}

// Ids are handed out in order, so the range is full once the highest id is taken.
std::optional<int> insertAccount(const QSqlDatabase &db, const QString &userName, const QByteArray &passwordHash)
{
    auto query = runSql(db,
                        QStringLiteral("INSERT INTO users (id, user_name, password_hash, free_tag, created_at)"
                                       " SELECT COALESCE(MAX(id), 0) + 1, ?, ?, '0', ? FROM users"
                                       " HAVING COALESCE(MAX(id), 0) < ?"),
                        {userName, asText(passwordHash), now(), Storage::maxUserId});
    if (!query)
        return std::nullopt;
    return query->numRowsAffected();
}

// Deletes the rows of a content table whose key the pack no longer has.
// The table and column names are constants of this file, never input.
bool removeMissing(const QSqlDatabase &db, const char *table, const char *keyColumn, const QSet<QString> &kept)
{
    const QString tableName = QLatin1String(table);
    const QString key = QLatin1String(keyColumn);
    auto existing = runSql(db, QStringLiteral("SELECT %1 FROM %2").arg(key, tableName));
    if (!existing)
        return false;
    QStringList stale;
    while (existing->next()) {
        if (!kept.contains(existing->value(0).toString()))
            stale << existing->value(0).toString();
    }
    for (const QString &value : std::as_const(stale)) {
        if (!runSql(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tableName, key), {value}))
            return false;
    }
    return true;
}

// Upserts write nothing when a row is unchanged, so loading the same pack
// again leaves the database as it was.
bool storePages(const QSqlDatabase &db, const std::vector<ContentPage> &pages)
{
    QSet<QString> kept;
    for (const ContentPage &page : pages) {
        if (!runSql(db,
                    QStringLiteral("INSERT INTO pages (item_id, html) VALUES (?, ?)"
                                   " ON CONFLICT (item_id) DO UPDATE SET html = excluded.html"
                                   " WHERE pages.html <> excluded.html"),
                    {page.itemId, page.html}))
            return false;
        kept.insert(page.itemId);
    }
    return removeMissing(db, "pages", "item_id", kept);
}

bool storePictures(const QSqlDatabase &db, const std::vector<ContentPicture> &pictures)
{
    QSet<QString> kept;
    for (const ContentPicture &picture : pictures) {
        if (!runSql(db,
                    QStringLiteral("INSERT INTO pictures (picture_name, media_type, bytes) VALUES (?, ?, ?)"
                                   " ON CONFLICT (picture_name) DO UPDATE"
                                   " SET media_type = excluded.media_type, bytes = excluded.bytes"
                                   " WHERE pictures.bytes <> excluded.bytes"
                                   " OR pictures.media_type <> excluded.media_type"),
                    {picture.name, picture.mediaType, picture.bytes}))
            return false;
        kept.insert(picture.name);
    }
    return removeMissing(db, "pictures", "picture_name", kept);
}

bool insertDefaultAllowance(const QSqlDatabase &db, const QString &userName)
{
    return runSql(db,
                  QStringLiteral("INSERT INTO allowances (user_id, owned, used)"
                                 " SELECT id, ?, 0 FROM users WHERE user_name = ?"),
                  {Storage::defaultOwnedQuestions, userName})
        .has_value();
}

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
        mail.gaveUp = !query.value(8).isNull();
        mails.push_back(std::move(mail));
    }
    return mails;
}

} // namespace

Storage::Storage(const StorageUrl &url)
    : m_database(url)
{
}

Storage::Opening Storage::open(const StorageUrl &url)
{
    if (url.kind == StorageUrl::Kind::Postgres)
        return {nullptr, QStringLiteral("PostgreSQL storage is not supported yet; use --db sqlite:PATH")};
    const QFileInfo file(url.location);
    if (!QDir().mkpath(file.absolutePath()))
        return {nullptr, QStringLiteral("cannot create the folder %1").arg(file.absolutePath())};

    std::unique_ptr<Storage> storage(new Storage(url));
    const std::optional<QSqlDatabase> db = storage->connection();
    if (!db)
        return {nullptr, QStringLiteral("cannot open the database %1").arg(url.location)};
    if (const auto error = migrateSchema(*db, url.kind))
        return {nullptr, *error};
    return {std::move(storage), QString()};
}

std::optional<QSqlDatabase> Storage::connection()
{
    return m_database.connection();
}

Outcome<AccountCreation> Storage::createAccount(const QString &userName, const QByteArray &passwordHash)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    for (int attempt = 0; attempt < accountInsertAttempts; ++attempt) {
        // The account and its allowance are one change: no account ever lacks one.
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
            if (!insertDefaultAllowance(*db, userName) || !transaction.commit())
                return ServiceError::Storage;
            return AccountCreation::Created;
        }
        // Another worker took the same name or the same id at the same moment: look again.
    }
    return ServiceError::Storage;
}

Outcome<std::optional<StoredAccount>> Storage::findAccount(const QString &userName)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT id, password_hash, free_tag FROM users WHERE user_name = ?"),
                        {userName});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<StoredAccount>();
    return std::optional<StoredAccount>(
        StoredAccount{query->value(0).toInt(), query->value(1).toString().toLatin1(), query->value(2).toString()});
}

Outcome<int> Storage::loginFailures(const QString &userName)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT failures FROM login_failures WHERE user_name = ?"), {userName});
    if (!query)
        return ServiceError::Storage;
    return query->next() ? query->value(0).toInt() : 0;
}

Outcome<Done> Storage::recordLoginFailure(const QString &userName)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    if (!runSql(*db,
                QStringLiteral("INSERT INTO login_failures (user_name, failures, last_failure_at) VALUES (?, 1, ?)"
                               " ON CONFLICT (user_name) DO UPDATE"
                               " SET failures = login_failures.failures + 1,"
                               " last_failure_at = excluded.last_failure_at"),
                {userName, now()}))
        return ServiceError::Storage;
    return Done();
}

Outcome<Done> Storage::clearLoginFailures(const QString &userName)
{
    const auto db = connection();
    if (!db || !runSql(*db, QStringLiteral("DELETE FROM login_failures WHERE user_name = ?"), {userName}))
        return ServiceError::Storage;
    return Done();
}

Outcome<Done> Storage::addSession(const QByteArray &tokenHash, int userId)
{
    const auto db = connection();
    if (!db
        || !runSql(*db, QStringLiteral("INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?, ?, ?)"),
                   {asText(tokenHash), userId, now()}))
        return ServiceError::Storage;
    return Done();
}

Outcome<std::optional<int>> Storage::sessionUser(const QByteArray &tokenHash)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT user_id FROM sessions WHERE token_hash = ?"), {asText(tokenHash)});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<int>();
    return std::optional<int>(query->value(0).toInt());
}

Outcome<Done> Storage::storeContent(const ContentPack &pack)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    Transaction transaction(*db);
    if (!transaction.begun() || !storePages(*db, pack.pages) || !storePictures(*db, pack.pictures)
        || !storeQuestionContent(*db, pack) || !transaction.commit())
        return ServiceError::Storage;
    return Done();
}

Outcome<QStringList> Storage::pictureNames()
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT picture_name FROM pictures ORDER BY picture_name"));
    if (!query)
        return ServiceError::Storage;
    QStringList names;
    while (query->next())
        names << query->value(0).toString();
    return names;
}

Outcome<std::optional<StoredPicture>> Storage::picture(const QString &name)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT media_type, bytes FROM pictures WHERE picture_name = ?"), {name});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<StoredPicture>();
    return std::optional<StoredPicture>(StoredPicture{query->value(0).toString(), query->value(1).toByteArray()});
}

Outcome<std::optional<QString>> Storage::page(const QString &itemId)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT html FROM pages WHERE item_id = ?"), {itemId});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<QString>();
    return std::optional<QString>(query->value(0).toString());
}

Outcome<std::optional<QuestionAllowance>> Storage::questionAllowance(int userId)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT owned, used FROM allowances WHERE user_id = ?"), {userId});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<QuestionAllowance>();
    return std::optional<QuestionAllowance>(QuestionAllowance{query->value(0).toInt(), query->value(1).toInt()});
}

Outcome<Done> Storage::setOwnedQuestions(int userId, int owned)
{
    const auto db = connection();
    if (!db
        || !runSql(*db,
                   QStringLiteral("INSERT INTO allowances (user_id, owned, used) VALUES (?, ?, 0)"
                                  " ON CONFLICT (user_id) DO UPDATE SET owned = excluded.owned"),
                   {userId, owned}))
        return ServiceError::Storage;
    return Done();
}

Outcome<Done> Storage::addUsedQuestions(int userId, int count)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("UPDATE allowances SET used = used + ? WHERE user_id = ?"), {count, userId});
    if (!query)
        return ServiceError::Storage;
    if (query->numRowsAffected() == 0)
        return ServiceError::NotFound;
    return Done();
}

Outcome<qint64> Storage::queueMail(const OutgoingMail &mail)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    const QString created = timeText(QDateTime::currentDateTimeUtc());
    auto query = runSql(*db,
                        QStringLiteral("INSERT INTO outbox (user_id, from_address, friend_name, to_address,"
                                       " created_at, next_attempt_at, attempts) VALUES (?, ?, ?, ?, ?, ?, 0)"
                                       " RETURNING id"),
                        {mail.userId, mail.fromAddress, mail.friendName, mail.toAddress, created, created});
    if (!query || !query->next())
        return ServiceError::Storage;
    return query->value(0).toLongLong();
}

Outcome<int> Storage::mailsQueuedSince(int userId, const QDateTime &since)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT COUNT(*) FROM outbox WHERE user_id = ? AND created_at >= ?"),
                        {userId, timeText(since)});
    if (!query || !query->next())
        return ServiceError::Storage;
    return query->value(0).toInt();
}

Outcome<std::vector<QueuedMail>> Storage::dueMails(const QDateTime &now, int limit)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db,
                        QStringLiteral("SELECT %1 FROM outbox WHERE sent_at IS NULL AND gave_up_at IS NULL"
                                       " AND next_attempt_at <= ? ORDER BY id LIMIT ?")
                            .arg(queuedMailColumns),
                        {timeText(now), limit});
    if (!query)
        return ServiceError::Storage;
    return readQueuedMails(*query);
}

Outcome<std::vector<QueuedMail>> Storage::unsentMails()
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(
        *db, QStringLiteral("SELECT %1 FROM outbox WHERE sent_at IS NULL ORDER BY id").arg(queuedMailColumns));
    if (!query)
        return ServiceError::Storage;
    return readQueuedMails(*query);
}

Outcome<Done> Storage::markMailSent(qint64 id)
{
    const auto db = connection();
    if (!db
        || !runSql(*db, QStringLiteral("UPDATE outbox SET sent_at = ?, attempts = attempts + 1 WHERE id = ?"),
                   {timeText(QDateTime::currentDateTimeUtc()), id}))
        return ServiceError::Storage;
    return Done();
}

Outcome<Done> Storage::recordMailFailure(qint64 id, const QString &error, std::optional<QDateTime> nextAttempt)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    const QString now = timeText(QDateTime::currentDateTimeUtc());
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

Outcome<qint64> Storage::addFeedback(const FeedbackEntry &entry)
{
    const auto db = connection();
    if (!db)
        return ServiceError::Storage;
    const QVariant rating = entry.rating ? QVariant(*entry.rating) : QVariant(QMetaType::fromType<int>());
    auto query = runSql(*db,
                        QStringLiteral("INSERT INTO feedback (user_id, topic, message, rating, created_at)"
                                       " VALUES (?, ?, ?, ?, ?) RETURNING id"),
                        {entry.userId, entry.topic, entry.message, rating, now()});
    if (!query || !query->next())
        return ServiceError::Storage;
    return query->value(0).toLongLong();
}
