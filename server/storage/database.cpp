// Database's connections: one per thread and Database, opened on first use,
// set up for SQLite or PostgreSQL, and opened again when the server has
// ended one. The write groups, the checkpoints, the log sync, transactions
// and statements have files of their own beside this one.

#include "storage/database.h"

#include <QAtomicInteger>
#include <QFile>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>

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

// One of this thread's connections, with what settle() knows of it.
struct ThreadConnection {
    QSqlDatabase db;
    sqlite3 *sqlite = nullptr;
    sqlite3_int64 changesSeen = 0;
    // The outermost statement scope in which a PostgreSQL connection was
    // last found still open; 0 for none.
    quint64 aliveInScope = 0;
};

namespace {

// This thread's open connections, by the serial of their Database: found
// here, a request's connection costs no lookup in Qt's registry of
// connections, which takes a lock shared by every thread.
thread_local std::unordered_map<quint64, ThreadConnection> threadConnections;

} // namespace

Database::Database(StorageUrl url)
    : m_url(std::move(url))
    , m_serial(nextDatabaseSerial.fetchAndAddRelaxed(1))
    , m_namePrefix(QStringLiteral("orax-%1-").arg(m_serial))
{
    if (m_url.kind == StorageUrl::Kind::Sqlite) {
        configureSqliteLibrary();
        m_logSync.emplace(m_url.location + QStringLiteral("-wal"));
        startCheckpoints();
    }
    startWriters();
}

Database::~Database()
{
    stopWriters();
    stopCheckpoints();
    // Worker threads have ended by now, and their kept statements and
    // connections with them; this thread's go before the registrations,
    // whose removal closes the files.
    threadConnections.erase(m_serial);
    const QMutexLocker locker(&m_namesLock);
    for (const QString &name : std::as_const(m_names)) {
        forgetKeptStatements(name);
        QSqlDatabase::removeDatabase(name);
    }
}

std::optional<QSqlDatabase> Database::connection()
{
    const ThreadConnection *mine = threadConnection();
    return mine ? std::optional<QSqlDatabase>(mine->db) : std::nullopt;
}

ThreadConnection *Database::threadConnection()
{
    const auto cached = threadConnections.find(m_serial);
    if (cached != threadConnections.end() && cached->second.db.isOpen()) {
        // Looked at once a request (outside every scope, at each use): a
        // connection lost within one fails that request only.
        ThreadConnection &found = cached->second;
        const quint64 scope = outermostStatementScope();
        if (found.sqlite || (scope != 0 && found.aliveInScope == scope))
            return &found;
        if (!postgresConnectionLost(found.db)) {
            found.aliveInScope = scope;
            return &found;
        }
        // Opened again below, as a new registration: removing the old one
        // deletes its driver, and with it what the statements kept on it
        // would otherwise try to free on a session that has gone.
        const QString lost = found.db.connectionName();
        qWarning("orax-service: the database ended a connection; opening it again");
        threadConnections.erase(cached);
        QSqlDatabase::removeDatabase(lost);
        forgetKeptStatements(lost);
    }
    const QString name = m_namePrefix + QString::number(threadSerial());
    QSqlDatabase db;
    if (QSqlDatabase::contains(name)) {
        db = QSqlDatabase::database(name, false);
    } else {
        const QMutexLocker locker(&m_namesLock);
        if (!m_names.contains(name))
            m_names << name;
    }
    if (!db.isOpen())
        db = openConnection(name);
    if (!db.isOpen())
        return nullptr;
    ThreadConnection &mine = threadConnections[m_serial];
    mine = ThreadConnection{db, sqliteHandle(db), 0};
    return &mine;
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
        forgetPipelinedStatements(name);
        if (!runSql(db, QStringLiteral("SET client_min_messages = warning")) || !runSql(db, studentLocksPrepared()))
            db.close();
        return db;
    }
    // The file holds password hashes and session hashes, so a new one is
    // created for its owner alone; SQLite gives the -wal and -shm files it
    // creates later the database file's mode. An existing file keeps the
    // mode its operator chose.
    const int created = ::open(QFile::encodeName(m_url.location).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                               S_IRUSR | S_IWUSR);
    if (created >= 0)
        ::close(created);
    db.setDatabaseName(m_url.location);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        logSqlError("cannot open the database", db.lastError());
        return db;
    }
    // Readers then never wait for the writer, which matters with many workers.
    // A commit is written to the log but not synced (settle() syncs for many
    // commits at once): an answer acknowledged with "QUESOK" must outlive a
    // crash or a power cut, and is acknowledged only once settled.
    if (!runSql(db, QStringLiteral("PRAGMA journal_mode=WAL")) || !runSql(db, QStringLiteral("PRAGMA synchronous=NORMAL"))
        || !runSql(db, QStringLiteral("PRAGMA foreign_keys=ON"))
        || !setAutoCheckpoint(db))
        db.close();
    return db;
}

bool Database::settle()
{
    if (!m_logSync)
        return true;
    ThreadConnection *const mine = threadConnection();
    if (!mine || !mine->sqlite)
        return false;
    // Changes counted per connection: unchanged since the last look means
    // this thread has nothing of its own waiting for the disk.
    const sqlite3_int64 changes = sqlite3_total_changes64(mine->sqlite);
    if (changes == mine->changesSeen)
        return true;
    mine->changesSeen = changes;
    return m_logSync->waitDurable();
}

bool onPostgres(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}
