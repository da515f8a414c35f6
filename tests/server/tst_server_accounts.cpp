// Registration, sign-in, what is stored of passwords and sessions, and the
// check that ties a request's user to its session.

#include "support/ServiceFixture.h"

#include "accounts/credentials.h"
#include "accounts/sessions.h"
#include "http/script_request.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

QByteArray tokenFrom(const QByteArray &setCookie)
{
    static const QRegularExpression pattern(QStringLiteral("^ORAXSESSION=([0-9a-f]{64}); Path=/; HttpOnly$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(setCookie));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

} // namespace

class ServerAccountsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void registerThenSignIn();
    void concurrentRegistrationsAllStored();
    void refusedSignIns_data();
    void refusedSignIns();
    void registrationNeedsNameAndPassword_data();
    void registrationNeedsNameAndPassword();
    void passwordIsStoredOnlyAsArgon2idHash();
    void sessionTokenIsStoredOnlyHashed();
    void failedSignInsLeaveTheDatabaseAlone();
    void passwordWorkWaitsForATurn();
    void fullIdRangeRefusesNewAccounts();
    void percentEncodedValuesArriveDecoded_data();
    void percentEncodedValuesArriveDecoded();
    void requireUser_data();
    void requireUser();
    void peerAddress_data();
    void peerAddress();

private:
    QByteArray signIn(const QByteArray &query, QByteArray *token = nullptr);
    QString dbPath() const { return m_dir->filePath("orax.db"); }
    QString storageUrl() const { return testStorageUrl(dbPath()); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
};

void ServerAccountsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(FixturePack::standard().writeTo(m_dir->filePath("pack")));
    m_service = std::make_unique<ServiceUnderTest>(storageUrl(), m_dir->filePath("pack"));
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
}

void ServerAccountsTest::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

QByteArray ServerAccountsTest::signIn(const QByteArray &query, QByteArray *token)
{
    auto client = m_service->client();
    const Reply reply = get(client, "/start_app.asp?" + query);
    if (token)
        *token = tokenFrom(reply.setCookie);
    return reply.body;
}

void ServerAccountsTest::registerThenSignIn()
{
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=ann&ps=abc").body, QByteArray("OK"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=ann&ps=other").body, QByteArray("EXIST"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=bob&ps=abc").body, QByteArray("OK"));

    DatabaseReader db(dbPath());
    const int annId = db.scalar("SELECT id FROM users WHERE user_name = 'ann'").toInt();
    const int bobId = db.scalar("SELECT id FROM users WHERE user_name = 'bob'").toInt();
    QVERIFY(annId >= 1 && annId <= 32767);
    QVERIFY(bobId != annId);

    QByteArray token;
    QCOMPARE(signIn("Uname=ann&pass=abc", &token), "USEROK;" + QByteArray::number(annId) + ";0");
    QVERIFY2(!token.isEmpty(), "the sign-in sets ORAXSESSION=<64 hex>; Path=/; HttpOnly");
    QByteArray secondToken;
    QCOMPARE(signIn("Uname=bob&pass=abc", &secondToken), "USEROK;" + QByteArray::number(bobId) + ";0");
    QVERIFY(secondToken != token);
}

void ServerAccountsTest::concurrentRegistrationsAllStored()
{
    // Writers racing for the database: every one must be answered and stored,
    // none refused because another held the write lock for a moment.
    constexpr int writers = 8;
    constexpr int accountsEach = 12;
    std::vector<std::thread> threads;
    std::vector<QByteArrayList> replies(writers);
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([this, w, &replies] {
            auto client = m_service->client();
            for (int i = 0; i < accountsEach; ++i) {
                const QByteArray name = "racer" + QByteArray::number(w) + "x" + QByteArray::number(i);
                replies[w] << get(client, "/create_orax_logon.asp?us=" + name + "&ps=pw").body;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const QByteArrayList &answered : replies)
        QCOMPARE(answered, QByteArrayList(accountsEach, "OK"));
    DatabaseReader db(dbPath());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM users WHERE user_name LIKE 'racer%'").toInt(), writers * accountsEach);
}

void ServerAccountsTest::refusedSignIns_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("wrong password") << QByteArray("Uname=ann&pass=abd");
    QTest::newRow("password case") << QByteArray("Uname=ann&pass=ABC");
    QTest::newRow("password prefix") << QByteArray("Uname=ann&pass=ab");
    QTest::newRow("empty password") << QByteArray("Uname=ann&pass=");
    QTest::newRow("unknown name") << QByteArray("Uname=anne&pass=abc");
    QTest::newRow("name case") << QByteArray("Uname=Ann&pass=abc");
    QTest::newRow("no password key") << QByteArray("Uname=ann");
    QTest::newRow("no name key") << QByteArray("pass=abc");
    QTest::newRow("keys in other case") << QByteArray("uname=ann&Pass=abc");
}

void ServerAccountsTest::refusedSignIns()
{
    QFETCH(QByteArray, query);
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=ann&ps=abc").body, QByteArray("OK"));
    QByteArray token;
    QCOMPARE(signIn(query, &token), QByteArray("USERBAD;"));
    QVERIFY(token.isEmpty());
}

void ServerAccountsTest::registrationNeedsNameAndPassword_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("empty name") << QByteArray("us=&ps=abc");
    QTest::newRow("empty password") << QByteArray("us=ann&ps=");
    QTest::newRow("no keys") << QByteArray("");
    QTest::newRow("no password key") << QByteArray("us=ann");
}

void ServerAccountsTest::registrationNeedsNameAndPassword()
{
    QFETCH(QByteArray, query);
    auto client = m_service->client();
    const Reply reply = get(client, "/create_orax_logon.asp?" + query);
    QCOMPARE(reply.status, 200);
    QVERIFY(!reply.body.isEmpty());
    QVERIFY(reply.body != "OK");
    QCOMPARE(DatabaseReader(dbPath()).scalar("SELECT COUNT(*) FROM users").toInt(), 0);
}

void ServerAccountsTest::passwordIsStoredOnlyAsArgon2idHash()
{
    const QByteArray password = "Correct-Horse-7";
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=carla&ps=" + password).body, QByteArray("OK"));
    QVERIFY(signIn("Uname=carla&pass=" + password).startsWith("USEROK;"));

    DatabaseReader db(dbPath());
    const QString hash = db.scalar("SELECT password_hash FROM users WHERE user_name = 'carla'").toString();
    QVERIFY2(hash.startsWith("$argon2id$"), qPrintable(hash));
    QVERIFY(!hash.contains(QString::fromLatin1(password)));
    // Nowhere on disk either: not in another column, a log table or the WAL.
    QVERIFY(!sqliteFilesContent(dbPath()).contains(password));
}

void ServerAccountsTest::sessionTokenIsStoredOnlyHashed()
{
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=dora&ps=pw").body, QByteArray("OK"));
    QByteArray token;
    QVERIFY(signIn("Uname=dora&pass=pw", &token).startsWith("USEROK;"));
    QVERIFY(!token.isEmpty());

    DatabaseReader db(dbPath());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM sessions").toInt(), 1);
    const QString stored = db.scalar("SELECT token_hash FROM sessions").toString();
    QVERIFY(!stored.isEmpty());
    QVERIFY(stored != QString::fromLatin1(token));
    QVERIFY(!sqliteFilesContent(dbPath()).contains(token));
}

void ServerAccountsTest::failedSignInsLeaveTheDatabaseAlone()
{
    // Failures are counted in the service's memory: guessing, even at names
    // that have no account, writes nothing.
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=eve&ps=right").body, QByteArray("OK"));
    QCOMPARE(signIn("Uname=eve&pass=wrong"), QByteArray("USERBAD;"));
    QCOMPARE(signIn("Uname=nobody&pass=x"), QByteArray("USERBAD;"));
    QCOMPARE(signIn("Uname=" + QByteArray(5000, 'n') + "&pass=x"), QByteArray("USERBAD;"));
    // Held back a moment after the failure, then let in.
    QVERIFY(signIn("Uname=eve&pass=right").startsWith("USEROK;"));

    DatabaseReader db(dbPath());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM login_failures").toInt(), 0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM users").toInt(), 1);
}

void ServerAccountsTest::passwordWorkWaitsForATurn()
{
    using namespace std::chrono_literals;
    auto client = m_service->client();
    client.set_read_timeout(30, 0);
    QCOMPARE(get(client, "/create_orax_logon.asp?us=fay&ps=pw").body, QByteArray("OK"));

    // With every Argon2id turn taken here, a sign-in waits for one, without
    // holding a worker.
    WorkTurns &turns = WorkTurns::passwords();
    std::vector<WorkTurns::Turn> held;
    while (auto turn = turns.tryTake())
        held.push_back(std::move(*turn));
    QCOMPARE(held.size(), turns.limit());
    std::atomic<bool> answered{false};
    Reply signedIn;
    std::thread signingIn([&] {
        auto own = m_service->client();
        own.set_read_timeout(30, 0);
        signedIn = get(own, "/start_app.asp?Uname=fay&pass=pw");
        answered = true;
    });
    std::this_thread::sleep_for(300ms);
    const bool answeredWhileHeld = answered;
    const int otherStatus = get(client, "/show.asp").status;
    const bool answeredAfterOther = answered;
    held.clear();
    signingIn.join();
    QVERIFY(!answeredWhileHeld);
    QCOMPARE(otherStatus, 200);
    QVERIFY(!answeredAfterOther);
    QVERIFY(signedIn.body.startsWith("USEROK;"));

    // One that cannot get a turn in time is told the service has a problem,
    // which the client reports as such (not as a wrong password).
    while (auto turn = turns.tryTake())
        held.push_back(std::move(*turn));
    const Reply busy = get(client, "/start_app.asp?Uname=fay&pass=pw");
    QCOMPARE(busy.status, 500);
    QCOMPARE(busy.body, QByteArray("ERROR"));
    held.clear();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=gus&ps=pw").body, QByteArray("OK"));
}

void ServerAccountsTest::fullIdRangeRefusesNewAccounts()
{
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=first&ps=pw").body, QByteArray("OK"));
    DatabaseReader db(dbPath());
    QVERIFY(db.exec("INSERT INTO users (id, user_name, password_hash, free_tag, created_at)"
                    " VALUES (32767, 'last', 'x', '0', 'now')"));

    QCOMPARE(get(client, "/create_orax_logon.asp?us=late&ps=pw").body, QByteArray("FULL"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=first&ps=pw").body, QByteArray("EXIST"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM users").toInt(), 2);
    QCOMPARE(db.scalar("SELECT MAX(id) FROM users").toInt(), 32767);
}

void ServerAccountsTest::percentEncodedValuesArriveDecoded_data()
{
    // The same text registered in one spelling and signed in with another.
    QTest::addColumn<QByteArray>("registered");
    QTest::addColumn<QByteArray>("signedIn");
    QTest::addColumn<QString>("text");
    QTest::newRow("space") << QByteArray("a%20b") << QByteArray("a%20b") << "a b";
    QTest::newRow("plus, encoded then raw") << QByteArray("a%2Bb") << QByteArray("a+b") << "a+b";
    QTest::newRow("u umlaut, encoded then raw") << QByteArray("%C3%BC") << QByteArray("\xC3\xBC")
                                                << QString::fromUtf8("\xC3\xBC");
    QTest::newRow("ampersand, hash, percent") << QByteArray("x%26y%23z%25") << QByteArray("x%26y%23z%25")
                                              << "x&y#z%";
    QTest::newRow("equals, raw then encoded") << QByteArray("k=v") << QByteArray("k%3Dv") << "k=v";
    QTest::newRow("at sign") << QByteArray("ann@box") << QByteArray("ann%40box") << "ann@box";
    QTest::newRow("surrounding blanks") << QByteArray("%20pad%20") << QByteArray("%20pad%20") << " pad ";
}

void ServerAccountsTest::percentEncodedValuesArriveDecoded()
{
    QFETCH(QByteArray, registered);
    QFETCH(QByteArray, signedIn);
    QFETCH(QString, text);
    auto client = m_service->client();
    // The text serves as user name and password at once, so both keys are checked.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=" + registered + "&ps=" + registered).body, QByteArray("OK"));

    DatabaseReader db(dbPath());
    QCOMPARE(db.scalar("SELECT user_name FROM users").toString(), text);
    QVERIFY(signIn("Uname=" + signedIn + "&pass=" + signedIn).startsWith("USEROK;"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=" + signedIn + "&ps=x").body, QByteArray("EXIST"));
}

void ServerAccountsTest::requireUser_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("cookie"); // "@own" stands for the signed-in user's cookie
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("error");

    const int none = -1;
    QTest::newRow("own id") << QByteArray("/x.asp?userid=@id") << QByteArray("@own") << "userid" << true << none;
    QTest::newRow("own id among other cookies")
        << QByteArray("/x.asp?UserId=@id&type=0") << QByteArray("theme=dark; @own; lang=en") << "UserId" << true
        << none;
    QTest::newRow("another user's id") << QByteArray("/x.asp?user_=@other") << QByteArray("@own") << "user_"
                                       << false << int(ServiceError::WrongUser);
    QTest::newRow("id not a number") << QByteArray("/x.asp?user=abc") << QByteArray("@own") << "user" << false
                                     << int(ServiceError::WrongUser);
    QTest::newRow("no cookie") << QByteArray("/x.asp?userid=@id") << QByteArray() << "userid" << false
                               << int(ServiceError::NotSignedIn);
    QTest::newRow("unknown token") << QByteArray("/x.asp?userid=@id")
                                   << QByteArray("ORAXSESSION=" + QByteArray(64, 'a')) << "userid" << false
                                   << int(ServiceError::NotSignedIn);
    QTest::newRow("empty token") << QByteArray("/x.asp?userid=@id") << QByteArray("ORAXSESSION=") << "userid"
                                 << false << int(ServiceError::NotSignedIn);
    QTest::newRow("key missing") << QByteArray("/x.asp?other=@id") << QByteArray("@own") << "userid" << false
                                 << int(ServiceError::BadRequest);
    QTest::newRow("key in other case") << QByteArray("/x.asp?userid=@id") << QByteArray("@own") << "UserId"
                                       << false << int(ServiceError::BadRequest);
}

void ServerAccountsTest::requireUser()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, cookie);
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    QFETCH(int, error);

    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=fay&ps=pw").body, QByteArray("OK"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=gus&ps=pw").body, QByteArray("OK"));
    QByteArray token;
    const QByteArray reply = signIn("Uname=fay&pass=pw", &token);
    QVERIFY(reply.startsWith("USEROK;"));
    const QByteArray ownId = reply.split(';').at(1);
    const QByteArray otherId = DatabaseReader(dbPath()).scalar("SELECT id FROM users WHERE user_name = 'gus'").toByteArray();

    httplib::Request request;
    request.target = target.replace("@id", ownId).replace("@other", otherId).toStdString();
    if (!cookie.isEmpty())
        request.set_header("Cookie", cookie.replace("@own", "ORAXSESSION=" + token).toStdString());

    const Outcome<int> user = ::requireUser(ScriptRequest(request, m_service->service().storage()), key);
    QCOMPARE(user.ok(), accepted);
    if (accepted)
        QCOMPARE(user.value(), ownId.toInt());
    else
        QCOMPARE(int(user.error()), error);
}

void ServerAccountsTest::peerAddress_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("realIp"); // empty: no X-Real-IP header
    QTest::addColumn<QString>("expected");
    QTest::newRow("direct client") << "192.0.2.7" << "" << "192.0.2.7";
    QTest::newRow("a remote client cannot name another address") << "192.0.2.7" << "198.51.100.1" << "192.0.2.7";
    QTest::newRow("local proxy") << "127.0.0.1" << "198.51.100.1" << "198.51.100.1";
    QTest::newRow("local proxy over IPv6") << "::1" << "2001:db8::5" << "2001:db8::5";
    QTest::newRow("local proxy without the header") << "127.0.0.1" << "" << "127.0.0.1";
}

void ServerAccountsTest::peerAddress()
{
    QFETCH(QString, peer);
    QFETCH(QString, realIp);
    QFETCH(QString, expected);
    httplib::Request request;
    request.remote_addr = peer.toStdString();
    if (!realIp.isEmpty())
        request.set_header("X-Real-IP", realIp.toStdString());
    QCOMPARE(QString::fromStdString(ScriptRequest(request, m_service->service().storage()).peerAddress()), expected);
}

QTEST_GUILESS_MAIN(ServerAccountsTest)
#include "tst_server_accounts.moc"
