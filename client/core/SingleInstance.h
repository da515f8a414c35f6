#pragma once

#include <QLockFile>
#include <QString>

// Tells whether another copy of the program runs for this user. The lock of
// a copy that crashed is stale (its process is gone) and does not count.
class SingleInstance final
{
public:
    // The lock lives in the user's runtime folder unless a folder is given.
    explicit SingleInstance(const QString &folder = {});

    // True when this copy is the only one; the lock is then held until release.
    bool acquire();
    void release();

    QString lockPath() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};
