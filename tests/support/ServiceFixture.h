#pragma once

#include "orax_service.h"

#include <QByteArray>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// A small content pack written into a folder. Picture bytes include NUL, CR LF
// and high bytes, so any text conversion on the way shows up.
struct FixturePack {
    QMap<QString, QByteArray> pages;    // item id -> HTML
    QMap<QString, QByteArray> pictures; // file name -> bytes
    QMap<QString, QByteArray> files;    // any other file: path in the pack -> bytes

    static FixturePack standard();
    // The standard pack with a few questions and a test of each kind:
    // full simulations "Full One" (5: a:901,q:101,q:102,v:201) and "Full Two"
    // (6: a:902,q:103), "Diagnostic" (7: q:101,v:201), and the essay practices
    // "Issue" (8: a:901) and "Argument" (9: a:902). Question 104 is in no test.
    static FixturePack withTests();
    bool writeTo(const QString &dir) const;
};

// orax-service running in this process on a free loopback port.
class ServiceUnderTest final {
public:
    // storageUrl is written as for --db ("sqlite:/tmp/x/orax.db") and read by
    // the same parser, so a suite runs unchanged against another database.
    // adjust may change the options (a demo user, a mail relay) before the service is made.
    ServiceUnderTest(const QString &storageUrl, const QString &contentDir,
                     const std::function<void(ServiceOptions &)> &adjust = {});
    ~ServiceUnderTest();

    // Empty on success, else the service's error text.
    std::optional<QString> start();
    OraxService &service() { return *m_service; }

    // A client that sends the request target exactly as written, so tests
    // choose every byte of the query.
    httplib::Client client() const;

private:
    std::unique_ptr<OraxService> m_service;
    QString m_storageUrlError;
    std::thread m_thread;
    std::atomic<bool> m_serveEnded = false;
};

// The suites run against SQLite by default. When ORAX_TEST_POSTGRES names a
// PostgreSQL server (postgresql://user@/postgres?host=/socket/folder), each
// SQLite path a test would use stands for a database of its own on that
// server instead, created empty on first use; the same path always names
// the same database, so a test that restarts the service on "its file"
// finds its data again.
bool testingOnPostgres();
// The --db value for a test database at dbPath.
QString testStorageUrl(const QString &dbPath);

// Reads the service's database through a connection of its own, the way
// anyone with a copy of the file (or a login to the server) could.
class DatabaseReader final {
public:
    explicit DatabaseReader(const QString &dbPath);
    ~DatabaseReader();

    QVariant scalar(const QString &sql, const QVariantList &values = {});
    QVariantList row(const QString &sql, const QVariantList &values = {});
    bool exec(const QString &sql, const QVariantList &values = {});
    QSqlDatabase database() const;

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
// With a Cookie header, e.g. the one signIn() returns.
Reply get(httplib::Client &client, const QByteArray &target, const QByteArray &cookie);
// An application/x-www-form-urlencoded POST; body is sent as written.
Reply postForm(httplib::Client &client, const QByteArray &target, const QByteArray &body, const QByteArray &cookie);

// A signed-in account: its id and the Cookie header value that carries its session.
struct SignedIn {
    int userId = 0;
    QByteArray cookie; // "ORAXSESSION=<token>"
};
// Registers the account unless it exists, then signs in; empty on any failure.
std::optional<SignedIn> signIn(httplib::Client &client, const QByteArray &userName, const QByteArray &password);

// Everything stored on disk for a SQLite database (file and its WAL log).
QByteArray sqliteFilesContent(const QString &dbPath);
