#pragma once

#include "storage/storage_url.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <mutex>
#include <optional>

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

private:
    QSqlDatabase openConnection(const QString &name);

    StorageUrl m_url;
    QString m_namePrefix;
    QMutex m_namesLock;
    QStringList m_names;
};

// Sets up a PostgreSQL connection from postgresql://user:password@host:port/
// database?key=value&...: the parts Qt asks for separately, and every query
// key passed on to libpq as it stands (host=/run/postgresql names a socket
// folder, sslmode=require).
void configurePostgres(QSqlDatabase &db, const QString &location);

// Prepares, binds every value as a parameter and runs one statement.
// Failures are logged with the statement but never with the values.
std::optional<QSqlQuery> runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// A write transaction: takes the write lock when it begins (waiting up to the
// busy time-out for another writer), and rolls back unless commit() succeeded.
class Transaction final {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool begun() const { return m_begun; }
    bool commit();

private:
    QSqlDatabase m_db;
    // SQLite: this process's writers to the file queue here rather than in
    // SQLite's busy handler, which sleeps in steps of up to 100 ms.
    std::unique_lock<std::mutex> m_writer;
    bool m_begun = false;
    bool m_done = false;
};
