#include "storage/database.h"

#include <QAtomicInteger>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr int busyTimeoutMs = 10000;

QAtomicInteger<quint64> nextDatabaseSerial;
QAtomicInteger<quint64> nextThreadSerial;

// A number per thread that is never reused, unlike native thread ids, so a new
// thread never picks up the connection of a thread that has ended.
quint64 threadSerial()
{
    thread_local const quint64 serial = nextThreadSerial.fetchAndAddRelaxed(1);
    return serial;
}

void logSqlError(const char *what, const QSqlError &error)
{
    qWarning("orax-service: %s: %s", what, qPrintable(error.text()));
}

// Every write transaction on PostgreSQL first takes this one lock, so writes
// follow one another as they do on SQLite: the stores read, decide and write
// inside a transaction and rely on no other writer coming in between.
constexpr int writeLockKey = 0x0A7A;

} // namespace

void configurePostgres(QSqlDatabase &db, const QString &location)
{
    const QUrl url(location);
    db.setHostName(url.host());
    if (url.port() > 0)
        db.setPort(url.port());
    db.setUserName(url.userName(QUrl::FullyDecoded));
    db.setPassword(url.password(QUrl::FullyDecoded));
    db.setDatabaseName(url.path(QUrl::FullyDecoded).mid(1));
    QStringList options;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host"))
            db.setHostName(value);
        else
            options << key + QLatin1Char('=') + value;
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

namespace {

// Before the library's first use: each connection is used by one thread only
// (connection() hands one to each), so SQLite's own per-connection locks
// are not needed, nor the memory statistics whose global lock every worker
// thread otherwise meets on each allocation. When the library is already in
// use (a test opened a database first), it keeps its defaults.
void configureSqliteLibrary()
{
    static std::once_flag configured;
    std::call_once(configured, [] {
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

} // namespace

Database::Database(StorageUrl url)
    : m_url(std::move(url))
    , m_namePrefix(QStringLiteral("orax-%1-").arg(nextDatabaseSerial.fetchAndAddRelaxed(1)))
{
    if (m_url.kind == StorageUrl::Kind::Sqlite)
        configureSqliteLibrary();
}

Database::~Database()
{
    // Worker threads have ended by now; dropping the registrations closes the files.
    const QMutexLocker locker(&m_namesLock);
    for (const QString &name : std::as_const(m_names))
        QSqlDatabase::removeDatabase(name);
}

std::optional<QSqlDatabase> Database::connection()
{
    const QString name = m_namePrefix + QString::number(threadSerial());
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    } else {
        const QMutexLocker locker(&m_namesLock);
        m_names << name;
    }
    QSqlDatabase db = openConnection(name);
    if (!db.isOpen())
        return std::nullopt;
    return db;
}

QSqlDatabase Database::openConnection(const QString &name)
{
    const bool postgres = m_url.kind == StorageUrl::Kind::Postgres;
    QSqlDatabase db = QSqlDatabase::contains(name)
        ? QSqlDatabase::database(name, false)
        : QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    if (postgres) {
        configurePostgres(db, m_url.location);
        if (!db.open()) {
            logSqlError("cannot open the database", db.lastError());
            return db;
        }
        // The server's notices ("already exists, skipping") are not the
        // operator's business; warnings and errors still reach the log.
        if (!runSql(db, QStringLiteral("SET client_min_messages = warning")))
            db.close();
        return db;
    }
    db.setDatabaseName(m_url.location);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        logSqlError("cannot open the database", db.lastError());
        return db;
    }
    // Readers then never wait for the writer, which matters with many workers.
    // Every commit reaches the disk before it returns: an answer acknowledged
    // with "QUESOK" must outlive a crash or a power cut.
    if (!runSql(db, QStringLiteral("PRAGMA journal_mode=WAL")) || !runSql(db, QStringLiteral("PRAGMA synchronous=FULL"))
        || !runSql(db, QStringLiteral("PRAGMA foreign_keys=ON")))
        db.close();
    return db;
}

std::optional<QSqlQuery> runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // PostgreSQL prepares only queries and data changes, not schema changes
    // or transaction control, so a statement without values runs as it is.
    if (values.isEmpty()) {
        if (!query.exec(sql)) {
            qWarning("orax-service: \"%s\" failed: %s", qPrintable(sql), qPrintable(query.lastError().text()));
            return std::nullopt;
        }
        return query;
    }
    if (!query.prepare(sql)) {
        qWarning("orax-service: cannot prepare \"%s\": %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return std::nullopt;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning("orax-service: \"%s\" failed: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return std::nullopt;
    }
    return query;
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

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    if (m_db.driverName() == QLatin1String("QSQLITE")) {
        m_writer = std::unique_lock<std::mutex>(writerLock(m_db.databaseName()));
        m_begun = runSql(m_db, QStringLiteral("BEGIN IMMEDIATE")).has_value();
        return;
    }
    m_begun = runSql(m_db, QStringLiteral("BEGIN")).has_value();
    if (m_begun && !runSql(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {writeLockKey})) {
        runSql(m_db, QStringLiteral("ROLLBACK"));
        m_begun = false;
    }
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
