#pragma once

// The log sync on its own: it knows nothing of SQL or of connections, only
// of SQLite's log file and the commits counted against it. Database counts
// its commits here and waits here for them to reach the disk.

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>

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
