// Loading content packs into the database: idempotence, following a changed
// pack, refusing bad packs without losing what was loaded, and the built demo pack.

#include "support/ServiceFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every stored page and picture, in a stable order, to compare loads.
QStringList contentRows(const QString &dbPath)
{
    // Turns the pages and pictures tables into one list of rows, as page|item_id|html and
    // media_type|name|hex of the bytes. The list is ordered by the first two columns, so two loads
    // compare as equal lists.
    DatabaseReader reader(dbPath);
    // The picture bytes become hex text inside SQL, using encode on PostgreSQL and hex otherwise,
    // so every row is plain text whichever storage runs the tests.
    const QString bytes = testingOnPostgres() ? QStringLiteral("encode(bytes, 'hex')") : QStringLiteral("hex(bytes)");
    QStringList rows;
    QSqlQuery query(reader.database());
    // ORDER BY 1, 2 sorts the whole union, not just the pictures half.
    query.exec("SELECT 'page', item_id, html FROM pages UNION ALL"
               " SELECT media_type, picture_name, " + bytes + " FROM pictures ORDER BY 1, 2");
    while (query.next())
        rows << query.value(0).toString() + '|' + query.value(1).toString() + '|' + query.value(2).toString();
    return rows;
}

} // namespace

// Each test gets a fresh folder with the standard pack in pack/ and the database in data/. The
// database outlives each service a test starts, which is how one load is compared with the next.
class ServerContentTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadingTwiceChangesNothing();
    void restartFollowsAChangedPack();
    void badPacksAreRefusedAndLoseNothing_data();
    void badPacksAreRefusedAndLoseNothing();
    void missingFolderIsRefused();
    void builtDemoPackIsServed();
    void demoPagesAnswerTheirAddresses_data();
    void demoPagesAnswerTheirAddresses();

private:
    // Starts a service on the folder's database with the given pack, then drops it at once. It
    // returns the start error or nullopt, and the loaded database stays behind.
    std::optional<QString> startOnce(const QString &packDir);
    QString dbPath() const { return m_dir->filePath("data/orax.db"); }
    QString storageUrl() const { return testStorageUrl(dbPath()); }
    QString packDir() const { return m_dir->filePath("pack"); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void ServerContentTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(FixturePack::standard().writeTo(packDir()));
}

void ServerContentTest::cleanup()
{
    m_dir.reset();
}

std::optional<QString> ServerContentTest::startOnce(const QString &dir)
{
    ServiceUnderTest service(storageUrl(), dir);
    return service.start();
}

void ServerContentTest::loadingTwiceChangesNothing()
{
    QCOMPARE(startOnce(packDir()), std::nullopt);
    const QStringList first = contentRows(dbPath());
    QCOMPARE(first.size(), 5); // 2 pages, 3 pictures
    // A second load of the same pack must leave every row, picture bytes included, just as the
    // first left it.
    QCOMPARE(startOnce(packDir()), std::nullopt);
    QCOMPARE(contentRows(dbPath()), first);
}

void ServerContentTest::restartFollowsAChangedPack()
{
    QCOMPARE(startOnce(packDir()), std::nullopt);

    // Drops photo.jpg, adds new.gif and rewrites help1, then loads this over the database that
    // already holds the standard pack.
    FixturePack changed = FixturePack::standard();
    changed.pictures.remove("photo.jpg");
    changed.pictures.insert("new.gif", QByteArray("GIF89a-new"));
    changed.pages.insert("help1", "<!DOCTYPE html><html><body>Changed</body></html>");
    QTemporaryDir newPack;
    QVERIFY(changed.writeTo(newPack.path()));

    ServiceUnderTest service(storageUrl(), newPack.path());
    QCOMPARE(service.start(), std::nullopt);
    auto client = service.client();
    // The list is comma-separated in name order and holds only the new pack's pictures. photo.jpg
    // is gone and new.gif is present.
    QCOMPARE(get(client, "/check_files_to_dl.asp").body, QByteArray("angle.gif,new.gif,tiny-1.gif"));
    QCOMPARE(get(client, "/tests/gifs/photo.jpg").status, 404);
    QCOMPARE(get(client, "/tests/gifs/new.gif").body, QByteArray("GIF89a-new"));
    QCOMPARE(get(client, "/test_page.asp?itemid=help1").body, changed.pages.value("help1"));
}

// Each row spoils the standard pack in one way. Start must fail with an error naming the problem,
// and the database must keep exactly what the good pack loaded.
void ServerContentTest::badPacksAreRefusedAndLoseNothing_data()
{
    QTest::addColumn<bool>("dropPictures");
    QTest::addColumn<QString>("addedName"); // a picture added to the fixture pack
    QTest::addColumn<QByteArray>("addedBytes");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("mentions");
    // This row clears every picture and adds none, since addedName is empty.
    QTest::newRow("no pictures") << true << "" << QByteArray() << false << "no pictures";
    // Picture contents are checked against the extension: HTML text under .gif and GIF bytes under
    // .jpg are both refused.
    QTest::newRow("gif that is not a GIF") << false << "fake.gif" << QByteArray("<html>") << false << "fake.gif";
    QTest::newRow("jpg that is not a JPEG") << false << "fake.jpg" << QByteArray("GIF89a") << false << "fake.jpg";
    QTest::newRow("name with a blank") << false << "two words.gif" << QByteArray("GIF89a") << false
                                       << "two words.gif";
    QTest::newRow("unreadable picture") << false << "locked.gif" << QByteArray("GIF89a") << true << "locked.gif";
}

void ServerContentTest::badPacksAreRefusedAndLoseNothing()
{
    QFETCH(bool, dropPictures);
    QFETCH(QString, addedName);
    QFETCH(QByteArray, addedBytes);
    QFETCH(bool, unreadable);
    QFETCH(QString, mentions);
    // A good load comes first, and its rows become the reference for the check at the end.
    QCOMPARE(startOnce(packDir()), std::nullopt);
    const QStringList loaded = contentRows(dbPath());

    FixturePack pack = FixturePack::standard();
    if (dropPictures)
        pack.pictures.clear();
    if (!addedName.isEmpty())
        pack.pictures.insert(addedName, addedBytes);
    QTemporaryDir bad;
    QVERIFY(pack.writeTo(bad.path()));
    // Clears every permission bit on the added picture. If the file still opens, as it does for
    // root, the row is skipped rather than counted as passing.
    if (unreadable) {
        QFile picture(bad.filePath("gifs/" + addedName));
        picture.setPermissions(QFileDevice::Permissions());
        if (picture.open(QIODevice::ReadOnly))
            QSKIP("this user reads any file (root), so nothing is unreadable");
    }

    const std::optional<QString> error = startOnce(bad.path());
    QVERIFY(error);
    QVERIFY2(error->contains(mentions), qPrintable(*error));
    // The refused pack changed nothing: the rows equal those of the first good load.
    QCOMPARE(contentRows(dbPath()), loaded);
}

void ServerContentTest::missingFolderIsRefused()
{
    // The folder is never created. The error must name it and say it does not exist.
    const std::optional<QString> error = startOnce(m_dir->filePath("nowhere"));
    QVERIFY(error);
    QVERIFY2(error->contains("nowhere") && error->contains("does not exist"), qPrintable(*error));
}

void ServerContentTest::builtDemoPackIsServed()
{
    const QDir demo(ORAX_CONTENT_DIR);
    // Sorted by name, so the joined list matches the order the service reports.
    const QStringList pictures = QDir(demo.filePath("gifs")).entryList({"*.gif", "*.jpg"}, QDir::Files, QDir::Name);
    const QStringList pages = QDir(demo.filePath("pages")).entryList({"*.html"}, QDir::Files);
    // An empty list means the demo pack has not been built, and the message says which target to
    // build.
    QVERIFY2(!pictures.isEmpty(), "build the orax_demo_content target first");
    ServiceUnderTest service(storageUrl(), demo.path());
    QCOMPARE(service.start(), std::nullopt);
    auto client = service.client();

    // The served list equals the pack's .gif and .jpg file names joined by commas.
    QCOMPARE(QString::fromUtf8(get(client, "/check_files_to_dl.asp").body), pictures.join(','));
    // Each picture is served byte for byte as it lies in the built pack.
    for (const QString &name : pictures) {
        QFile file(demo.filePath("gifs/" + name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(get(client, "/tests/gifs/" + name.toUtf8()).body, file.readAll());
    }
    QVERIFY(pages.contains("info1.html") && pages.contains("help1.html"));
    // info1 and help1 exist as files and come back as complete documents.
    for (const char *itemId : {"info1", "help1"}) {
        const Reply page = get(client, QByteArray("/test_page.asp?itemid=") + itemId);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("</html>"));
    }
}

// Item pages are reached by itemid and read from itemid.html. Site pages are reached by their own
// addresses.
void ServerContentTest::demoPagesAnswerTheirAddresses_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("file"); // in the built pack's pages/
    const QByteArray item = "/test_page.asp?itemid=";
    // The hub, the help window and the test window's alert pages.
    for (const char *itemId : {"info1", "help1", "Q_help", "V_help", "A_help", "test_intro_page", "awa1", "awa2",
                               "end_of_exam"})
        QTest::newRow(itemId) << item + itemId << QString(itemId) + ".html";
    // The essay practice's help topic has blanks; the client sends them encoded.
    QTest::newRow("topic with blanks") << item + "test%20intro%20page_help" << "test intro page_help.html";
    // pid 1, 2, 3 and 5 each have their own page.
    QTest::newRow("question bank") << QByteArray("/products.asp?pid=1") << "site-products-1.html";
    QTest::newRow("full tests") << QByteArray("/products.asp?pid=2") << "site-products-2.html";
    QTest::newRow("overview") << QByteArray("/products.asp?pid=3") << "site-products-3.html";
    QTest::newRow("study guide") << QByteArray("/products.asp?pid=5") << "site-products-5.html";
    // A missing pid, an unknown pid such as 4, or a pid that is not a number all fall back to the
    // overview page, pid 3.
    QTest::newRow("no pid: overview") << QByteArray("/products.asp") << "site-products-3.html";
    QTest::newRow("unknown pid: overview") << QByteArray("/products.asp?pid=4") << "site-products-3.html";
    QTest::newRow("pid not a number: overview") << QByteArray("/products.asp?pid=x%27") << "site-products-3.html";
    QTest::newRow("contact") << QByteArray("/contact.asp") << "site-contact.html";
    QTest::newRow("free demo") << QByteArray("/freedemo.asp") << "site-freedemo.html";
    QTest::newRow("reader") << QByteArray("/reader.asp") << "site-reader.html";
}

// Checks the page file first: a complete UTF-8 document with no outside references. The service's
// reply must then be that file byte for byte, with the HTML content type.
void ServerContentTest::demoPagesAnswerTheirAddresses()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, file);
    QFile page(QDir(ORAX_CONTENT_DIR).filePath("pages/" + file));
    QVERIFY2(page.open(QIODevice::ReadOnly), "build the orax_demo_content target first");
    const QByteArray html = page.readAll();
    // Pages stand alone: complete documents that load nothing from elsewhere.
    QVERIFY(html.startsWith("<!DOCTYPE html>") && html.trimmed().endsWith("</html>"));
    QVERIFY(html.contains("<meta charset=\"utf-8\">"));
    // Any of these substrings fails the page, and the message names the one found.
    for (const char *external : {"http:", "https:", "src=", "<link", "@import"})
        QVERIFY2(!html.contains(external), external);

    // Each row starts its own service on the built pack and the test's database.
    ServiceUnderTest service(storageUrl(), ORAX_CONTENT_DIR);
    QCOMPARE(service.start(), std::nullopt);
    auto client = service.client();
    const Reply reply = get(client, target);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.contentType, QByteArray("text/html; charset=utf-8"));
    QCOMPARE(reply.body, html);
}

QTEST_GUILESS_MAIN(ServerContentTest)
#include "tst_server_content.moc"
