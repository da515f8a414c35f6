// The start-up and page scripts, answered by a service running in-process
// against a small fixture pack, and request lines longer than the HTTP
// library takes by itself.

#include "support/ServiceFixture.h"

#include <QTemporaryDir>
#include <QTest>

// One service is started once in initTestCase and shared by every slot, so nothing a slot asks may
// change what a later slot expects. Each slot opens its own client from m_service.
class ServerScriptsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void showAnswersWithText();
    void checkFilesListsEveryPictureAndNothingElse();
    void picturesAreServedByteExact_data();
    void picturesAreServedByteExact();
    void refusedPictureNames_data();
    void refusedPictureNames();
    void pagesAreServedByItemId_data();
    void pagesAreServedByItemId();
    void unknownPagesGetANotFoundPage_data();
    void unknownPagesGetANotFoundPage();
    void unknownPathIs404();
    void longRequestLinesKeepTheirWholeQuery_data();
    void longRequestLinesKeepTheirWholeQuery();

private:
    // Holds both the written pack and the database file. QTemporaryDir removes the folder when the
    // test object is destroyed, which happens after cleanupTestCase has already dropped the
    // service.
    QTemporaryDir m_dir;
    // The expected bytes of pictures and pages are read back from this same object, so it must
    // stay as written by writeTo for the whole run.
    FixturePack m_pack = FixturePack::standard();
    std::unique_ptr<ServiceUnderTest> m_service;
};

void ServerScriptsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The pack has to be on disk before the service is built, because the service is given only
    // its folder path.
    QVERIFY(m_pack.writeTo(m_dir.filePath("pack")));
    m_service = std::make_unique<ServiceUnderTest>(testStorageUrl(m_dir.filePath("orax.db")),
                                                   m_dir.filePath("pack"));
    // start reports failure as an optional message; an empty optional means the service is
    // running, and QVERIFY2 prints the message otherwise.
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
}

void ServerScriptsTest::cleanupTestCase()
{
    // Destroys the service while the temporary folder with its database and pack still exists.
    m_service.reset();
}

void ServerScriptsTest::showAnswersWithText()
{
    auto client = m_service->client();
    // Only the status, a non-empty body and the exact content type with its charset are checked,
    // not what the text says.
    const Reply reply = get(client, "/show.asp");
    QCOMPARE(reply.status, 200);
    QVERIFY(!reply.body.isEmpty());
    QCOMPARE(reply.contentType, QByteArray("text/plain; charset=utf-8"));
}

void ServerScriptsTest::checkFilesListsEveryPictureAndNothingElse()
{
    auto client = m_service->client();
    // The expected names are in sorted order, and the pack's pictures are compared as one exact
    // byte string.
    const Reply reply = get(client, "/check_files_to_dl.asp");
    QCOMPARE(reply.status, 200);
    // Exactly the names joined by ",": no trailing separator, blank or line break.
    QCOMPARE(reply.body, QByteArray("angle.gif,photo.jpg,tiny-1.gif"));
}

void ServerScriptsTest::picturesAreServedByteExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contentType");
    // Each row names a picture in the pack together with the content type the reply must carry.
    QTest::newRow("gif") << "angle.gif" << QByteArray("image/gif");
    QTest::newRow("jpeg") << "photo.jpg" << QByteArray("image/jpeg");
    QTest::newRow("gif87a") << "tiny-1.gif" << QByteArray("image/gif");
}

void ServerScriptsTest::picturesAreServedByteExact()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contentType);
    auto client = m_service->client();
    const Reply reply = get(client, "/tests/gifs/" + name.toUtf8());
    QCOMPARE(reply.status, 200);
    // The body must equal the pack's bytes exactly, so any re-encoding or trimming of the picture
    // fails here.
    QCOMPARE(reply.body, m_pack.pictures.value(name));
    QCOMPARE(reply.contentType, contentType);
}

void ServerScriptsTest::refusedPictureNames_data()
{
    QTest::addColumn<QByteArray>("target");
    // Every row must get a 404. Lookups are exact and case-sensitive, and names that climb out of
    // the folder are refused whether raw or percent-encoded. So are a sub folder, an encoded
    // backslash, an empty name and a name that only contains "..".
    QTest::newRow("unknown") << QByteArray("/tests/gifs/missing.gif");
    QTest::newRow("other case") << QByteArray("/tests/gifs/ANGLE.GIF");
    QTest::newRow("empty name") << QByteArray("/tests/gifs/");
    QTest::newRow("dot dot") << QByteArray("/tests/gifs/..");
    QTest::newRow("up to a page") << QByteArray("/tests/gifs/../pages/info1.html");
    QTest::newRow("encoded up") << QByteArray("/tests/gifs/%2E%2E%2Fpages%2Finfo1.html");
    QTest::newRow("encoded slash") << QByteArray("/tests/gifs/x%2Fangle.gif");
    QTest::newRow("sub folder") << QByteArray("/tests/gifs/gifs/angle.gif");
    QTest::newRow("backslash") << QByteArray("/tests/gifs/x%5Cangle.gif");
    QTest::newRow("dots inside") << QByteArray("/tests/gifs/angle..gif");
}

void ServerScriptsTest::refusedPictureNames()
{
    QFETCH(QByteArray, target);
    auto client = m_service->client();
    const Reply reply = get(client, target);
    QCOMPARE(reply.status, 404);
    // This also rules out a reply that has an error status but still carries GIF picture bytes.
    QVERIFY(!reply.body.startsWith("GIF"));
}

void ServerScriptsTest::pagesAreServedByItemId_data()
{
    QTest::addColumn<QString>("itemId");
    // The row names say what the byte comparison below guards: UTF-8 text and CR LF line ends must
    // both come back unchanged.
    QTest::newRow("info1, utf-8") << "info1";
    QTest::newRow("help1, CR LF kept") << "help1";
}

void ServerScriptsTest::pagesAreServedByItemId()
{
    QFETCH(QString, itemId);
    auto client = m_service->client();
    const Reply reply = get(client, "/test_page.asp?itemid=" + itemId.toUtf8());
    QCOMPARE(reply.status, 200);
    // Compared byte for byte with the pack page, so rewritten line ends or a different encoding
    // fail this check.
    QCOMPARE(reply.body, m_pack.pages.value(itemId));
    QCOMPARE(reply.contentType, QByteArray("text/html; charset=utf-8"));
}

void ServerScriptsTest::unknownPagesGetANotFoundPage_data()
{
    QTest::addColumn<QByteArray>("target");
    // Ids are matched exactly. A different case, a path, a file name with its extension, an empty
    // id and a missing id all count as unknown.
    QTest::newRow("unknown id") << QByteArray("/test_page.asp?itemid=nothing_here");
    QTest::newRow("other case") << QByteArray("/test_page.asp?itemid=INFO1");
    QTest::newRow("path-like id") << QByteArray("/test_page.asp?itemid=..%2Fpages%2Finfo1");
    QTest::newRow("file name as id") << QByteArray("/test_page.asp?itemid=info1.html");
    QTest::newRow("empty id") << QByteArray("/test_page.asp?itemid=");
    QTest::newRow("no id") << QByteArray("/test_page.asp");
}

void ServerScriptsTest::unknownPagesGetANotFoundPage()
{
    QFETCH(QByteArray, target);
    auto client = m_service->client();
    const Reply reply = get(client, target);
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.contentType, QByteArray("text/html; charset=utf-8"));
    // A full HTML page is required: it starts with the doctype, carries the title and, after
    // trailing blanks are trimmed, ends with the closing html tag.
    QVERIFY(reply.body.startsWith("<!DOCTYPE html>"));
    QVERIFY(reply.body.contains("<title>Page not found</title>"));
    QVERIFY(reply.body.trimmed().endsWith("</html>"));
}

void ServerScriptsTest::unknownPathIs404()
{
    auto client = m_service->client();
    QCOMPARE(get(client, "/no_such_script.asp").status, 404);
    // Script paths are case-sensitive: /show.asp answers 200 in showAnswersWithText, while the
    // upper-case form is 404.
    QCOMPARE(get(client, "/SHOW.ASP").status, 404);
}

void ServerScriptsTest::longRequestLinesKeepTheirWholeQuery_data()
{
    QTest::addColumn<int>("lineLength"); // "GET " + target + " HTTP/1.1", without the line end
    QTest::addColumn<int>("status");
    // A request line of exactly 65536 bytes is served. One byte more is refused with 414.
    QTest::newRow("64 KiB") << 64 * 1024 << 200;
    QTest::newRow("one byte more") << 64 * 1024 + 1 << 414;
}

void ServerScriptsTest::longRequestLinesKeepTheirWholeQuery()
{
    QFETCH(int, lineLength);
    QFETCH(int, status);
    // The key the script reads comes last, far beyond the first 8 KiB.
    const QByteArray start = "/test_page.asp?pad=";
    const QByteArray end = "&itemid=info1";
    // The fixed parts are 4 + 19 + 13 + 9 = 45 bytes, so the 64 KiB row pads with 65536 − 45 =
    // 65491 'x' bytes.
    const int fill = lineLength - int(qstrlen("GET ") + start.size() + end.size() + qstrlen(" HTTP/1.1"));
    auto client = m_service->client();
    const Reply reply = get(client, start + QByteArray(fill, 'x') + end);
    QCOMPARE(reply.status, status);
    // The page body is checked only when the long line was accepted; a 414 reply is checked by
    // status alone.
    if (status == 200)
        QCOMPARE(reply.body, m_pack.pages.value("info1"));
    // The connection, kept or new, goes on with the next request.
    QCOMPARE(get(client, "/test_page.asp?itemid=help1").body, m_pack.pages.value("help1"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(ServerScriptsTest)
#include "tst_server_scripts.moc"
