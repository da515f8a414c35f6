// runSql and the statements a thread keeps: which SQL is prepared once per
// connection, and when kept statements are finished so that none goes on
// holding a read. The bookkeeping is this thread's alone (thread_local), as
// every connection is.

#include "storage/statements.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

#include <map>

namespace {

struct KeptStatement {
    QSqlQuery query;
    bool prepared = false;
    int scope = 0; // the scope that last ran it; 0 when finished and free
};

// The statements this thread keeps, by connection name and then by SQL.
struct KeptStatements {
    int openScopes = 0;
    // Counts the outermost scopes opened (a request's, as a rule).
    quint64 outermostScopes = 0;
    std::map<QString, std::map<QString, KeptStatement>> byConnection;

    // Finishes every statement kept on the connection (see finishKeptStatements).
    void finishAll(const QString &connection)
    {
        const auto kept = byConnection.find(connection);
        if (kept == byConnection.end())
            return;
        for (auto &[sql, statement] : kept->second)
            if (statement.scope > 0) {
                statement.query.finish();
                statement.scope = 0;
            }
    }

    // Finishes the statements run in scope `from` or deeper.
    void finish(int from)
    {
        for (auto &[connection, statements] : byConnection)
            for (auto &[sql, kept] : statements)
                if (kept.scope >= from) {
                    kept.query.finish();
                    kept.scope = 0;
                }
    }
};

thread_local KeptStatements keptStatements;

} // namespace

void finishKeptStatements(const QString &connectionName)
{
    keptStatements.finishAll(connectionName);
}

void forgetKeptStatements(const QString &connectionName)
{
    keptStatements.byConnection.erase(connectionName);
}

quint64 outermostStatementScope()
{
    return keptStatements.openScopes > 0 ? keptStatements.outermostScopes : 0;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

namespace {

bool execute(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        qWarning("orax-service: \"%s\" failed: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

std::optional<QSqlQuery> prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        qWarning("orax-service: cannot prepare \"%s\": %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return std::nullopt;
    }
    return query;
}

} // namespace

StatementScope::StatementScope()
{
    if (keptStatements.openScopes++ == 0)
        ++keptStatements.outermostScopes;
}

StatementScope::~StatementScope()
{
    keptStatements.finish(keptStatements.openScopes);
    --keptStatements.openScopes;
}

namespace {

// A statement that may write, on a SQLite connection outside a transaction
// (inside one, Transaction has finished the kept statements already).
bool writesOnItsOwn(const QSqlDatabase &db, const QString &sql)
{
    if (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        return false;
    sqlite3 *const sqlite = sqliteHandle(db);
    return sqlite && sqlite3_get_autocommit(sqlite) != 0;
}

} // namespace

std::optional<QSqlQuery> runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    if (keptStatements.openScopes > 0 && writesOnItsOwn(db, sql))
        keptStatements.finishAll(db.connectionName());
    // PostgreSQL prepares only queries and data changes, not schema changes
    // or transaction control, so a statement without values runs as it is.
    if (values.isEmpty()) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(sql)) {
            qWarning("orax-service: \"%s\" failed: %s", qPrintable(sql), qPrintable(query.lastError().text()));
            return std::nullopt;
        }
        return query;
    }
    const int scope = keptStatements.openScopes;
    if (scope > 0) {
        KeptStatement &kept = keptStatements.byConnection[db.connectionName()][sql];
        // A statement still in use (a nested run of the same SQL) is not
        // taken from under its reader; this run prepares one of its own.
        if (kept.scope == 0) {
            if (!kept.prepared) {
                std::optional<QSqlQuery> query = prepared(db, sql);
                if (!query)
                    return std::nullopt;
                kept.query = std::move(*query);
                kept.prepared = true;
            }
            kept.scope = scope;
            if (!execute(kept.query, sql, values))
                return std::nullopt;
            return kept.query;
        }
    }
    std::optional<QSqlQuery> query = prepared(db, sql);
    if (!query || !execute(*query, sql, values))
        return std::nullopt;
    return query;
}
