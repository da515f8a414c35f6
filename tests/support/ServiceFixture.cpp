/*
 * Builds what the service tests run against. FixturePack writes a content folder of HTML pages,
 * picture files and JSON catalogs. ServiceUnderTest runs OraxService on a background thread at a
 * free loopback port and hands out httplib clients for it. testStorageUrl and DatabaseReader point
 * at a SQLite file, or, when ORAX_TEST_POSTGRES is set, at a PostgreSQL database named after that
 * file's path, so the same test reaches the same data either way. The get, postForm and signIn
 * helpers turn httplib results into Reply values. The usual order is: write a pack, construct
 * ServiceUnderTest with testStorageUrl, call start(), then use client() with the helpers.
 */
#include "support/ServiceFixture.h"

#include "storage/database.h"
#include "storage/storage_url.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>

namespace {

// Fails when the file cannot be opened for writing or when fewer bytes are written than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A single counter gives every reader connection and every admin connection a distinct
// QSqlDatabase connection name.
int nextReaderSerial = 0;

} // namespace

FixturePack FixturePack::standard()
{
    // The page bytes mix UTF-8 multibyte text with both LF and CRLF line ends.
    FixturePack pack;
    pack.pages.insert(QStringLiteral("info1"),
                      QByteArray("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Info</title></head>"
                                 "<body><p>Caf\xC3\xA9 \xE2\x80\x93 centers</p></body></html>\n"));
    pack.pages.insert(QStringLiteral("help1"),
                      QByteArray("<!DOCTYPE html>\r\n<html><body><p>Help</p></body></html>"));
    // The lengths are passed explicitly because these byte strings contain zero bytes, which would
    // otherwise end the QByteArray early.
    pack.pictures.insert(QStringLiteral("angle.gif"), QByteArray("GIF89a\x00\x01\r\n\xFF\x00\x7F" "end", 16));
    pack.pictures.insert(QStringLiteral("photo.jpg"), QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\r\n\x1A", 15));
    pack.pictures.insert(QStringLiteral("tiny-1.gif"), QByteArray("GIF87a\x00", 7));
    return pack;
}

FixturePack FixturePack::withTests()
{
    // Adds a question bank and a tests catalog on top of the standard pages and pictures.
    FixturePack pack = standard();
    pack.files.insert(QStringLiteral("questions/tests.json"), R"([
 {"number": 101, "section": "q", "type": "ps", "subject": "Algebra", "level": 2,
  "text": "If x + 1 = 4, what is x?", "choices": ["1", "2", "3", "4", "5"], "correct": 3, "explanation": "4 - 1."},
 {"number": 102, "section": "q", "type": "ds", "subject": "Arithmetic", "level": 3,
  "text": "Is n even?\n(1) n = 4\n(2) n > 0",
  "choices": ["(1) alone", "(2) alone", "both", "each", "neither"], "correct": 1, "explanation": "(1) gives 4."},
 {"number": 103, "section": "q", "type": "ps", "subject": "Geometry", "level": 4,
  "text": "A square has side 2. What is its area?", "choices": ["2", "4", "8"], "correct": 2, "explanation": "2 x 2."},
 {"number": 104, "section": "q", "type": "ps", "subject": "Algebra", "level": 1,
  "text": "What is 2 + 2?", "choices": ["3", "4"], "correct": 2, "explanation": "Count."},
 {"number": 201, "section": "v", "type": "cr", "subject": "Critical Reasoning", "level": 1,
  "text": "All cats purr. Tom is a cat. Which must be true?", "choices": ["Tom barks.", "Tom purrs."], "correct": 2,
  "explanation": "All cats purr."},
 {"number": 901, "section": "a", "type": "Issue", "subject": "Analytical Writing", "level": 3,
  "text": "Discuss a claim."},
 {"number": 902, "section": "a", "type": "Argument", "subject": "Analytical Writing", "level": 3,
  "text": "Judge an argument."}
])");
    // Test entries refer to question numbers from the bank above; for example, test 5 uses essay
    // 901, quantitative 101 and 102, and verbal 201.
    pack.files.insert(QStringLiteral("tests/tests.json"), R"([
 {"id": 5, "name": "Full One", "kind": "simulation", "essays": [901], "quantitative": [101, 102], "verbal": [201]},
 {"id": 6, "name": "Full Two", "kind": "simulation", "essays": [902], "quantitative": [103]},
 {"id": 7, "name": "Diagnostic", "kind": "diagnostic", "quantitative": [101], "verbal": [201]},
 {"id": 8, "name": "Issue", "kind": "essay", "essays": [901]},
 {"id": 9, "name": "Argument", "kind": "essay", "essays": [902]}
])");
    return pack;
}

// Pages go to pages/<key>.html, pictures to gifs/<key>, and other files to their relative key. The
// method stops at the first failure, leaving any files already written in place.
bool FixturePack::writeTo(const QString &dir) const
{
    const QDir root(dir);
    if (!root.mkpath(QStringLiteral("pages")) || !root.mkpath(QStringLiteral("gifs")))
        return false;
    for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
        if (!writeFile(root.filePath(QStringLiteral("pages/%1.html").arg(page.key())), page.value()))
            return false;
    }
    for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture) {
        if (!writeFile(root.filePath(QStringLiteral("gifs/") + picture.key()), picture.value()))
            return false;
    }
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString path = root.filePath(file.key());
        // Creates parent folders first; "questions/tests.json" creates <dir>/questions.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !writeFile(path, file.value()))
            return false;
    }
    return true;
}

// Uses loopback, port 0 for a free port, and 4 threads, then lets adjust override any of these. An
// unparsable storage URL is reported by start(), not here.
ServiceUnderTest::ServiceUnderTest(const QString &storageUrl, const QString &contentDir,
                                   const std::function<void(ServiceOptions &)> &adjust)
{
    ServiceOptions options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = 0;
    if (const std::optional<StorageUrl> storage = parseStorageUrl(storageUrl))
        options.storage = *storage;
    else
        m_storageUrlError = QStringLiteral("\"%1\" is not a storage URL").arg(storageUrl);
    options.contentDir = contentDir;
    options.threads = 4;
    if (adjust)
        adjust(options);
    m_service = std::make_unique<OraxService>(options);
}

ServiceUnderTest::~ServiceUnderTest()
{
    // The server is stopped and joined only when start() launched its thread; destroying a
    // joinable std::thread would call std::terminate.
    if (m_thread.joinable()) {
        m_service->stop();
        m_thread.join();
    }
}

std::optional<QString> ServiceUnderTest::start()
{
    // The storage URL error is returned before prepare(), so a service with no storage never runs.
    if (!m_storageUrlError.isEmpty())
        return m_storageUrlError;
    if (auto error = m_service->prepare())
        return error;
    // serve() blocks on the new thread; m_serveEnded is set once it returns.
    m_thread = std::thread([this] {
        m_service->serve();
        m_serveEnded = true;
    });
    // stop() only works on a running server, so wait until it runs.
    while (!m_service->isServing() && !m_serveEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // serve() returning before isServing() ever became true means the server failed to come up.
    if (m_serveEnded)
        return QStringLiteral("the HTTP server did not start");
    return std::nullopt;
}

httplib::Client ServiceUnderTest::client() const
{
    httplib::Client client("127.0.0.1", m_service->port());
    // Targets are sent exactly as written, so tests control the encoding of their query strings
    // themselves.
    client.set_url_encode(false);
    return client;
}

namespace {

QString postgresServer()
{
    // An empty or unset variable means the tests run on SQLite.
    return qEnvironmentVariable("ORAX_TEST_POSTGRES");
}

// The database that stands for a SQLite path: named after a hash of the
// path, which is unique per test since every test has a folder of its own.
QString postgresDatabaseName(const QString &dbPath)
{
    // The name is "orax_" plus the first 20 lowercase hex digits of the SHA-1, which is 25
    // characters and works as an unquoted identifier.
    return QStringLiteral("orax_")
        + QString::fromLatin1(QCryptographicHash::hash(dbPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

// The server URL with its database part replaced.
QString postgresUrl(const QString &database)
{
    QUrl url(postgresServer());
    // Only the path changes, so the host, port and credentials of the configured server are kept.
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

QSqlDatabase openPostgres(const QString &connectionName, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    configurePostgres(db, postgresUrl(database));
    // A failed open only logs a warning; the handle is returned anyway, and later queries on it
    // fail.
    if (!db.open())
        qWarning("test database %s: %s", qPrintable(database), qPrintable(db.lastError().text()));
    return db;
}

// Creates the database the first time a path is used in this process.
void ensurePostgresDatabase(const QString &database)
{
    static QMutex lock;
    static QSet<QString> created;
    const QMutexLocker locker(&lock);
    if (created.contains(database))
        return;
    const QString admin = QStringLiteral("test-admin-%1").arg(++nextReaderSerial);
    {
        // Connects to the "postgres" database, because a database cannot be dropped while
        // connections are open to it.
        QSqlDatabase db = openPostgres(admin, QStringLiteral("postgres"));
        QSqlQuery query(db);
        // Dropping first means a database left over from an earlier run starts empty.
        if (!query.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database))
            || !query.exec(QStringLiteral("CREATE DATABASE %1").arg(database)))
            qWarning("test database %s: %s", qPrintable(database), qPrintable(query.lastError().text()));
        // The inner scope ends before removeDatabase so that no QSqlDatabase or QSqlQuery still
        // holds the connection; Qt warns when one does.
        db.close();
    }
    QSqlDatabase::removeDatabase(admin);
    // The name is recorded even if the statements failed, so later calls in this process do not
    // retry.
    created.insert(database);
}

} // namespace

bool testingOnPostgres()
{
    return !postgresServer().isEmpty();
}

QString testStorageUrl(const QString &dbPath)
{
    // For example, "/tmp/t1/test.db" becomes "sqlite:/tmp/t1/test.db".
    if (!testingOnPostgres())
        return QStringLiteral("sqlite:") + dbPath;
    const QString database = postgresDatabaseName(dbPath);
    ensurePostgresDatabase(database);
    return postgresUrl(database);
}

DatabaseReader::DatabaseReader(const QString &dbPath)
    : m_name(QStringLiteral("test-reader-%1").arg(++nextReaderSerial))
{
    // The database is ensured here too, so a reader made before the service was started still
    // finds it.
    if (testingOnPostgres()) {
        const QString database = postgresDatabaseName(dbPath);
        ensurePostgresDatabase(database);
        // The returned handle is dropped; the connection stays registered under m_name and is
        // looked up by that name.
        openPostgres(m_name, database);
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(dbPath);
    db.open();
}

DatabaseReader::~DatabaseReader()
{
    // Passing false looks the connection up without opening it again just to close it.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QVariantList DatabaseReader::row(const QString &sql, const QVariantList &values)
{
    // Values are bound positionally to the '?' placeholders. Only the first row is read, and an
    // empty list means the query failed or returned no rows.
    QSqlQuery query(QSqlDatabase::database(m_name));
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVariantList result;
    if (!query.exec() || !query.next())
        return result;
    for (int column = 0; column < query.record().count(); ++column)
        result << query.value(column);
    return result;
}

QSqlDatabase DatabaseReader::database() const
{
    return QSqlDatabase::database(m_name);
}

QVariant DatabaseReader::scalar(const QString &sql, const QVariantList &values)
{
    const QVariantList found = row(sql, values);
    // Gives an invalid QVariant when there is no row.
    return found.isEmpty() ? QVariant() : found.first();
}

bool DatabaseReader::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(m_name));
    // PostgreSQL prepares no schema changes: those run as they are.
    if (values.isEmpty())
        return query.exec(sql);
    // Statements with values go through prepare so the values are bound rather than pasted into
    // the SQL.
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

namespace {

Reply replyOf(const httplib::Result &result)
{
    Reply reply;
    // A result with no response, such as a refused connection, leaves the Reply as
    // default-constructed.
    if (!result)
        return reply;
    reply.status = result->status;
    reply.body = QByteArray::fromStdString(result->body);
    // A missing header reads as empty, and only the first Set-Cookie value is kept.
    reply.contentType = QByteArray::fromStdString(result->get_header_value("Content-Type"));
    reply.setCookie = QByteArray::fromStdString(result->get_header_value("Set-Cookie"));
    return reply;
}

} // namespace

Reply get(httplib::Client &client, const char *target)
{
    return replyOf(client.Get(target));
}

Reply get(httplib::Client &client, const QByteArray &target, const QByteArray &cookie)
{
    // The Cookie header is sent even when cookie is empty; postForm leaves it out in that case.
    return replyOf(client.Get(target.constData(), {{"Cookie", cookie.toStdString()}}));
}

Reply postForm(httplib::Client &client, const QByteArray &target, const QByteArray &body, const QByteArray &cookie)
{
    httplib::Headers headers;
    if (!cookie.isEmpty())
        headers.emplace("Cookie", cookie.toStdString());
    return replyOf(client.Post(target.constData(), headers, body.toStdString(), "application/x-www-form-urlencoded"));
}

std::optional<SignedIn> signIn(httplib::Client &client, const QByteArray &userName, const QByteArray &password)
{
    // Accepting both "OK" and "EXIST" lets several tests sign in with the same name. The name and
    // password are pasted into the query unencoded.
    const QByteArray created = get(client, "/create_orax_logon.asp?us=" + userName + "&ps=" + password).body;
    if (created != "OK" && created != "EXIST")
        return std::nullopt;
    // A body of "USEROK;42" gives user id 42, and a Set-Cookie of "sid=abc; Path=/" gives the
    // cookie "sid=abc".
    const Reply reply = get(client, "/start_app.asp?Uname=" + userName + "&pass=" + password);
    const QList<QByteArray> fields = reply.body.split(';');
    const qsizetype cookieEnd = reply.setCookie.indexOf(';');
    // A cookie value without any ';' is rejected, along with bodies that lack the "USEROK" field
    // or an id.
    if (fields.size() < 2 || fields.first() != "USEROK" || cookieEnd < 0)
        return std::nullopt;
    return SignedIn{fields.at(1).toInt(), reply.setCookie.left(cookieEnd)};
}

Reply get(httplib::Client &client, const QByteArray &target)
{
    // Forwards to the const char* overload.
    return get(client, target.constData());
}

QByteArray sqliteFilesContent(const QString &dbPath)
{
    QByteArray all;
    // Concatenates the main file with its -wal and -journal files, skipping any that do not exist,
    // so a test can search the raw bytes wherever SQLite left them.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        QFile file(dbPath + suffix);
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}
