#include "storage/content_store.h"

#include "content/content_pack.h"
#include "storage/cards_store.h"
#include "storage/database.h"
#include "storage/games_store.h"
#include "storage/questions_store.h"

#include <QSet>
#include <QSqlQuery>

namespace {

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

} // namespace

Outcome<Done> ContentStore::replaceWith(const ContentPack &pack)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    Transaction transaction(*db);
    if (!transaction.begun() || !storePages(*db, pack.pages) || !storePictures(*db, pack.pictures)
        || !QuestionsStore::storePackQuestions(*db, pack) || !CardsStore::storePackCards(*db, pack.cards)
        || !GamesStore::storePackGames(*db, pack) || !transaction.commit())
        return ServiceError::Storage;
    return Done();
}

Outcome<QStringList> ContentStore::pictureNames()
{
    const auto db = m_database.connection();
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

Outcome<std::optional<StoredPicture>> ContentStore::picture(const QString &name)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT media_type, bytes FROM pictures WHERE picture_name = ?"), {name});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<StoredPicture>();
    return std::optional<StoredPicture>(StoredPicture{query->value(0).toString(), query->value(1).toByteArray()});
}

Outcome<std::optional<QString>> ContentStore::page(const QString &itemId)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT html FROM pages WHERE item_id = ?"), {itemId});
    if (!query)
        return ServiceError::Storage;
    if (!query->next())
        return std::optional<QString>();
    return std::optional<QString>(query->value(0).toString());
}
