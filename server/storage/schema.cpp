#include "storage/schema.h"

#include "storage/database.h"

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
             // No longer written: failed sign-ins are counted in memory
             // (SignInSlowing). Kept so that existing databases and new
             // ones have the same schema.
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
        {2,
         {
             // How many question-bank questions an account owns and has used.
             // Accounts that exist already get the default allowance.
             "CREATE TABLE allowances ("
             " user_id INTEGER PRIMARY KEY REFERENCES users (id),"
             " owned INTEGER NOT NULL,"
             " used INTEGER NOT NULL DEFAULT 0)",
             "INSERT INTO allowances (user_id, owned, used) SELECT id, 100, 0 FROM users",
             // Tell-a-friend mail waits here until the sender delivers it; without a
             // relay it simply stays. Times are UTC ISO text with milliseconds, so
             // they compare as text.
             "CREATE TABLE outbox ("
             " id %AUTOID%,"
             " user_id INTEGER NOT NULL REFERENCES users (id),"
             " from_address TEXT NOT NULL,"
             " friend_name TEXT NOT NULL,"
             " to_address TEXT NOT NULL,"
             " created_at TEXT NOT NULL,"
             " next_attempt_at TEXT NOT NULL,"
             " attempts INTEGER NOT NULL DEFAULT 0,"
             " last_error TEXT,"
             " sent_at TEXT,"
             " gave_up_at TEXT)",
             "CREATE INDEX outbox_pending ON outbox (sent_at, gave_up_at, next_attempt_at)",
             "CREATE TABLE feedback ("
             " id %AUTOID%,"
             " user_id INTEGER NOT NULL REFERENCES users (id),"
             " topic TEXT NOT NULL,"
             " message TEXT NOT NULL,"
             " rating INTEGER CHECK (rating BETWEEN 1 AND 5),"
             " created_at TEXT NOT NULL)",
         }},
        {3,
         {
             // Questions, reading passages and tests come from the content pack and
             // are replaced by every load. A passage id of 0 means "not in a set".
             "CREATE TABLE passages ("
             " passage_id INTEGER PRIMARY KEY,"
             " body TEXT NOT NULL)",
             "CREATE TABLE questions ("
             " question_id INTEGER PRIMARY KEY CHECK (question_id BETWEEN 1 AND 32767),"
             " section TEXT NOT NULL,"
             " question_type TEXT NOT NULL,"
             " subject TEXT NOT NULL,"
             " level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 5),"
             " body TEXT NOT NULL,"
             " choice_count INTEGER NOT NULL,"
             " choice1 TEXT NOT NULL, choice2 TEXT NOT NULL, choice3 TEXT NOT NULL,"
             " choice4 TEXT NOT NULL, choice5 TEXT NOT NULL,"
             " correct_choice INTEGER NOT NULL,"
             " explanation TEXT NOT NULL,"
             " passage_id INTEGER NOT NULL DEFAULT 0,"
             " passage_position INTEGER NOT NULL DEFAULT 0)",
             "CREATE INDEX questions_by_subject ON questions (subject, level)",
             "CREATE TABLE tests ("
             " test_id INTEGER PRIMARY KEY,"
             " test_name TEXT NOT NULL UNIQUE,"
             " type_code TEXT NOT NULL,"
             " question_list TEXT NOT NULL)",
             // Every answer a student confirmed. The question id has no reference to
             // questions on purpose: a question dropped from the pack keeps its history.
             "CREATE TABLE answers ("
             " id %AUTOID%,"
             " user_id INTEGER NOT NULL REFERENCES users (id),"
             " question_id INTEGER NOT NULL,"
             " test_id TEXT NOT NULL,"
             " databank TEXT NOT NULL DEFAULT '',"
             " answer_seconds INTEGER,"
             " correct_answer TEXT NOT NULL DEFAULT '',"
             " verdict TEXT NOT NULL DEFAULT '',"
             " answer_chosen TEXT NOT NULL DEFAULT '',"
             " change_code TEXT NOT NULL DEFAULT '',"
             " answered_at TEXT NOT NULL)",
             "CREATE INDEX answers_by_user ON answers (user_id, question_id)",
         }},
        {4,
         {
             // The tests each account owns, and when it began answering one (NULL
             // while still to take). The test id has no reference to tests, as for
             // answers: a test dropped from the pack keeps its owners and answers.
             "CREATE TABLE owned_tests ("
             " user_id INTEGER NOT NULL REFERENCES users (id),"
             " test_id INTEGER NOT NULL,"
             " taken_at TEXT,"
             " PRIMARY KEY (user_id, test_id))",
         }},
        {5,
         {
             // An essay arrives in pieces: how many make up answer_chosen, and the
             // last one as it was received, so that a piece sent again after a lost
             // reply is recognised instead of being appended twice.
             "ALTER TABLE answers ADD COLUMN pieces INTEGER NOT NULL DEFAULT 1",
             "ALTER TABLE answers ADD COLUMN last_piece TEXT NOT NULL DEFAULT ''",
             // One answer per question of a test ("0": of the question bank).
             "CREATE UNIQUE INDEX answers_once ON answers (user_id, test_id, question_id)",
         }},
        {6,
         {
             // Memory cards come from the content pack and are replaced by every
             // load; a card is named by its question face's picture.
             "CREATE TABLE cards ("
             " question_face TEXT PRIMARY KEY,"
             " category TEXT NOT NULL,"
             " card_number INTEGER NOT NULL)",
             "CREATE INDEX cards_by_category ON cards (category, card_number)",
             // The cards each student collected, in the order collected. No
             // reference to cards, as for answers: a pack load must not take
             // a student's collection away.
             "CREATE TABLE my_cards ("
             " id %AUTOID%,"
             " user_id INTEGER NOT NULL REFERENCES users (id),"
             " question_face TEXT NOT NULL,"
             " collected_at TEXT NOT NULL,"
             " UNIQUE (user_id, question_face))",
         }},
        {7,
         {
             // The learning games of the content pack, replaced by every load.
             // A set's pictures are one text, the names joined by ":". IF NOT
             // EXISTS: a database rolled back to an earlier version by hand may
             // still hold these tables, which the next load fills again.
             "CREATE TABLE IF NOT EXISTS game_comparisons ("
             " number INTEGER PRIMARY KEY,"
             " left_picture TEXT NOT NULL,"
             " right_picture TEXT NOT NULL,"
             " info_picture TEXT NOT NULL,"
             " sign INTEGER NOT NULL CHECK (sign BETWEEN 1 AND 4),"
             " explanation TEXT NOT NULL)",
             "CREATE TABLE IF NOT EXISTS game_matchups ("
             " number INTEGER PRIMARY KEY,"
             " pictures TEXT NOT NULL)",
             "CREATE TABLE IF NOT EXISTS game_decks ("
             " number INTEGER PRIMARY KEY,"
             " pictures TEXT NOT NULL)",
         }},
        {8,
         {
             // Names are compared by a key that ignores case and Unicode spelling
             // (rules/user_names.h). SQL cannot compute it, so the service
             // fills it in for the accounts stored before (AccountsStore::keyOldNames).
             "ALTER TABLE users ADD COLUMN name_key TEXT",
             "CREATE UNIQUE INDEX users_by_name_key ON users (name_key)",
         }},
        {9,
         {
             // Sessions end after a time unused and after a longest life; the
             // last use is written at most every few minutes. Sessions from
             // before count as used when they began.
             "ALTER TABLE sessions ADD COLUMN used_at TEXT NOT NULL DEFAULT ''",
             "UPDATE sessions SET used_at = created_at",
             "CREATE INDEX sessions_by_use ON sessions (used_at)",
             "CREATE INDEX sessions_by_start ON sessions (created_at)",
         }},
        {10,
         {
             // answers_once leads with the student too and serves every look
             // at a student's answers; a second index only cost each new
             // answer another page to write.
             "DROP INDEX IF EXISTS answers_by_user",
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
    const bool postgres = kind == StorageUrl::Kind::Postgres;
    sql.replace(QLatin1String("%BYTES%"), postgres ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    sql.replace(QLatin1String("%AUTOID%"), postgres ? QLatin1String("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                                    : QLatin1String("INTEGER PRIMARY KEY"));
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
