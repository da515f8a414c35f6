#pragma once

// Running single statements: runSql, and the prepared statements a thread
// keeps within a StatementScope. The connection code and Transaction reach
// the kept statements only through the few calls at the end, as they must
// finish or forget them at the right moments.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

struct sqlite3;

// Prepares, binds every value as a parameter and runs one statement.
// Failures are logged with the statement but never with the values.
// Inside a StatementScope the prepared statement is kept for the next run of
// the same SQL on the same connection.
std::optional<QSqlQuery> runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// While one is open on a thread, the statements runSql prepares there are kept
// and prepared only once per connection; when it closes, the statements run
// within it are finished, so none goes on holding a read. A query must not be
// read on across the start of a write transaction, which finishes them all.
// Scopes nest: an inner one finishes only what ran inside it.
class StatementScope final {
public:
    StatementScope();
    ~StatementScope();
    StatementScope(const StatementScope &) = delete;
    StatementScope &operator=(const StatementScope &) = delete;
};

// Finishes every statement this thread keeps on the connection. One left
// unfinished (a lookup that read its one row) holds a read, and SQLite
// refuses a write on a read older than the last commit of another
// connection at once, without waiting: every write must begin without one.
void finishKeptStatements(const QString &connectionName);

// Forgets the statements this thread keeps on a connection that is being
// removed or opened anew.
void forgetKeptStatements(const QString &connectionName);

// A number for the outermost statement scope open on this thread (a
// request's, as a rule), never given to another; 0 outside every scope.
quint64 outermostStatementScope();

// The SQLite connection under a Qt one; null for another driver.
sqlite3 *sqliteHandle(const QSqlDatabase &db);
