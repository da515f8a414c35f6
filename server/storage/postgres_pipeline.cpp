#include "storage/postgres_pipeline.h"

#include <QSqlDriver>

#include <libpq-fe.h>
#include <poll.h>

#include <map>

namespace {

// The statements this thread has prepared, by connection name and then by
// SQL. Names are never reused on a connection, so one that may or may not
// exist on the server after a failure is simply left behind.
struct PipelinedStatements {
    std::map<QString, QByteArray> bySql;
    quint64 nextName = 0;
};
thread_local std::map<QString, PipelinedStatements> preparedByConnection;

PGconn *postgresConnection(const QSqlDatabase &db)
{
    // Qt names the type by the struct behind libpq's typedef.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// A value as libpq takes it: text, or a null pointer for SQL NULL.
struct ParameterTexts {
    explicit ParameterTexts(const QVariantList &values)
    {
        texts.reserve(size_t(values.size()));
        for (const QVariant &value : values)
            texts.push_back(value.isNull() ? QByteArray() : value.toString().toUtf8());
        for (size_t i = 0; i < texts.size(); ++i)
            pointers.push_back(values.at(qsizetype(i)).isNull() ? nullptr : texts[i].constData());
    }
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers;
};

Rows rowsOf(const PGresult *result)
{
    Rows rows;
    const int columns = PQnfields(result);
    for (int row = 0; row < PQntuples(result); ++row) {
        QVariantList values;
        for (int column = 0; column < columns; ++column)
            values << (PQgetisnull(result, row, column) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(result, row, column))));
        rows.push_back(std::move(values));
    }
    return rows;
}

// What the server owes an answer for, in the order it answers.
struct Expected {
    size_t statement;
    // A new statement's preparation, which answers before its run.
    QByteArray preparing;
};

} // namespace

QString numberedPlaceholders(const QString &sql)
{
    QString numbered;
    numbered.reserve(sql.size() + 16);
    int next = 1;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            numbered += QLatin1Char('$') + QString::number(next++);
            continue;
        }
        numbered += c;
    }
    return numbered;
}

std::optional<std::vector<std::optional<Rows>>> runPipelined(const QSqlDatabase &db,
                                                             const std::vector<const Statement *> &statements)
{
    PGconn *const connection = postgresConnection(db);
    if (!connection || PQenterPipelineMode(connection) != 1) {
        qWarning("orax-service: cannot send statements to the database together");
        return std::nullopt;
    }
    PipelinedStatements &prepared = preparedByConnection[db.connectionName()];
    // Named as they are sent; kept only once the server has prepared them.
    std::map<QString, QByteArray> preparing;
    std::vector<Expected> expected;
    bool sent = true;
    for (size_t i = 0; i < statements.size() && sent; ++i) {
        const Statement &statement = *statements[i];
        QByteArray name;
        if (const auto known = prepared.bySql.find(statement.sql); known != prepared.bySql.end()) {
            name = known->second;
        } else if (const auto fresh = preparing.find(statement.sql); fresh != preparing.end()) {
            name = fresh->second;
        } else {
            name = "orax_pipelined_" + QByteArray::number(prepared.nextName++);
            preparing.emplace(statement.sql, name);
            sent = PQsendPrepare(connection, name.constData(), numberedPlaceholders(statement.sql).toUtf8().constData(),
                                 0, nullptr)
                == 1;
            expected.push_back({i, name});
        }
        const ParameterTexts parameters(statement.values);
        sent = sent
            && PQsendQueryPrepared(connection, name.constData(), int(parameters.pointers.size()),
                                   parameters.pointers.data(), nullptr, nullptr, 0)
                == 1;
        expected.push_back({i, {}});
    }
    if (!sent)
        qWarning("orax-service: cannot send statements to the database: %s", PQerrorMessage(connection));
    // Even after a failed send the pipeline is closed and its answers read,
    // so the connection is left as Qt expects it.
    const bool synced = PQpipelineSync(connection) == 1;

    std::vector<std::optional<Rows>> results(statements.size());
    size_t answered = 0;
    bool ended = false;
    int emptyInARow = 0;
    Rows singleRows;
    while (synced && !ended) {
        PGresult *const result = PQgetResult(connection);
        if (!result) {
            // One empty answer ends each statement's; two in a row mean
            // nothing more is coming (the connection is lost).
            if (++emptyInARow > 1)
                break;
            continue;
        }
        emptyInARow = 0;
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            ended = true;
        } else if (status == PGRES_SINGLE_TUPLE && answered < expected.size()) {
            // Row by row: the single-row mode Qt set for its last query
            // can carry over to the first statement here.
            Rows row = rowsOf(result);
            singleRows.insert(singleRows.end(), row.begin(), row.end());
        } else if (answered < expected.size()) {
            const Expected &what = expected[answered++];
            const bool good = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
            if (status == PGRES_FATAL_ERROR)
                qWarning("orax-service: \"%s\" failed: %s", qPrintable(statements[what.statement]->sql),
                         PQresultErrorMessage(result));
            if (!what.preparing.isEmpty() && good) {
                prepared.bySql.emplace(statements[what.statement]->sql, what.preparing);
            } else if (what.preparing.isEmpty() && good) {
                Rows rows = rowsOf(result);
                rows.insert(rows.begin(), singleRows.begin(), singleRows.end());
                results[what.statement] = std::move(rows);
            }
            singleRows.clear();
        }
        PQclear(result);
    }
    // Left whenever libpq allows it, also when the answers stopped short:
    // in pipeline mode every call Qt makes would be refused.
    const bool left = PQexitPipelineMode(connection) == 1;
    if (!ended || !left) {
        qWarning("orax-service: the database did not answer the statements sent together: %s",
                 PQerrorMessage(connection));
        return std::nullopt;
    }
    if (!sent)
        return std::nullopt;
    return results;
}

void forgetPipelinedStatements(const QString &connectionName)
{
    preparedByConnection.erase(connectionName);
}

bool postgresConnectionLost(const QSqlDatabase &db)
{
    PGconn *const connection = postgresConnection(db);
    if (!connection)
        return false;
    if (PQstatus(connection) == CONNECTION_BAD)
        return true;
    // Reads what came, a few times over; libpq only keeps it for later, so
    // this is safe whatever the connection is doing. A server that is
    // shutting down sends a warning and then closes, and libpq notices the
    // close only on a read after the warning's. A notice, or the end of the
    // last statement's rows, leaves the connection as it was.
    pollfd socket{PQsocket(connection), POLLIN, 0};
    for (int read = 0; read < 4 && ::poll(&socket, 1, 0) > 0; ++read) {
        if (PQconsumeInput(connection) == 0 || PQstatus(connection) == CONNECTION_BAD)
            return true;
    }
    return false;
}
