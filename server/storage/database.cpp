#include "storage/database.h"

#include "storage/postgres_pipeline.h"

#include <QAtomicInteger>
#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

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

// Takes the shared write lock, then the locks of the students in the list
// (the third value), in the order of the list: the shared one first (the
// NULL at the head of the list), so a transaction holding a student's lock
// never waits behind one that wants the whole write lock. The first two
// values are writeLockKey.
const QString studentLocksSql = QStringLiteral(
    "SELECT COUNT(CASE WHEN s IS NULL THEN CAST(pg_advisory_xact_lock_shared(CAST(? AS integer)) AS text)"
    " ELSE CAST(pg_advisory_xact_lock(CAST(? AS integer), s) AS text) END)"
    " FROM (SELECT unnest(CAST(? AS integer[])) AS s ORDER BY s NULLS FIRST) AS ordered");

// The same, prepared once on each connection under a name of its own, so
// that a transaction can send it in one message with its BEGIN.
QString studentLocksPrepared()
{
    return QStringLiteral("PREPARE orax_student_locks (integer, integer, integer[]) AS ")
        + numberedPlaceholders(studentLocksSql);
}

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

// Writer threads on PostgreSQL (see Database::Database).
constexpr int postgresWriters = 4;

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

    // Finishes every statement kept on the connection. A kept statement left
    // unfinished (a lookup that read its one row) holds a read, and SQLite
    // refuses a write on a read older than the last commit of another
    // connection at once, without waiting: every write must begin without one.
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

// This thread's open connections, by the serial of their Database: found
// here, a request's connection costs no lookup in Qt's registry of
// connections, which takes a lock shared by every thread.
thread_local std::unordered_map<quint64, ThreadConnection> threadConnections;

// The SQLite connection under a Qt one; null for another driver.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

} // namespace

Database::Database(StorageUrl url)
    : m_url(std::move(url))
    , m_serial(nextDatabaseSerial.fetchAndAddRelaxed(1))
    , m_namePrefix(QStringLiteral("orax-%1-").arg(m_serial))
{
    if (m_url.kind == StorageUrl::Kind::Sqlite) {
        configureSqliteLibrary();
        m_logSync.emplace(m_url.location + QStringLiteral("-wal"));
        m_checkpointer = std::thread([this] { runCheckpoints(); });
    }
    // PostgreSQL commits groups for different students side by side, each
    // waiting for its own flush; SQLite has one writer at a time anyway.
    const int writers = m_url.kind == StorageUrl::Kind::Postgres ? postgresWriters : 1;
    for (int i = 0; i < writers; ++i)
        m_writers.emplace_back([this] { runWriter(); });
}

namespace {

// How often the log is copied back into the database file.
constexpr auto checkpointEvery = std::chrono::seconds(1);
// Log pages at which a committing connection copies the log back itself:
// a safety net for when the background copies fall behind.
constexpr int autoCheckpointPages = 20000;

} // namespace

void Database::runCheckpoints()
{
    std::unique_lock<std::mutex> lock(m_checkpointLock);
    while (!m_checkpointWake.wait_for(lock, checkpointEvery, [this] { return m_closing; })) {
        lock.unlock();
        // Passive: copies what no reader still needs, waits for no one, and
        // leaves the writers writing.
        if (const std::optional<QSqlDatabase> db = connection())
            runSql(*db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        lock.lock();
    }
}

Database::~Database()
{
    {
        const std::lock_guard<std::mutex> guard(m_writesLock);
        m_writerClosing = true;
    }
    m_writerWake.notify_all();
    for (std::thread &writer : m_writers)
        writer.join();
    if (m_checkpointer.joinable()) {
        {
            const std::lock_guard<std::mutex> guard(m_checkpointLock);
            m_closing = true;
        }
        m_checkpointWake.notify_all();
        m_checkpointer.join();
    }
    // Worker threads have ended by now, and their kept statements and
    // connections with them; this thread's go before the registrations,
    // whose removal closes the files.
    threadConnections.erase(m_serial);
    const QMutexLocker locker(&m_namesLock);
    for (const QString &name : std::as_const(m_names)) {
        keptStatements.byConnection.erase(name);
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
        const quint64 scope = keptStatements.openScopes > 0 ? keptStatements.outermostScopes : 0;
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
        keptStatements.byConnection.erase(lost);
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
        || !runSql(db, QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(autoCheckpointPages)))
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

namespace {

// The most changes one transaction takes; more wait for the next one.
constexpr size_t writeGroupLimit = 256;

} // namespace

Database::PendingWrite::PendingWrite()
{
    sem_init(&woken, 0, 0);
}

Database::PendingWrite::~PendingWrite()
{
    sem_destroy(&woken);
}

void Database::PendingWrite::wake()
{
    sem_post(&woken);
}

void Database::PendingWrite::waitWoken()
{
    while (sem_wait(&woken) != 0 && errno == EINTR) {
    }
}

bool Database::write(int student, const std::function<bool(const QSqlDatabase &)> &change)
{
    PendingWrite mine;
    mine.change = &change;
    mine.student = student;
    return queueWrite(mine);
}

bool Database::write(int student, const Statement &opening, const OpenedChange &change)
{
    PendingWrite mine;
    mine.opened = &change;
    mine.opening = &opening;
    mine.student = student;
    return queueWrite(mine);
}

bool Database::queueWrite(PendingWrite &mine)
{
    bool writerAsleep = false;
    {
        const std::lock_guard<std::mutex> guard(m_writesLock);
        m_writes.push_back(&mine);
        // The writer sleeps only on an empty queue.
        writerAsleep = m_writes.size() == 1;
    }
    if (writerAsleep)
        m_writerWake.notify_one();
    mine.waitWoken();
    if (mine.finished)
        return mine.committed;

    // The group is committed, and this thread waits for the sync that puts it
    // on disk for all of its changes, so the writer can go on with the next
    // group meanwhile. Even a group that wrote nothing waits: a repeated
    // piece is acknowledged as stored, and its first copy may be in a group
    // whose commit is still on its way to the disk.
    const std::vector<PendingWrite *> group = std::move(mine.syncsFor);
    const bool durable = m_logSync->waitDurable(mine.commit);
    for (PendingWrite *write : group) {
        if (write == &mine)
            continue;
        write->committed = durable;
        write->finished = true;
        write->wake();
    }
    return durable;
}

void Database::runWriter()
{
    // Named so that an operator can tell them apart in top -H or a profiler.
    pthread_setname_np(pthread_self(), "orax-writer");
    std::unique_lock<std::mutex> lock(m_writesLock);
    for (;;) {
        m_writerWake.wait(lock, [this] { return m_writerClosing || !m_writes.empty(); });
        if (m_writes.empty())
            return;
        const size_t taken = std::min(m_writes.size(), writeGroupLimit);
        std::vector<PendingWrite *> group(m_writes.begin(), m_writes.begin() + ptrdiff_t(taken));
        m_writes.erase(m_writes.begin(), m_writes.begin() + ptrdiff_t(taken));
        lock.unlock();
        const std::optional<QSqlDatabase> db = connection();
        GroupRun run = db ? runWrites(*db, group, false) : GroupRun::Failed;
        if (run == GroupRun::NeedsGuard)
            run = runWrites(*db, group, true);
        if (run == GroupRun::Committed && m_logSync) {
            const uint64_t commit = m_logSync->committed();
            PendingWrite *first = group.front();
            first->commit = commit;
            first->syncsFor = std::move(group);
            first->wake();
            // The changes that arrive meanwhile cannot be on disk before the
            // next sync begins, so they wait for it in the queue and then
            // share one commit.
            m_logSync->waitSyncBegun(commit);
        } else {
            for (PendingWrite *write : group) {
                write->committed = run == GroupRun::Committed;
                write->finished = true;
                write->wake();
            }
        }
        lock.lock();
    }
}

namespace {

// The most openings sent along with one BEGIN; the server's answers to them
// must fit in the socket's buffer, as none is read before all are sent.
constexpr size_t sentAlongLimit = 64;

// Runs a statement and reads all it returns, so nothing is left reading.
std::optional<Rows> runForRows(const QSqlDatabase &db, const Statement &statement)
{
    auto query = runSql(db, statement.sql, statement.values);
    if (!query)
        return std::nullopt;
    Rows rows;
    const int columns = query->record().count();
    while (query->next()) {
        QVariantList values;
        for (int column = 0; column < columns; ++column)
            values << query->value(column);
        rows.push_back(std::move(values));
    }
    query->finish();
    return rows;
}

} // namespace

Database::GroupRun Database::runWrites(const QSqlDatabase &db, const std::vector<PendingWrite *> &group,
                                       bool guarded)
{
    std::vector<int> students;
    for (const PendingWrite *write : group)
        students.push_back(write->student);
    // Unguarded on PostgreSQL, the openings of the changes that come first
    // for their student go with the BEGIN; moving them ahead of the other
    // students' changes changes nothing, as a change touches only the rows
    // of its own student.
    std::vector<const Statement *> along;
    std::vector<const std::optional<Rows> *> alongRows(group.size(), nullptr);
    std::vector<size_t> alongFor;
    if (!guarded && onPostgres(db)) {
        std::vector<int> seen;
        for (size_t i = 0; i < group.size() && along.size() < sentAlongLimit; ++i) {
            const int student = group[i]->student;
            const bool first = std::find(seen.begin(), seen.end(), student) == seen.end();
            seen.push_back(student);
            if (first && group[i]->opening) {
                along.push_back(group[i]->opening);
                alongFor.push_back(i);
            }
        }
    }
    Transaction transaction = along.empty() ? Transaction(db, std::move(students))
                                            : Transaction(db, std::move(students), along);
    if (!transaction.begun())
        return GroupRun::Failed;
    for (size_t k = 0; k < alongFor.size(); ++k) {
        // A failed one has aborted the transaction, and the others' openings after it.
        if (!transaction.sentAlong()[k])
            return GroupRun::NeedsGuard;
        alongRows[alongFor[k]] = &transaction.sentAlong()[k];
    }
    const QString savepoint = QStringLiteral("SAVEPOINT one_change");
    const QString keep = QStringLiteral("RELEASE SAVEPOINT one_change");
    const QString undo = QStringLiteral("ROLLBACK TO SAVEPOINT one_change");
    for (size_t i = 0; i < group.size(); ++i) {
        PendingWrite *const write = group[i];
        if (guarded && !runSql(db, savepoint))
            return GroupRun::Failed;
        bool kept = false;
        {
            const StatementScope statements;
            if (write->change) {
                kept = (*write->change)(db);
            } else if (alongRows[i]) {
                kept = (*write->opened)(db, *alongRows[i]);
            } else {
                kept = (*write->opened)(db, runForRows(db, *write->opening));
            }
        }
        if (!kept && !guarded)
            return GroupRun::NeedsGuard; // the transaction rolls back as it goes
        if (!kept && !runSql(db, undo))
            return GroupRun::Failed;
        if (guarded && !runSql(db, keep))
            return GroupRun::Failed;
    }
    return transaction.commit() ? GroupRun::Committed : GroupRun::Failed;
}

LogSync::LogSync(QString logFile)
    : m_logFile(std::move(logFile))
{
}

uint64_t LogSync::committed()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return ++m_commits;
}

void LogSync::waitSyncBegun(uint64_t commit)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_begun.wait(lock, [this, commit] { return m_syncBegunThrough >= commit || m_broken; });
}

bool LogSync::waitDurable(uint64_t commit)
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (m_durable < commit && !m_broken) {
        if (m_notSyncedThrough >= commit)
            return false;
        if (m_syncing) {
            m_synced.wait(lock);
            continue;
        }
        // Everything committed up to now is in the log; one sync covers it all.
        const uint64_t covered = m_commits;
        m_syncing = true;
        m_syncBegunThrough = covered;
        // Woken without the lock held, so the woken do not at once wait for it.
        lock.unlock();
        m_begun.notify_all();
        const Synced synced = syncLog();
        lock.lock();
        m_syncing = false;
        if (synced == Synced::Yes)
            m_durable = covered;
        else if (synced == Synced::NotNow)
            m_notSyncedThrough = covered;
        else
            m_broken = true;
        const bool broken = m_broken;
        lock.unlock();
        m_synced.notify_all();
        if (broken)
            m_begun.notify_all();
        lock.lock();
    }
    return !m_broken;
}

LogSync::Synced LogSync::syncLog()
{
    // fdatasync() flushes the file, whichever descriptor names it. The log is
    // opened anew each time, as SQLite may remove it when its last
    // connection closes and create it again later.
    QByteArray path = m_logFile.toLocal8Bit();
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // No log (a database not in WAL mode): the change went to the file itself.
        path.chop(int(qstrlen("-wal")));
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        qWarning("orax-service: cannot open %s to sync it: %s", path.constData(), std::strerror(errno));
        return Synced::NotNow;
    }
    const bool synced = ::fdatasync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (synced)
        return Synced::Yes;
    // After a failed sync the kernel may have dropped the pages it could not
    // write, and a later sync would report success without them: from here
    // on no change can be acknowledged as stored.
    qWarning("orax-service: cannot sync %s, no further change will be acknowledged: %s", path.constData(),
             std::strerror(error));
    return Synced::Lost;
}

bool onPostgres(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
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
    keptStatements.finishAll(m_db.connectionName());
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
