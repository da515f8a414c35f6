/*
 * Opens the storage and hands out one store per area. open creates the SQLite folder, builds the
 * Storage, gets a connection, migrates the schema and then gives stored user names their keys. Any
 * failure returns a null storage with an error text, and the unique_ptr destroys what was built.
 * Each accessor builds a fresh store over the one Database. The sessions and questions stores also
 * receive state held in Storage, so their caches and sweep time are shared by every handle.
 */
#include "storage/storage.h"

#include "storage/accounts_store.h"
#include "storage/allowances_store.h"
#include "storage/answers_store.h"
#include "storage/cards_store.h"
#include "storage/content_store.h"
#include "storage/feedback_store.h"
#include "storage/games_store.h"
#include "storage/outbox_store.h"
#include "storage/owned_tests_store.h"
#include "storage/questions_store.h"
#include "storage/review_store.h"
#include "storage/schema.h"
#include "storage/sessions_store.h"

#include <QDir>
#include <QFileInfo>

Storage::Storage(const StorageUrl &url)
    : m_database(url)
{
}

Storage::Opening Storage::open(const StorageUrl &url)
{
    if (url.kind == StorageUrl::Kind::Sqlite) {
        const QFileInfo file(url.location);
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(file.absolutePath()))
            return {nullptr, QStringLiteral("cannot create the folder %1").arg(file.absolutePath())};
    }

    // The constructor is private, so open uses new inside a unique_ptr.
    std::unique_ptr<Storage> storage(new Storage(url));
    const std::optional<QSqlDatabase> db = storage->m_database.connection();
    if (!db)
        return {nullptr, QStringLiteral("cannot open the database %1").arg(url.shown())};
    if (const auto error = migrateSchema(*db, url.kind))
        return {nullptr, *error};
    // Runs only after a migration without error.
    if (!storage->accounts().keyOldNames().ok())
        return {nullptr, QStringLiteral("cannot give the stored user names their keys")};
    return {std::move(storage), QString()};
}

AccountsStore Storage::accounts()
{
    return AccountsStore(m_database);
}

SessionsStore Storage::sessions()
{
    // Every handle gets the same m_sessions, so the last sweep time and the cache are common to
    // all of them.
    return SessionsStore(m_database, m_sessions);
}

ContentStore Storage::content()
{
    return ContentStore(m_database);
}

QuestionsStore Storage::questions()
{
    return QuestionsStore(m_database, m_questionCache, m_candidateCache);
}

AllowancesStore Storage::allowances()
{
    return AllowancesStore(m_database);
}

OutboxStore Storage::outbox()
{
    return OutboxStore(m_database);
}

FeedbackStore Storage::feedback()
{
    return FeedbackStore(m_database);
}

OwnedTestsStore Storage::ownedTests()
{
    return OwnedTestsStore(m_database);
}

AnswersStore Storage::answers()
{
    return AnswersStore(m_database);
}

ReviewStore Storage::review()
{
    return ReviewStore(m_database);
}

CardsStore Storage::cards()
{
    return CardsStore(m_database);
}

GamesStore Storage::games()
{
    return GamesStore(m_database);
}
