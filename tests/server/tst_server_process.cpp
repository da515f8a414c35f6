// The orax-service program itself: its listening line, clean exit on SIGTERM,
// exit codes for bad command lines, and that no secret reaches its output.

#include "support/ServiceFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString program = QStringLiteral(ORAX_PROGRAM_DIR "/orax-service");

} // namespace

class ServerProcessTest final : public QObject {
    Q_OBJECT

private slots:
    void servesThenStopsCleanlyOnSigterm();
    void refusedStarts_data();
    void refusedStarts();
    void listOutboxPrintsWaitingMailAndExits();
};

void ServerProcessTest::servesThenStopsCleanlyOnSigterm()
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("new/folder/orax.db");
    const QByteArray secret = "Sup3r-Secret-Pw";
    QProcess service;
    service.start(program, {"--listen", "127.0.0.1:0", "--db", testStorageUrl(dbPath), "--content", ORAX_CONTENT_DIR,
                            "--demo-user", "demo:" + secret, "--threads", "2"});
    QVERIFY(service.waitForStarted());
    while (!service.canReadLine() && service.waitForReadyRead(30000)) {
    }
    QVERIFY2(service.canReadLine(), service.readAllStandardError().constData());

    const QString line = QString::fromUtf8(service.readLine());
    static const QRegularExpression listening(R"(^orax-service listening on http://127\.0\.0\.1:(\d+)/\n$)");
    const QRegularExpressionMatch match = listening.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    if (!testingOnPostgres())
        QVERIFY(QFileInfo::exists(dbPath));

    httplib::Client client("127.0.0.1", match.captured(1).toInt());
    client.set_url_encode(false);
    QCOMPARE(get(client, "/show.asp").status, 200);
    QVERIFY(get(client, "/start_app.asp?Uname=demo&pass=" + secret).body.startsWith("USEROK;"));
    QCOMPARE(get(client, "/start_app.asp?Uname=demo&pass=" + secret + "x").body, QByteArray("USERBAD;"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=demo&ps=" + secret).body, QByteArray("EXIST"));

    service.terminate();
    QVERIFY(service.waitForFinished(30000));
    QCOMPARE(service.exitStatus(), QProcess::NormalExit);
    QCOMPARE(service.exitCode(), 0);
    const QByteArray output = service.readAllStandardOutput() + service.readAllStandardError();
    QVERIFY2(!output.contains(secret), output.constData());
    QVERIFY(!output.contains("ORAXSESSION"));
}

void ServerProcessTest::refusedStarts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("mentions");
    const QString content = ORAX_CONTENT_DIR;
    QTest::newRow("no content option") << QStringList{"--listen", "127.0.0.1:0"} << 2 << "--content";
    QTest::newRow("bad listen") << QStringList{"--listen", "127.0.0.1", "--content", content} << 2 << "--listen";
    QTest::newRow("unknown option") << QStringList{"--verbose", "--content", content} << 2 << "verbose";
    // Nothing listens on port 1; the message names the database without its password.
    QTest::newRow("postgresql out of reach")
        << QStringList{"--listen", "127.0.0.1:0", "--db", "postgresql://u:Pw-Not-Shown@127.0.0.1:1/orax", "--content",
                       content}
        << 1 << "cannot open the database postgresql://u@127.0.0.1:1/orax";
    QTest::newRow("relay that is not smtp") << QStringList{"--listen", "127.0.0.1:0", "--content", content,
                                                           "--smtp", "http://127.0.0.1:25"}
                                            << 2 << "--smtp";
    QTest::newRow("listing a database that does not exist")
        << QStringList{"--db", "sqlite:/nonexistent/orax.db", "--list-outbox"} << 1 << "/nonexistent/orax.db";
    QTest::newRow("missing content folder") << QStringList{"--listen", "127.0.0.1:0", "--content", "/nonexistent/pack"}
                                            << 1 << "/nonexistent/pack";
}

void ServerProcessTest::refusedStarts()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, mentions);
    QTemporaryDir dir;
    if (!arguments.contains("--db"))
        arguments << "--db" << testStorageUrl(dir.filePath("orax.db"));
    QProcess service;
    service.start(program, arguments);
    QVERIFY(service.waitForFinished(30000));
    QCOMPARE(service.exitStatus(), QProcess::NormalExit);
    QCOMPARE(service.exitCode(), exitCode);
    const QString errors = QString::fromUtf8(service.readAllStandardError());
    QVERIFY2(errors.startsWith("orax-service: ") && errors.contains(mentions), qPrintable(errors));
    QVERIFY(!errors.contains("Pw-Not-Shown"));
    QVERIFY(service.readAllStandardOutput().isEmpty());
}

void ServerProcessTest::listOutboxPrintsWaitingMailAndExits()
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("orax.db");
    QVERIFY(FixturePack::standard().writeTo(dir.filePath("pack")));
    int annId = 0;
    {
        ServiceUnderTest service(testStorageUrl(dbPath), dir.filePath("pack")); // no relay: mail stays queued
        QCOMPARE(service.start(), std::nullopt);
        auto client = service.client();
        const auto ann = signIn(client, "ann", "pw-ann");
        QVERIFY(ann);
        annId = ann->userId;
        for (const QByteArray friendName : {"Bob%20Lee", "Carol"}) {
            const QByteArray query = "/send_app_mail.aspx?from=ann@example.org&to1=" + friendName
                                     + "&to2=friend@example.org&user=" + QByteArray::number(annId);
            QCOMPARE(get(client, query, ann->cookie).body, QByteArray("OK"));
        }
    }
    DatabaseReader db(dbPath);
    QVERIFY(db.exec("UPDATE outbox SET sent_at = '2030-01-01T00:00:00.000Z' WHERE friend_name = 'Carol'"));

    QProcess lister;
    lister.start(program, {"--db", testStorageUrl(dbPath), "--list-outbox"});
    QVERIFY(lister.waitForFinished(30000));
    QCOMPARE(lister.exitCode(), 0);
    const QString output = QString::fromUtf8(lister.readAllStandardOutput());
    const QRegularExpression line(
        QStringLiteral("^#1 \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ user %1 from <ann@example.org> "
                       "to Bob Lee <friend@example.org> attempts 0\n$")
            .arg(annId));
    QVERIFY2(line.match(output).hasMatch(), qPrintable(output)); // the sent one is not listed
}

QTEST_GUILESS_MAIN(ServerProcessTest)
#include "tst_server_process.moc"
