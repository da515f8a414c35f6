// Transaction: beginning a write transaction with its locks, and committing
// or rolling it back. SQLite writers in this process queue on a lock per
// file; PostgreSQL writers take advisory locks (the whole write lock, or a
// share of it and one lock per student) in the BEGIN's own round trip.

#include "storage/transaction.h"

#include "storage/statements.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Every write transaction on PostgreSQL first takes this one lock, so writes
// follow one another as they do on SQLite: the stores read, decide and write
// inside a transaction and rely on no other writer coming in between.
constexpr int writeLockKey = 0x0A7A;

// Takes the shared write lock, then the locks of the students in the list
// (the third value), in the order of the list: the shared one first (the
// NULL at the head of the list), so a transaction holding a student's lock
// never waits behind one that wants the whole write lock. The first two
// values are writeLockKey.
const QString studentLocksSql = QStringLiteral(
    "SELECT COUNT(CASE WHEN s IS NULL THEN CAST(pg_advisory_xact_lock_shared(CAST(? AS integer)) AS text)"
    " ELSE CAST(pg_advisory_xact_lock(CAST(? AS integer), s) AS text) END)"
    " FROM (SELECT unnest(CAST(? AS integer[])) AS s ORDER BY s NULLS FIRST) AS ordered");

// The list of students for the lock statement, shared lock first.
QString lockList(std::vector<int> students)
{
    std::sort(students.begin(), students.end());
    students.erase(std::unique(students.begin(), students.end()), students.end());
    QStringList list{QStringLiteral("NULL")};
    for (const int student : students)
        list << QString::number(student);
    return QLatin1Char('{') + list.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

QString studentLocksPrepared()
{
    return QStringLiteral("PREPARE orax_student_locks (integer, integer, integer[]) AS ")
        + numberedPlaceholders(studentLocksSql);
}

// Every transaction here writes. SQLite's plain BEGIN starts a reader that is
// upgraded at its first write, and in WAL mode an upgrade that meets another
// writer fails at once with SQLITE_BUSY, which the busy time-out does not
// cover. BEGIN IMMEDIATE takes the write lock up front and waits for it.
namespace {

// One lock per database file, shared by the file's connections in this process.
std::mutex &writerLock(const QString &file)
{
    static std::mutex registryLock;
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    const std::lock_guard<std::mutex> guard(registryLock);
    std::unique_ptr<std::mutex> &lock = locks[file];
    if (!lock)
        lock = std::make_unique<std::mutex>();
    return *lock;
}

} // namespace

bool Transaction::beginOnSqlite()
{
    finishKeptStatements(m_db.connectionName());
    if (m_db.driverName() != QLatin1String("QSQLITE"))
        return false;
    m_writer = std::unique_lock<std::mutex>(writerLock(m_db.databaseName()));
    m_begun = runSql(m_db, QStringLiteral("BEGIN IMMEDIATE")).has_value();
    return true;
}

namespace {

// BEGIN and the statement that takes the locks go to PostgreSQL in one
// message, as every message is a round trip; the server answers each, and
// both answers must be good. Only numbers of our own are in the text.
bool beginLocked(const QSqlDatabase &db, const QString &locks)
{
    const QString sql = QStringLiteral("BEGIN; ") + locks;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(sql) && query.nextResult()) {
        query.finish();
        return true;
    }
    // Without the text, which names students, as runSql logs no values.
    qWarning("orax-service: cannot begin a write transaction: %s", qPrintable(query.lastError().text()));
    query.finish();
    runSql(db, QStringLiteral("ROLLBACK"));
    return false;
}

} // namespace

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    if (beginOnSqlite())
        return;
    m_begun = beginLocked(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(writeLockKey));
}

Transaction::Transaction(QSqlDatabase db, std::vector<int> students)
    : m_db(std::move(db))
{
    if (beginOnSqlite())
        return;
    m_begun = beginLocked(m_db, QStringLiteral("EXECUTE orax_student_locks(%1, %1, '%2')")
                                    .arg(writeLockKey)
                                    .arg(lockList(std::move(students))));
}

Transaction::Transaction(QSqlDatabase db, std::vector<int> students, const std::vector<const Statement *> &along)
    : m_db(std::move(db))
{
    if (beginOnSqlite())
        return;
    const Statement begin{QStringLiteral("BEGIN"), {}};
    const Statement locks{studentLocksSql, {writeLockKey, writeLockKey, lockList(std::move(students))}};
    std::vector<const Statement *> statements{&begin, &locks};
    statements.insert(statements.end(), along.begin(), along.end());
    std::optional<std::vector<std::optional<Rows>>> results = runPipelined(m_db, statements);
    m_begun = results && results->at(0) && results->at(1);
    if (!m_begun) {
        // Whatever the server began is undone; without one, it only warns.
        runSql(m_db, QStringLiteral("ROLLBACK"));
        return;
    }
    m_sentAlong.assign(std::make_move_iterator(results->begin() + 2), std::make_move_iterator(results->end()));
}

Transaction::~Transaction()
{
    if (m_begun && !m_done)
        runSql(m_db, QStringLiteral("ROLLBACK"));
}

bool Transaction::commit()
{
    if (!m_begun || m_done)
        return false;
    m_done = runSql(m_db, QStringLiteral("COMMIT")).has_value();
    if (m_done && m_writer.owns_lock())
        m_writer.unlock();
    return m_done;
}
