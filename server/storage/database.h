#pragma once

#include "storage/postgres_pipeline.h"
#include "storage/storage_url.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <semaphore.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Makes SQLite commits durable in groups. Commits run with synchronous=NORMAL,
// which writes them to the write-ahead log without syncing it; before a reply
// that acknowledges a change leaves, its thread waits here until the log has
// been synced past its commit. One waiting thread syncs the log for every
// commit made so far while the others wait, so commits that arrive together
// share one fdatasync instead of paying for one each.
class LogSync final {
public:
    explicit LogSync(QString logFile);
    // Counts a commit that has just finished and returns its number.
    uint64_t committed();
    // Returns once commit `commit` and every one before it is on disk; false
    // when the log cannot be synced.
    bool waitDurable(uint64_t commit);
    // The same for every commit that finished before the call.
    bool waitDurable() { return waitDurable(committed()); }
    // Returns once a sync that covers commit `commit` has begun (or the log
    // is lost). A writer that waits for this before its next commit makes
    // one commit per sync: what arrives while a sync runs goes into one
    // transaction instead of many small ones that the next sync covers anyway.
    void waitSyncBegun(uint64_t commit);

private:
    enum class Synced { Yes, NotNow, Lost };
    Synced syncLog();

    QString m_logFile;
    std::mutex m_lock;
    std::condition_variable m_synced;
    std::condition_variable m_begun;
    uint64_t m_commits = 0;
    uint64_t m_durable = 0;
    // Commits up to here are covered by a sync that has begun.
    uint64_t m_syncBegunThrough = 0;
    // Commits up to here were in a round that could not sync (the log could
    // not be opened); their waiters fail, later ones try again.
    uint64_t m_notSyncedThrough = 0;
    bool m_syncing = false;
    bool m_broken = false;
};

struct ThreadConnection;

// Hands out one Qt SQL connection per thread: a connection may only be used by
// the thread that opened it, and the HTTP front answers on many threads.
class Database final {
public:
    explicit Database(StorageUrl url);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // This thread's connection, opened on first use; empty when it cannot be opened.
    std::optional<QSqlDatabase> connection();
    StorageUrl::Kind kind() const { return m_url.kind; }
    // Waits until what this thread's connection has changed is on disk; false
    // when that cannot be made sure. PostgreSQL commits are durable already.
    bool settle();

    // Runs change in a write transaction shared with the changes other threads
    // hand in at the same moment, and returns once that transaction is
    // committed and on disk (true) or has failed (false). change may touch
    // the rows of the student `student` only. The database's writer threads
    // run each group on a connection of their own, whose cache and prepared
    // statements then stay warm, and the first change of a group waits for
    // the sync while the writer goes on (on SQLite, to the next group once
    // that sync has begun, so there is one commit per sync). SQLite has one
    // writer; PostgreSQL has several, whose groups commit side by side and
    // take each student's lock, so changes for one student still follow one
    // another. Unguarded, a group runs without savepoints; when a change
    // returns false to undo its own part, the group runs again with each
    // change behind a savepoint, which leaves the others' alone. So a change
    // may run twice, and must leave nothing but the database changed until it
    // has returned. Many small writes then share one commit and one sync
    // instead of queueing for the write lock one by one.
    bool write(int student, const std::function<bool(const QSqlDatabase &)> &change);
    // The same for a change that begins with one statement, `opening`, and
    // goes on with the rows it returned, or with none when it failed (the
    // change then returns false, so that the rest of its group is kept).
    // On PostgreSQL the writer sends the openings of a group together with
    // its BEGIN, so a group of changes that need nothing but their openings
    // costs two round trips to the server however many changes it has. An
    // opening runs before the other changes of the group, but never before
    // an earlier change for the same student.
    using OpenedChange = std::function<bool(const QSqlDatabase &, const std::optional<Rows> &)>;
    bool write(int student, const Statement &opening, const OpenedChange &change);

private:
    // A change handed to the writer. Once taken from the queue it belongs to
    // whoever took it, who fills in the outcome and then wakes its thread.
    struct PendingWrite {
        PendingWrite();
        ~PendingWrite();
        PendingWrite(const PendingWrite &) = delete;
        PendingWrite &operator=(const PendingWrite &) = delete;
        void wake();
        void waitWoken();

        // One of the two, as handed in.
        const std::function<bool(const QSqlDatabase &)> *change = nullptr;
        const OpenedChange *opened = nullptr;
        const Statement *opening = nullptr;
        int student = 0;
        // Set with syncsFor: the group's commit, as LogSync counts them.
        uint64_t commit = 0;
        bool finished = false;
        bool committed = false;
        // Set on the first change of a committed group: the group it syncs and finishes.
        std::vector<PendingWrite *> syncsFor;
        // A semaphore rather than a condition variable: it needs no lock held
        // around the wake, so a woken thread does not at once wait for the
        // lock its waker still holds, and it may end (and take this with it)
        // as soon as it is woken.
        sem_t woken;
    };
    // Begins, runs the group's changes and commits; the sync is left to the group.
    // Unguarded, the changes run without savepoints (each costs two more
    // statements, and a round trip each on PostgreSQL) and the group gives up
    // at the first change that fails or undoes itself; guarded, each change
    // runs behind a savepoint of its own.
    enum class GroupRun { Committed, Failed, NeedsGuard };
    GroupRun runWrites(const QSqlDatabase &db, const std::vector<PendingWrite *> &group, bool guarded);
    // Queues a change and waits for its group to be committed and on disk.
    bool queueWrite(PendingWrite &mine);
    // A writer thread: runs the queued changes in groups until closing.
    void runWriter();

    QSqlDatabase openConnection(const QString &name);
    // This thread's open connection, opened on first use; null when it cannot be opened.
    ThreadConnection *threadConnection();

    StorageUrl m_url;
    // Never reused, so a connection kept for a Database that has gone is never taken for a new one's.
    quint64 m_serial;
    QString m_namePrefix;
    QMutex m_namesLock;
    QStringList m_names;
    std::optional<LogSync> m_logSync;

    // SQLite: copies the log back into the database file in the background,
    // so no committing writer stalls for it (see runCheckpoints).
    void runCheckpoints();
    std::thread m_checkpointer;
    std::mutex m_checkpointLock;
    std::condition_variable m_checkpointWake;
    bool m_closing = false;

    std::mutex m_writesLock;
    std::deque<PendingWrite *> m_writes;
    std::condition_variable m_writerWake;
    bool m_writerClosing = false;
    std::vector<std::thread> m_writers;
};

// Sets up a PostgreSQL connection from postgresql://user:password@host:port/
// database?key=value&...: the parts Qt asks for separately, and every query
// key passed on to libpq as it stands (host=/run/postgresql names a socket
// folder, sslmode=require).
void configurePostgres(QSqlDatabase &db, const QString &location);

// Whether the connection is to a PostgreSQL server, where every statement
// is a round trip, unlike SQLite's calls within the process.
bool onPostgres(const QSqlDatabase &db);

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

// A write transaction: takes the write lock when it begins (waiting up to the
// busy time-out for another writer), and rolls back unless commit() succeeded.
class Transaction final {
public:
    explicit Transaction(QSqlDatabase db);
    // For changes to the rows of these students only. On PostgreSQL such
    // transactions share the write lock with one another, and each takes the
    // students' own locks (in order, so two never wait for each other); on
    // SQLite this is the plain write transaction.
    Transaction(QSqlDatabase db, std::vector<int> students);
    // The same, with `along` sent to PostgreSQL in one pipeline with the
    // BEGIN and the locks; once begun, sentAlong() holds what each returned
    // (see runPipelined). On SQLite nothing is sent along.
    Transaction(QSqlDatabase db, std::vector<int> students, const std::vector<const Statement *> &along);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool begun() const { return m_begun; }
    const std::vector<std::optional<Rows>> &sentAlong() const { return m_sentAlong; }
    bool commit();

private:
    // Finishes the connection's kept statements; on SQLite also takes the
    // writer lock and begins (true), which is all either constructor does there.
    bool beginOnSqlite();

    QSqlDatabase m_db;
    // SQLite: this process's writers to the file queue here rather than in
    // SQLite's busy handler, which sleeps in steps of up to 100 ms.
    std::unique_lock<std::mutex> m_writer;
    bool m_begun = false;
    bool m_done = false;
    std::vector<std::optional<Rows>> m_sentAlong;
};
