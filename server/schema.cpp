#include "schema.h"

#include "database.h"

#include <QDateTime>
#include <QSqlQuery>

#include <vector>

namespace {

struct Migration {
    int version;
    std::vector<const char *> statements;
};

// Append new migrations at the end; never edit one that has shipped.
// The SQL sticks to what SQLite and PostgreSQL both accept.
const std::vector<Migration> &migrations()
{
    static const std::vector<Migration> list = {
        {1,
         {
             // Ids stay within a 16-bit signed integer because the client holds them in one.
             "CREATE TABLE users ("
             " id INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 32767),"
             " user_name TEXT NOT NULL UNIQUE,"
             " password_hash TEXT NOT NULL,"
             " free_tag TEXT NOT NULL DEFAULT '0',"
             " created_at TEXT NOT NULL)",
             "CREATE TABLE sessions ("
             " token_hash TEXT PRIMARY KEY,"
             " user_id INTEGER NOT NULL REFERENCES users (id),"
             " created_at TEXT NOT NULL)",
             "CREATE TABLE login_failures ("
             " user_name TEXT PRIMARY KEY,"
             " failures INTEGER NOT NULL,"
             " last_failure_at TEXT NOT NULL)",
             "CREATE TABLE pages ("
             " item_id TEXT PRIMARY KEY,"
             " html TEXT NOT NULL)",
             "CREATE TABLE pictures ("
             " picture_name TEXT PRIMARY KEY,"
             " media_type TEXT NOT NULL,"
             " bytes %BYTES% NOT NULL)",
         }},
    };
    return list;
}

std::optional<int> currentVersion(const QSqlDatabase &db)
{
    auto query = runSql(db, QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"));
    if (!query || !query->next())
        return std::nullopt;
    return query->value(0).toInt();
}

// Column types are written as in SQLite; the few PostgreSQL spells differently
// are named with a placeholder.
QString inDialect(const char *statement, StorageUrl::Kind kind)
{
    QString sql = QString::fromLatin1(statement);
    sql.replace(QLatin1String("%BYTES%"), kind == StorageUrl::Kind::Postgres ? QLatin1String("BYTEA")
                                                                             : QLatin1String("BLOB"));
    return sql;
}

enum class MigrationResult { Applied, ClaimedElsewhere, Failed };

MigrationResult tryMigration(const QSqlDatabase &db, StorageUrl::Kind kind, const Migration &migration)
{
    Transaction transaction(db);
    if (!transaction.begun())
        return MigrationResult::Failed;
    // Claiming the version first takes the write lock, so two services starting
    // together on a new database do not both run the same migration.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (!runSql(db, QStringLiteral("INSERT INTO schema_version (version, applied_at) VALUES (?, ?)"),
                {migration.version, now}))
        return MigrationResult::ClaimedElsewhere;
    for (const char *statement : migration.statements) {
        if (!runSql(db, inDialect(statement, kind)))
            return MigrationResult::Failed;
    }
    return transaction.commit() ? MigrationResult::Applied : MigrationResult::Failed;
}

bool applyMigration(const QSqlDatabase &db, StorageUrl::Kind kind, const Migration &migration)
{
    switch (tryMigration(db, kind, migration)) {
    case MigrationResult::Applied:
        return true;
    case MigrationResult::ClaimedElsewhere:
        // Checked after the rollback: the other service's migration must have landed.
        return currentVersion(db).value_or(0) >= migration.version;
    case MigrationResult::Failed:
        return false;
    }
    return false;
}

} // namespace

int latestSchemaVersion()
{
    return migrations().back().version;
}

std::optional<QString> migrateSchema(const QSqlDatabase &db, StorageUrl::Kind kind)
{
    if (!runSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                                   " version INTEGER PRIMARY KEY,"
                                   " applied_at TEXT NOT NULL)")))
        return QStringLiteral("cannot create the schema_version table");
    const std::optional<int> version = currentVersion(db);
    if (!version)
        return QStringLiteral("cannot read the schema version");
    if (*version > latestSchemaVersion())
        return QStringLiteral("the database has schema version %1, newer than this service knows (%2)")
            .arg(*version)
            .arg(latestSchemaVersion());
    for (const Migration &migration : migrations()) {
        if (migration.version > *version && !applyMigration(db, kind, migration))
            return QStringLiteral("migration to schema version %1 failed").arg(migration.version);
    }
    return std::nullopt;
}
