#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The real orax-service, started on a free loopback port with a fresh
// database and the built demo content, and stopped when this goes away.
class ServiceProcess final
{
public:
    ServiceProcess();
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    // Starts the service; false (with the reason in error()) when it did not come up.
    bool start(const QStringList &extraArguments = {});
    // The --db the service starts with; by default a SQLite file of its own.
    void setStorage(const QString &storageUrl) { m_storage = storageUrl; }
    // Ends the service at once, as a crash would.
    void kill();
    QString baseUrl() const { return m_baseUrl; }
    // The service's SQLite database file, for tests that check what it stored.
    QString databasePath() const { return m_data.filePath(QStringLiteral("orax.db")); }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_data;
    QProcess m_process;
    QString m_storage;
    QString m_baseUrl;
    QString m_error;
};
