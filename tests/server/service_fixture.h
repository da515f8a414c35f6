#pragma once

#include "orax_service.h"

#include <QByteArray>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <httplib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// A small content pack written into a folder. Picture bytes include NUL, CR LF
// and high bytes, so any text conversion on the way shows up.
struct FixturePack {
    QMap<QString, QByteArray> pages;    // item id -> HTML
    QMap<QString, QByteArray> pictures; // file name -> bytes

    static FixturePack standard();
    bool writeTo(const QString &dir) const;
};

// orax-service running in this process on a free loopback port.
class ServiceUnderTest final {
public:
    ServiceUnderTest(const QString &dbPath, const QString &contentDir);
    ~ServiceUnderTest();

    // Empty on success, else the service's error text.
    std::optional<QString> start();
    OraxService &service() { return *m_service; }

    // A client that sends the request target exactly as written, so tests
    // choose every byte of the query.
    httplib::Client client() const;

private:
    std::unique_ptr<OraxService> m_service;
    std::thread m_thread;
    std::atomic<bool> m_serveEnded = false;
};

// Reads the service's SQLite file through a connection of its own, the way
// anyone with a copy of the file could.
class DatabaseReader final {
public:
    explicit DatabaseReader(const QString &dbPath);
    ~DatabaseReader();

    QVariant scalar(const QString &sql, const QVariantList &values = {});
    QVariantList row(const QString &sql, const QVariantList &values = {});
    bool exec(const QString &sql, const QVariantList &values = {});

private:
    QString m_name;
};

// The reply of a GET, with the status and the headers tests look at.
struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray setCookie;
};
Reply get(httplib::Client &client, const char *target);
Reply get(httplib::Client &client, const QByteArray &target);

// Everything stored on disk for a SQLite database (file and its WAL log).
QByteArray sqliteFilesContent(const QString &dbPath);
