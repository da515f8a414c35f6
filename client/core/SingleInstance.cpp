/*
 * Places a per-user orax.lock file in the given folder, else the runtime location, else the temp
 * folder, and takes it without waiting.
 */
#include "core/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString lockFolder(const QString &folder)
{
    if (!folder.isEmpty())
        return folder;
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return runtime;
}

} // namespace

SingleInstance::SingleInstance(const QString &folder)
    : m_path(QDir(lockFolder(folder)).filePath(QStringLiteral("orax.lock")))
    , m_lock(m_path)
{
    // Only a dead owner makes a lock stale, however old it is.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    // The folder is created first, since the lock file cannot be made in a missing one.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return m_lock.tryLock(0);
}

void SingleInstance::release()
{
    m_lock.unlock();
}
