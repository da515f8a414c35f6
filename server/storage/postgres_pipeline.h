#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

// A statement and the values bound to its ? placeholders, in order.
struct Statement {
    QString sql;
    QVariantList values;
};

// The rows a statement returned, each as its columns' values.
using Rows = std::vector<QVariantList>;

// SQL with ? placeholders numbered $1, $2, ... as PostgreSQL names them;
// a ? inside a quoted literal or name is left alone.
QString numberedPlaceholders(const QString &sql);

// Sends the statements to the PostgreSQL server of a Qt connection in one
// pipeline: the server gets them all at once and answers them in order, so
// they cost one round trip instead of one each. Each SQL text is prepared
// once per connection. Returns each statement's rows, or none for one that
// failed or came after a failure (the server skips everything up to the end
// of the pipeline then, and a transaction it was in is aborted); none at
// all when the pipeline could not be run. The connection must have no
// query of Qt's still reading.
std::optional<std::vector<std::optional<Rows>>> runPipelined(const QSqlDatabase &db,
                                                             const std::vector<const Statement *> &statements);

// Forgets what runPipelined prepared on a connection of this thread, for
// when it is opened anew.
void forgetPipelinedStatements(const QString &connectionName);

// True when the server has ended a PostgreSQL connection (it restarted, or
// an operator ended the session): Qt still counts it as open, but every
// statement on it would fail. False for a connection that is not
// PostgreSQL's.
bool postgresConnectionLost(const QSqlDatabase &db);
