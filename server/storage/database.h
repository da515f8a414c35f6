#pragma once

#include "storage/log_sync.h"
#include "storage/postgres_pipeline.h"
#include "storage/storage_url.h"
// What callers do on the connections handed out here: run statements, and
// write in transactions.
#include "storage/statements.h"
#include "storage/transaction.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QStringList>

#include <semaphore.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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
    // so no committing writer stalls for it (checkpoints.cpp).
    void startCheckpoints();
    void stopCheckpoints();
    void runCheckpoints();
    // Sets when a committing connection copies the log back itself.
    static bool setAutoCheckpoint(const QSqlDatabase &db);
    std::thread m_checkpointer;
    std::mutex m_checkpointLock;
    std::condition_variable m_checkpointWake;
    bool m_closing = false;

    // The write groups (write_groups.cpp).
    //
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
    void startWriters();
    // Lets the writers finish what is queued, then ends them.
    void stopWriters();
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
