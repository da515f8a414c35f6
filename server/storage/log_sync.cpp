// LogSync: counts commits and syncs SQLite's write-ahead log for as many of
// them at a time as have arrived, so the rest of the storage code never
// calls fdatasync itself.

#include "storage/log_sync.h"

#include <QByteArray>
#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
