// Checkpoints on SQLite: a thread that copies the write-ahead log back into
// the database file every second, and the size at which a committing
// connection does it itself. Kept apart because neither has to do with how
// a write is made or acknowledged, only with how large the log may grow.

#include "storage/database.h"

#include <chrono>

namespace {

// How often the log is copied back into the database file.
constexpr auto checkpointEvery = std::chrono::seconds(1);
// Log pages at which a committing connection copies the log back itself:
// a safety net for when the background copies fall behind.
constexpr int autoCheckpointPages = 20000;

} // namespace

void Database::startCheckpoints()
{
    m_checkpointer = std::thread([this] { runCheckpoints(); });
}

void Database::stopCheckpoints()
{
    if (!m_checkpointer.joinable())
        return;
    {
        const std::lock_guard<std::mutex> guard(m_checkpointLock);
        m_closing = true;
    }
    m_checkpointWake.notify_all();
    m_checkpointer.join();
}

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

bool Database::setAutoCheckpoint(const QSqlDatabase &db)
{
    return runSql(db, QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(autoCheckpointPages)).has_value();
}
