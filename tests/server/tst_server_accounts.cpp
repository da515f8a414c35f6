// Registration, sign-in, what is stored of passwords and sessions, and the
// check that ties a request's user to its session.

#include "support/ServiceFixture.h"

#include "accounts/credentials.h"
#include "accounts/sessions.h"
#include "http/service_error.h"
#include "http/script_request.h"
#include "http/trusted_proxies.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Pulls the session token out of a Set-Cookie value, or returns an empty array when the value has
// any other shape. One call therefore both yields the token and checks the exact cookie
// attributes: a value with an extra attribute such as Secure, uppercase hex or a shorter token
// gives empty, just as a reply without a cookie does.
QByteArray tokenFrom(const QByteArray &setCookie)
{
    // Static, so the pattern is built once for all calls. It is anchored at both ends, so nothing
    // may come before the name or after SameSite=Lax.
    static const QRegularExpression pattern(
        QStringLiteral("^ORAXSESSION=([0-9a-f]{64}); Path=/; HttpOnly; SameSite=Lax$"));
    // Latin-1 maps each byte to one character, so any non-ASCII byte simply fails the hex class
    // instead of being turned into some other text first.
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(setCookie));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

} // namespace

// Every test gets a fresh temporary directory, content pack, database and running service from
// init(), and cleanup() removes them. Tests talk to the service over loopback HTTP and read the
// SQLite file directly through DatabaseReader.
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
    void userNamesAtRegistration_data();
    void userNamesAtRegistration();
    void spellingsOfOneName_data();
    void spellingsOfOneName();
    void blanksAroundNameGoButPasswordKeepsThem();
    void passwordsThatAreNotUtf8AreRefused();
    void accountsFromBeforeNameKeysKeepWorking();
    void percentEncodedValuesArriveDecoded_data();
    void percentEncodedValuesArriveDecoded();
    void requireUser_data();
    void requireUser();
    void cookieIsSecureWhenServedOverHttps();
    void registrationsFromOneAddressAreLimited();
    void sessionEndsWhenUnused();
    void sessionEndsAfterItsLifetimeHoweverUsed();
    void lastUseIsWrittenOnlyEveryFewMinutes();
    void endedSessionsAreDeletedBySignIns();
    void peerAddress_data();
    void peerAddress();

private:
    // Sends the query to /start_app.asp and returns the reply body. When token is given, it also
    // receives the token parsed by tokenFrom, which is empty if no cookie of the expected shape
    // came back.
    QByteArray signIn(const QByteArray &query, QByteArray *token = nullptr);
    // Starts the service again on the same database, with options changed.
    void restart(const std::function<void(ServiceOptions &)> &adjust);
    // Restarts with a session clock that is `m_later` ahead of the real one.
    void restartWithSessionClock();
    // The signed-in user of a session token, as every user script checks it.
    Outcome<int> sessionUser(const QByteArray &token);

    // Offset in seconds that restartWithSessionClock's clock adds to real UTC time. It is shared
    // so the clock lambda keeps its own reference and sees later stores by the test. It is atomic
    // because the service reads it from its own threads.
    std::shared_ptr<std::atomic<qint64>> m_later = std::make_shared<std::atomic<qint64>>(0);
    QString dbPath() const { return m_dir->filePath("orax.db"); }
    // The service is given this URL form, while DatabaseReader and sqliteFilesContent open the
    // plain file path from dbPath().
    QString storageUrl() const { return testStorageUrl(dbPath()); }

    // Owns the database file and the pack. Resetting it deletes both, so it must outlive
    // m_service.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
};

void ServerAccountsTest::init()
{
    // Cleared before the service starts, so an offset left by the previous test cannot move this
    // test's session clock.
    m_later->store(0);
    m_dir = std::make_unique<QTemporaryDir>();
    // The pack has to be on disk before start(), since its folder is handed to the service as the
    // content directory.
    QVERIFY(FixturePack::standard().writeTo(m_dir->filePath("pack")));
    m_service = std::make_unique<ServiceUnderTest>(storageUrl(), m_dir->filePath("pack"));
    const auto error = m_service->start();
    // start() returns an error text only on failure; QVERIFY2 stops the test and prints that text.
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
}

void ServerAccountsTest::cleanup()
{
    // The service goes first, so it has stopped using the database before the temporary directory
    // holding it is removed.
    m_service.reset();
    m_dir.reset();
}

QByteArray ServerAccountsTest::signIn(const QByteArray &query, QByteArray *token)
{
    auto client = m_service->client();
    // The query is appended without any encoding, so the caller controls every byte the service
    // receives.
    const Reply reply = get(client, "/start_app.asp?" + query);
    if (token)
        *token = tokenFrom(reply.setCookie);
    return reply.body;
}

void ServerAccountsTest::restart(const std::function<void(ServiceOptions &)> &adjust)
{
    // The old service is destroyed before the new one opens the same database, so two services
    // never run on it at once. Data already written survives, because m_dir is kept.
    m_service.reset();
    m_service = std::make_unique<ServiceUnderTest>(storageUrl(), m_dir->filePath("pack"), adjust);
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
}

void ServerAccountsTest::restartWithSessionClock()
{
    // Captures the shared pointer, not this, so the clock holds its own reference to the offset.
    restart([later = m_later](ServiceOptions &options) {
        // With m_later set to 7200, for example, the session code sees a time two hours ahead of
        // now, with no waiting.
        options.sessions.clock = [later] { return QDateTime::currentDateTimeUtc().addSecs(later->load()); };
    });
}

// Builds a request in memory, without HTTP, that carries only the session cookie. It hands that to
// signedInUser together with the running service's storage, so the lookup is the one user scripts
// perform.
Outcome<int> ServerAccountsTest::sessionUser(const QByteArray &token)
{
    httplib::Request request;
    // The path is arbitrary; only the cookie takes part in the lookup.
    request.target = "/x.asp";
    request.set_header("Cookie", ("ORAXSESSION=" + token).toStdString());
    return signedInUser(ScriptRequest(request, m_service->service().storage()));
}

void ServerAccountsTest::registerThenSignIn()
{
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=ann&ps=abc").body, QByteArray("OK"));
    // A second registration of an existing name is refused with EXIST, even though its password
    // differs.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=ann&ps=other").body, QByteArray("EXIST"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=bob&ps=abc").body, QByteArray("OK"));

    DatabaseReader db(dbPath());
    const int annId = db.scalar("SELECT id FROM users WHERE user_name = 'ann'").toInt();
    const int bobId = db.scalar("SELECT id FROM users WHERE user_name = 'bob'").toInt();
    // Ids must lie in 1..32767, the range that fullIdRangeRefusesNewAccounts fills to its top.
    QVERIFY(annId >= 1 && annId <= 32767);
    QVERIFY(bobId != annId);

    QByteArray token;
    // A sign-in replies "USEROK;<id>;0" and sets the session cookie.
    QCOMPARE(signIn("Uname=ann&pass=abc", &token), "USEROK;" + QByteArray::number(annId) + ";0");
    QVERIFY2(!token.isEmpty(), "the sign-in sets ORAXSESSION=<64 hex>; Path=/; HttpOnly; SameSite=Lax");
    QByteArray secondToken;
    QCOMPARE(signIn("Uname=bob&pass=abc", &secondToken), "USEROK;" + QByteArray::number(bobId) + ";0");
    // Each sign-in gets its own token, so two users never share one.
    QVERIFY(secondToken != token);
}

void ServerAccountsTest::concurrentRegistrationsAllStored()
{
    // Raises the per-address limit to 1000 a second, since all 96 registrations come from the one
    // loopback address and must not be answered FULL.
    restart([](ServiceOptions &options) { options.limits.registrationsPerAddress = {1000, 1s}; });
    // Writers racing for the database: every one must be answered and stored,
    // none refused because another held the write lock for a moment.
    constexpr int writers = 8;
    // 8 writers times 12 accounts gives 96 registrations racing for the write lock.
    constexpr int accountsEach = 12;
    std::vector<std::thread> threads;
    // One reply list per writer, sized before any thread starts, so threads never touch the same
    // list and the vector is never reallocated under them.
    std::vector<QByteArrayList> replies(writers);
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([this, w, &replies] {
            // Each thread makes its own client rather than sharing one across threads.
            auto client = m_service->client();
            for (int i = 0; i < accountsEach; ++i) {
                // Names are unique across threads: writer 3's sixth account, for example, is
                // "racer3x5".
                const QByteArray name = "racer" + QByteArray::number(w) + "x" + QByteArray::number(i);
                replies[w] << get(client, "/create_orax_logon.asp?us=" + name + "&ps=pw").body;
            }
        });
    }
    // All threads are joined before their reply lists are read.
    for (std::thread &thread : threads)
        thread.join();
    for (const QByteArrayList &answered : replies)
        QCOMPARE(answered, QByteArrayList(accountsEach, "OK"));
    DatabaseReader db(dbPath());
    // The database must hold all 96 racer rows, so no write was lost.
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
    QTest::newRow("password not utf-8") << QByteArray("Uname=ann&pass=abc%FF");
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
    // Every row must get the same "USERBAD;" reply, so no reply tells which part was wrong.
    QCOMPARE(signIn(query, &token), QByteArray("USERBAD;"));
    // A refused sign-in must set no session cookie.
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
    // A refusal comes in the body, not as an HTTP error status. The body must be non-empty and
    // must not be OK, and no row may have been added.
    QCOMPARE(reply.status, 200);
    QVERIFY(!reply.body.isEmpty());
    QVERIFY(reply.body != "OK");
    QCOMPARE(DatabaseReader(dbPath()).scalar("SELECT COUNT(*) FROM users").toInt(), 0);
}

void ServerAccountsTest::passwordIsStoredOnlyAsArgon2idHash()
{
    // A password with distinct bytes, so that searching the database files for it cannot match by
    // chance.
    const QByteArray password = "Correct-Horse-7";
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=carla&ps=" + password).body, QByteArray("OK"));
    QVERIFY(signIn("Uname=carla&pass=" + password).startsWith("USEROK;"));

    DatabaseReader db(dbPath());
    const QString hash = db.scalar("SELECT password_hash FROM users WHERE user_name = 'carla'").toString();
    // The stored value must be the argon2id string form beginning "$argon2id$"; on failure the
    // hash itself is printed.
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
    // One real account, so the failures below cover both a wrong password and names without
    // accounts.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=eve&ps=right").body, QByteArray("OK"));
    QCOMPARE(signIn("Uname=eve&pass=wrong"), QByteArray("USERBAD;"));
    QCOMPARE(signIn("Uname=nobody&pass=x"), QByteArray("USERBAD;"));
    // A 5000-character name is refused like any unknown name and is not stored anywhere.
    QCOMPARE(signIn("Uname=" + QByteArray(5000, 'n') + "&pass=x"), QByteArray("USERBAD;"));
    // Held back a moment after the failure, then let in.
    QVERIFY(signIn("Uname=eve&pass=right").startsWith("USEROK;"));

    DatabaseReader db(dbPath());
    // login_failures stays empty and users still has only eve's row.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM login_failures").toInt(), 0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM users").toInt(), 1);
}

void ServerAccountsTest::passwordWorkWaitsForATurn()
{
    using namespace std::chrono_literals;
    auto client = m_service->client();
    // Read timeout raised to 30 s, so the client does not give up while the sign-in waits for a
    // turn.
    client.set_read_timeout(30, 0);
    QCOMPARE(get(client, "/create_orax_logon.asp?us=fay&ps=pw").body, QByteArray("OK"));

    // With every Argon2id turn taken here, a sign-in waits for one, without
    // holding a worker.
    WorkTurns &turns = WorkTurns::passwords();
    std::vector<WorkTurns::Turn> held;
    // tryTake yields an empty optional once no turn is left, so this loop drains the pool. The
    // test gives the turns back by clearing held.
    while (auto turn = turns.tryTake())
        held.push_back(std::move(*turn));
    // Taking exactly limit() turns shows that nothing else held one when the drain began.
    QCOMPARE(held.size(), turns.limit());
    std::atomic<bool> answered{false};
    Reply signedIn;
    // The sign-in runs on its own thread because its reply only comes once a turn is free.
    std::thread signingIn([&] {
        auto own = m_service->client();
        own.set_read_timeout(30, 0);
        signedIn = get(own, "/start_app.asp?Uname=fay&pass=pw");
        answered = true;
    });
    // 300 ms gives the request time to reach the service and begin waiting.
    std::this_thread::sleep_for(300ms);
    const bool answeredWhileHeld = answered;
    // /show.asp still answers while the sign-in waits, so the waiting sign-in is not occupying the
    // worker this request needs.
    const int otherStatus = get(client, "/show.asp").status;
    const bool answeredAfterOther = answered;
    // Releasing the turns lets the waiting sign-in finish.
    held.clear();
    signingIn.join();
    // All checks come after join(). A failed check returns early, and returning with the thread
    // still joinable would end the program.
    QVERIFY(!answeredWhileHeld);
    QCOMPARE(otherStatus, 200);
    QVERIFY(!answeredAfterOther);
    QVERIFY(signedIn.body.startsWith("USEROK;"));

    // One that cannot get a turn in time is told the service has a problem,
    // which the client reports as such (not as a wrong password).
    while (auto turn = turns.tryTake())
        held.push_back(std::move(*turn));
    // With the pool drained again, a sign-in that gets no turn in time is answered 500 with body
    // ERROR, unlike the USERBAD; of a wrong password.
    const Reply busy = get(client, "/start_app.asp?Uname=fay&pass=pw");
    QCOMPARE(busy.status, 500);
    QCOMPARE(busy.body, QByteArray("ERROR"));
    held.clear();
    // Once the turns are back, registration, which also hashes a password, works again.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=gus&ps=pw").body, QByteArray("OK"));
}

void ServerAccountsTest::fullIdRangeRefusesNewAccounts()
{
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=first&ps=pw").body, QByteArray("OK"));
    DatabaseReader db(dbPath());
    // Puts a row directly at the top id, 32767, while ids 2 to 32766 are still unused.
    QVERIFY(db.exec("INSERT INTO users (id, user_name, password_hash, free_tag, created_at)"
                    " VALUES (32767, 'last', 'x', '0', 'now')"));

    // With the top id taken, a new name gets FULL.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=late&ps=pw").body, QByteArray("FULL"));
    // A name that already exists still gets EXIST rather than FULL.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=first&ps=pw").body, QByteArray("EXIST"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM users").toInt(), 2);
    QCOMPARE(db.scalar("SELECT MAX(id) FROM users").toInt(), 32767);
}

void ServerAccountsTest::userNamesAtRegistration_data()
{
    // Each row gives the name as sent in us= and the user_name expected in the database; an empty
    // expectation means the reply must be BAD and no row may exist.
    QTest::addColumn<QByteArray>("name");   // as sent in us=
    QTest::addColumn<QString>("stored");    // empty: refused with BAD
    const QString refused;
    QTest::newRow("NUL") << QByteArray("ann%00") << refused;
    QTest::newRow("line break at the end") << QByteArray("ann%0A") << refused;
    QTest::newRow("tab inside") << QByteArray("a%09nn") << refused;
    QTest::newRow("escape") << QByteArray("%1Bann") << refused;
    QTest::newRow("DEL") << QByteArray("ann%7F") << refused;
    QTest::newRow("zero-width space") << QByteArray("an%E2%80%8Bn") << refused;
    QTest::newRow("direction override") << QByteArray("%E2%80%AEnna") << refused;
    QTest::newRow("not utf-8") << QByteArray("ann%E9") << refused;
    QTest::newRow("blanks only") << QByteArray("%20%C2%A0%20") << refused;
    // 201 characters are refused, while the next row shows that 200 are stored as sent.
    QTest::newRow("too long") << QByteArray(201, 'a') << refused;
    QTest::newRow("longest") << QByteArray(200, 'a') << QString(200, QLatin1Char('a'));
    // Blanks around the name, the no-break space included, are trimmed; a blank inside the name is
    // kept.
    QTest::newRow("blanks around") << QByteArray("%20ann%20") << "ann";
    QTest::newRow("no-break space before") << QByteArray("%C2%A0ann") << "ann";
    QTest::newRow("blank inside kept") << QByteArray("ann%20lee") << "ann lee";
    // A name written as a letter plus a combining accent is stored in its single composed form.
    QTest::newRow("decomposed is stored composed") << QByteArray("Jose%CC%81") << QString::fromUtf8("Jos\xC3\xA9");
    QTest::newRow("case kept") << QByteArray("AnnLee") << "AnnLee";
}

void ServerAccountsTest::userNamesAtRegistration()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, stored);
    auto client = m_service->client();
    const QByteArray reply = get(client, "/create_orax_logon.asp?us=" + name + "&ps=pw").body;
    DatabaseReader db(dbPath());
    // An empty expectation selects the refusal branch, which also checks that nothing was stored.
    if (stored.isEmpty()) {
        QCOMPARE(reply, QByteArray("BAD"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM users").toInt(), 0);
        return;
    }
    QCOMPARE(reply, QByteArray("OK"));
    QCOMPARE(db.scalar("SELECT user_name FROM users").toString(), stored);
}

void ServerAccountsTest::spellingsOfOneName_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("letter case") << QByteArray("Anna") << QByteArray("anna");
    QTest::newRow("composed, decomposed") << QByteArray("Jos%C3%A9") << QByteArray("Jose%CC%81");
    QTest::newRow("decomposed, composed, other case") << QByteArray("Jose%CC%81") << QByteArray("JOS%C3%89");
    QTest::newRow("full-width letter") << QByteArray("Anna") << QByteArray("%EF%BC%A1nna");
    // Sharp s against STRASSE shows that one character can match two, so names are compared after
    // full case folding, not a letter-by-letter case change.
    QTest::newRow("sharp s") << QByteArray("Stra%C3%9Fe") << QByteArray("STRASSE");
    QTest::newRow("blank before") << QByteArray("anna") << QByteArray("%20anna");
}

void ServerAccountsTest::spellingsOfOneName()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=" + first + "&ps=pw").body, QByteArray("OK"));
    // The second spelling is seen as the same name and gets EXIST.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=" + second + "&ps=other").body, QByteArray("EXIST"));
    DatabaseReader db(dbPath());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM users").toInt(), 1);
    // The id is read as bytes so it can be spliced into the expected "USEROK;<id>;0".
    const QByteArray id = db.scalar("SELECT id FROM users").toByteArray();
    // Either spelling signs in to the one account.
    QCOMPARE(signIn("Uname=" + first + "&pass=pw"), "USEROK;" + id + ";0");
    QCOMPARE(signIn("Uname=" + second + "&pass=pw"), "USEROK;" + id + ";0");
}

void ServerAccountsTest::blanksAroundNameGoButPasswordKeepsThem()
{
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=%20pad%20&ps=%20pw%20").body, QByteArray("OK"));
    QCOMPARE(DatabaseReader(dbPath()).scalar("SELECT user_name FROM users").toString(), QString("pad"));
    // The sign-in box gets the registration box's text as typed.
    QVERIFY(signIn("Uname=%20pad%20&pass=%20pw%20").startsWith("USEROK;"));
    QVERIFY(signIn("Uname=pad&pass=%20pw%20").startsWith("USEROK;"));
    QCOMPARE(signIn("Uname=pad&pass=pw"), QByteArray("USERBAD;"));
}

void ServerAccountsTest::passwordsThatAreNotUtf8AreRefused()
{
    // Read leniently, both would become "a" and a replacement character.
    auto client = m_service->client();
    // A password whose bytes are not valid UTF-8 is refused at registration with BAD, so it is not
    // stored, lenient reading or not.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=ann&ps=a%FF").body, QByteArray("BAD"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=ann&ps=a%C0%80").body, QByteArray("BAD"));
    QCOMPARE(DatabaseReader(dbPath()).scalar("SELECT COUNT(*) FROM users").toInt(), 0);
    // The replacement character itself, validly encoded, is an accepted password.
    QCOMPARE(get(client, QByteArray("/create_orax_logon.asp?us=ann&ps=a%EF%BF%BD")).body, QByteArray("OK"));
    // Signing in with a different invalid byte does not reach that password, so invalid input is
    // never read as the replacement character.
    QCOMPARE(signIn("Uname=ann&pass=a%FE"), QByteArray("USERBAD;"));
    QVERIFY(signIn("Uname=ann&pass=a%EF%BF%BD").startsWith("USEROK;"));
}

void ServerAccountsTest::accountsFromBeforeNameKeysKeepWorking()
{
    // Accounts stored before names had keys, two of them differing only in case.
    const std::optional<QByteArray> hash = hashPassword(WorkTurns::passwords().take(), QStringLiteral("pw"));
    QVERIFY(hash);
    {
        DatabaseReader db(dbPath());
        for (const auto &[id, name] : {std::pair{100, "Anna"}, std::pair{101, "anna"}, std::pair{102, " Bo"}})
            QVERIFY(db.exec("INSERT INTO users (id, user_name, password_hash, free_tag, created_at)"
                            " VALUES (?, ?, ?, '0', 'then')",
                            {id, QString::fromLatin1(name), QString::fromLatin1(*hash)}));
    }
    m_service.reset();
    // A plain restart with default options, so startup sees the rows inserted above.
    m_service = std::make_unique<ServiceUnderTest>(storageUrl(), m_dir->filePath("pack"));
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    DatabaseReader db(dbPath());
    // After startup, id 100 "Anna" has key "anna" and id 102 " Bo" has key "bo". id 101 "anna",
    // which differs from 100 only in case, keeps a NULL key.
    QCOMPARE(db.scalar("SELECT name_key FROM users WHERE id = 100").toString(), QString("anna"));
    QVERIFY(db.scalar("SELECT name_key FROM users WHERE id = 101").isNull());
    QCOMPARE(db.scalar("SELECT name_key FROM users WHERE id = 102").toString(), QString("bo"));
    QCOMPARE(signIn("Uname=Anna&pass=pw"), QByteArray("USEROK;100;0"));
    // The exact stored spelling "anna" still reaches row 101, while other spellings such as "ANNA"
    // go by key to row 100.
    QCOMPARE(signIn("Uname=anna&pass=pw"), QByteArray("USEROK;101;0"));
    QCOMPARE(signIn("Uname=ANNA&pass=pw"), QByteArray("USEROK;100;0"));
    QCOMPARE(signIn("Uname=%20Bo&pass=pw"), QByteArray("USEROK;102;0"));
    QCOMPARE(signIn("Uname=bo&pass=pw"), QByteArray("USEROK;102;0"));
    auto client = m_service->client();
    // New names matching an existing key are refused with EXIST.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=aNNa&ps=pw").body, QByteArray("EXIST"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=BO&ps=pw").body, QByteArray("EXIST"));
}

void ServerAccountsTest::percentEncodedValuesArriveDecoded_data()
{
    // The same text registered in one spelling and signed in with another.
    QTest::addColumn<QByteArray>("registered");
    QTest::addColumn<QByteArray>("signedIn");
    QTest::addColumn<QString>("text");
    QTest::newRow("space") << QByteArray("a%20b") << QByteArray("a%20b") << "a b";
    // A raw plus in the query is kept as a plus, not turned into a space, so it matches the
    // encoded %2B.
    QTest::newRow("plus, encoded then raw") << QByteArray("a%2Bb") << QByteArray("a+b") << "a+b";
    QTest::newRow("u umlaut, encoded then raw") << QByteArray("%C3%BC") << QByteArray("\xC3\xBC")
                                                << QString::fromUtf8("\xC3\xBC");
    QTest::newRow("ampersand, hash, percent") << QByteArray("x%26y%23z%25") << QByteArray("x%26y%23z%25")
                                              << "x&y#z%";
    // A raw '=' inside a value is kept, so a value ends only at '&'.
    QTest::newRow("equals, raw then encoded") << QByteArray("k=v") << QByteArray("k%3Dv") << "k=v";
    QTest::newRow("at sign") << QByteArray("ann@box") << QByteArray("ann%40box") << "ann@box";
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
    // The other spelling gets EXIST, so the lookup compares decoded text.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=" + signedIn + "&ps=x").body, QByteArray("EXIST"));
}

void ServerAccountsTest::requireUser_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("cookie"); // "@own" stands for the signed-in user's cookie
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("error");

    // Marker for the error column of accepted rows, where it is never compared.
    const int none = -1;
    QTest::newRow("own id") << QByteArray("/x.asp?userid=@id") << QByteArray("@own") << "userid" << true << none;
    QTest::newRow("own id among other cookies")
        << QByteArray("/x.asp?UserId=@id&type=0") << QByteArray("theme=dark; @own; lang=en") << "UserId" << true
        << none;
    QTest::newRow("another user's id") << QByteArray("/x.asp?user_=@other") << QByteArray("@own") << "user_"
                                       << false << int(ServiceError::WrongUser);
    // An id that is not a number is treated as a wrong user, not as a bad request.
    QTest::newRow("id not a number") << QByteArray("/x.asp?user=abc") << QByteArray("@own") << "user" << false
                                     << int(ServiceError::WrongUser);
    QTest::newRow("no cookie") << QByteArray("/x.asp?userid=@id") << QByteArray() << "userid" << false
                               << int(ServiceError::NotSignedIn);
    // 64 'a's has the right shape but belongs to no stored session.
    QTest::newRow("unknown token") << QByteArray("/x.asp?userid=@id")
                                   << QByteArray("ORAXSESSION=" + QByteArray(64, 'a')) << "userid" << false
                                   << int(ServiceError::NotSignedIn);
    QTest::newRow("empty token") << QByteArray("/x.asp?userid=@id") << QByteArray("ORAXSESSION=") << "userid"
                                 << false << int(ServiceError::NotSignedIn);
    QTest::newRow("key missing") << QByteArray("/x.asp?other=@id") << QByteArray("@own") << "userid" << false
                                 << int(ServiceError::BadRequest);
    // The query has userid but the code asks for UserId; keys match case-sensitively, so this
    // counts as a missing key.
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
    // The second field of "USEROK;<id>;0" is fay's id.
    const QByteArray ownId = reply.split(';').at(1);
    const QByteArray otherId = DatabaseReader(dbPath()).scalar("SELECT id FROM users WHERE user_name = 'gus'").toByteArray();

    httplib::Request request;
    // replace changes the fetched copy in place; that is fine, since each row fetches its own
    // copy.
    request.target = target.replace("@id", ownId).replace("@other", otherId).toStdString();
    if (!cookie.isEmpty())
        request.set_header("Cookie", cookie.replace("@own", "ORAXSESSION=" + token).toStdString());

    // The leading :: calls the free function requireUser, not this test slot of the same name.
    const Outcome<int> user = ::requireUser(ScriptRequest(request, m_service->service().storage()), key);
    QCOMPARE(user.ok(), accepted);
    if (accepted)
        QCOMPARE(user.value(), ownId.toInt());
    else
        QCOMPARE(int(user.error()), error);
}

void ServerAccountsTest::cookieIsSecureWhenServedOverHttps()
{
    restart([](ServiceOptions &options) { options.sessions.httpsOnly = true; });
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=ida&ps=pw").body, QByteArray("OK"));
    const Reply reply = get(client, "/start_app.asp?Uname=ida&pass=pw");
    QVERIFY(reply.body.startsWith("USEROK;"));
    // With httpsOnly, "; Secure" is added after SameSite=Lax. tokenFrom's pattern would reject
    // that value, so the raw header is checked instead.
    QVERIFY2(reply.setCookie.endsWith("; Path=/; HttpOnly; SameSite=Lax; Secure"), reply.setCookie.constData());
}

void ServerAccountsTest::registrationsFromOneAddressAreLimited()
{
    // Two registrations per hour from one address.
    restart([](ServiceOptions &options) { options.limits.registrationsPerAddress = {2, 1h}; });
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=one&ps=pw").body, QByteArray("OK"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=two&ps=pw").body, QByteArray("OK"));
    // The client shows "No more accounts can be created at the moment. Please try again later."
    QCOMPARE(get(client, "/create_orax_logon.asp?us=three&ps=pw").body, QByteArray("FULL"));
    // The FULL reply stored nothing, so only two rows exist.
    QCOMPARE(DatabaseReader(dbPath()).scalar("SELECT COUNT(*) FROM users").toInt(), 2);
    // A refused name is answered before the limit is asked.
    QCOMPARE(get(client, "/create_orax_logon.asp?us=&ps=pw").body, QByteArray("BAD"));

    // This restart sets only the overall limit, one per hour: the first registration after it
    // passes and the second is FULL.
    restart([](ServiceOptions &options) { options.limits.registrationsOverall = {1, 1h}; });
    auto again = m_service->client();
    QCOMPARE(get(again, "/create_orax_logon.asp?us=four&ps=pw").body, QByteArray("OK"));
    QCOMPARE(get(again, "/create_orax_logon.asp?us=five&ps=pw").body, QByteArray("FULL"));
}

void ServerAccountsTest::sessionEndsWhenUnused()
{
    // Sessions get the adjustable clock, so the test can jump time forward instead of waiting.
    restartWithSessionClock();
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=ivy&ps=pw").body, QByteArray("OK"));
    QByteArray token;
    QVERIFY(signIn("Uname=ivy&pass=pw", &token).startsWith("USEROK;"));
    // Each use within two hours keeps the session, however long it runs in all.
    for (const int minutes : {110, 220, 330}) {
        // Uses at 110, 220 and 330 minutes are each under 120 minutes after the one before.
        m_later->store(minutes * 60);
        QVERIFY2(sessionUser(token).ok(), qPrintable(QString::number(minutes)));
    }
    // 451 minutes is 121 minutes after the last use, past the two-hour idle window, so the session
    // has ended.
    m_later->store((330 + 121) * 60);
    QVERIFY(!sessionUser(token).ok());
    QCOMPARE(int(sessionUser(token).error()), int(ServiceError::NotSignedIn));
}

void ServerAccountsTest::sessionEndsAfterItsLifetimeHoweverUsed()
{
    restartWithSessionClock();
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=jo&ps=pw").body, QByteArray("OK"));
    QByteArray token;
    QVERIFY(signIn("Uname=jo&pass=pw", &token).startsWith("USEROK;"));
    // 604800 seconds.
    const qint64 week = 7 * 24 * 3600;
    // Checks every 100 minutes, from 0 up to 594000 s, the last step below week minus 6000 s;
    // every one succeeds.
    for (qint64 later = 0; later < week - 100 * 60; later += 100 * 60) {
        m_later->store(later);
        QVERIFY(sessionUser(token).ok());
    }
    // One minute past a week the session is refused.
    m_later->store(week + 60);
    QVERIFY(!sessionUser(token).ok());
}

void ServerAccountsTest::lastUseIsWrittenOnlyEveryFewMinutes()
{
    restartWithSessionClock();
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=kim&ps=pw").body, QByteArray("OK"));
    QByteArray token;
    QVERIFY(signIn("Uname=kim&pass=pw", &token).startsWith("USEROK;"));
    DatabaseReader db(dbPath());
    const QString signedInAt = db.scalar("SELECT used_at FROM sessions").toString();
    // At sign-in, used_at equals created_at.
    QCOMPARE(db.scalar("SELECT created_at FROM sessions").toString(), signedInAt);

    m_later->store(2 * 60);
    // Twenty checks at two minutes later all succeed, yet used_at stays unchanged, so these uses
    // are not written.
    for (int use = 0; use < 20; ++use)
        QVERIFY(sessionUser(token).ok());
    QCOMPARE(db.scalar("SELECT used_at FROM sessions").toString(), signedInAt);

    // At six minutes a use is written, with a used_at at least six minutes after sign-in.
    m_later->store(6 * 60);
    QVERIFY(sessionUser(token).ok());
    const QDateTime usedAt = QDateTime::fromString(db.scalar("SELECT used_at FROM sessions").toString(), Qt::ISODate);
    const QDateTime began = QDateTime::fromString(signedInAt, Qt::ISODate);
    QVERIFY2(began.secsTo(usedAt) >= 6 * 60, qPrintable(usedAt.toString(Qt::ISODate)));
}

void ServerAccountsTest::endedSessionsAreDeletedBySignIns()
{
    restartWithSessionClock();
    auto client = m_service->client();
    QCOMPARE(get(client, "/create_orax_logon.asp?us=lea&ps=pw").body, QByteArray("OK"));
    QCOMPARE(get(client, "/create_orax_logon.asp?us=max&ps=pw").body, QByteArray("OK"));
    QByteArray leaToken;
    QVERIFY(signIn("Uname=lea&pass=pw", &leaToken).startsWith("USEROK;"));
    // A second sign-in gives lea a second session row.
    QVERIFY(signIn("Uname=lea&pass=pw").startsWith("USEROK;"));
    // Three hours later, past the two-hour idle window, both of lea's sessions have ended.
    m_later->store(3 * 3600);
    QByteArray maxToken;
    QVERIFY(signIn("Uname=max&pass=pw", &maxToken).startsWith("USEROK;"));

    DatabaseReader db(dbPath());
    // Max's sign-in deleted lea's two ended rows, leaving only its own.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM sessions").toInt(), 1);
    QVERIFY(!sessionUser(leaToken).ok());
    QVERIFY(sessionUser(maxToken).ok());
}

void ServerAccountsTest::peerAddress_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("realIp"); // empty: no X-Real-IP header
    QTest::addColumn<QStringList>("trusted"); // --trusted-proxy
    QTest::addColumn<QString>("expected");
    const QStringList none;
    const QStringList proxies{"10.0.0.1", "2001:db8::1"};
    QTest::newRow("direct client") << "192.0.2.7" << "" << none << "192.0.2.7";
    QTest::newRow("a remote client cannot name another address") << "192.0.2.7" << "198.51.100.1" << none
                                                                 << "192.0.2.7";
    QTest::newRow("local proxy") << "127.0.0.1" << "198.51.100.1" << none << "198.51.100.1";
    QTest::newRow("local proxy over IPv6") << "::1" << "2001:db8::5" << none << "2001:db8::5";
    QTest::newRow("local proxy without the header") << "127.0.0.1" << "" << none << "127.0.0.1";
    QTest::newRow("named proxy on another machine") << "10.0.0.1" << "198.51.100.1" << proxies << "198.51.100.1";
    QTest::newRow("named proxy reaching an IPv6 listener") << "::ffff:10.0.0.1" << "198.51.100.1" << proxies
                                                           << "198.51.100.1";
    QTest::newRow("named IPv6 proxy, written out") << "2001:db8:0:0:0:0:0:1" << "198.51.100.1" << proxies
                                                   << "198.51.100.1";
    QTest::newRow("a machine beside the named proxy") << "10.0.0.2" << "198.51.100.1" << proxies << "10.0.0.2";
    QTest::newRow("named proxy without the header") << "10.0.0.1" << "" << proxies << "10.0.0.1";
}

void ServerAccountsTest::peerAddress()
{
    QFETCH(QString, peer);
    QFETCH(QString, realIp);
    QFETCH(QStringList, trusted);
    QFETCH(QString, expected);
    httplib::Request request;
    request.remote_addr = peer.toStdString();
    if (!realIp.isEmpty())
        request.set_header("X-Real-IP", realIp.toStdString());
    const std::optional<TrustedProxies> proxies = TrustedProxies::parse(trusted);
    // The listed addresses must all parse, or the comparison below would not be reached.
    QVERIFY(proxies);
    const ScriptRequest scriptRequest(request, m_service->service().storage(), *proxies);
    QCOMPARE(QString::fromStdString(scriptRequest.peerAddress()), expected);
}

// Runs the tests with a non-GUI Qt application object. The .moc include is needed because this
// Q_OBJECT class is declared in the .cpp file.
QTEST_GUILESS_MAIN(ServerAccountsTest)
#include "tst_server_accounts.moc"
