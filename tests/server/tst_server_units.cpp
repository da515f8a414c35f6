// The service's pure pieces: the sign-in slowing, the turns for password
// hashing, query and form decoding, the command line, mail address checks
// and the mail retry policy.

#include "accounts/credentials.h"
#include "accounts/sign_in_slowing.h"
#include "http/rate_limiter.h"
#include "http/script_request.h"
#include "mail/mail_message.h"
#include "mail/mail_sender.h"
#include "service_options.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// Builds each piece directly, with no service, and drives time through explicit time points or a
// test clock.
class ServerUnitsTest final : public QObject {
    Q_OBJECT

private slots:
    void signInSlowing_data();
    void signInSlowing();
    void signInSlowingForgetsTheLeastRecentlySeen();
    void workTurnsNeverExceedTheLimit();
    void workTurnsGoToTheOldestWaiter();
    void parseQuery_data();
    void parseQuery();
    void validOptions_data();
    void validOptions();
    void invalidOptions_data();
    void invalidOptions();
    void parseForm_data();
    void parseForm();
    void sessionOptions_data();
    void sessionOptions();
    void registrationOption();
    void trustedProxyOption();
    void rateLimiterRefillsWithTime();
    void rateLimiterKeepsKeysApart();
    void rateLimiterForgetsTheQuietestWhenFull();
    void rateLimiterCountsEveryThread();
    void mailOptions_data();
    void mailOptions();
    void mailAddresses_data();
    void mailAddresses();
    void friendNames_data();
    void friendNames();
    void retryDelay_data();
    void retryDelay();
};

void ServerUnitsTest::signInSlowing_data()
{
    // Each step: "<name> <address> <ms since start> <verdict>", where the
    // verdict is "right" or "wrong" for a sign-in whose password is checked
    // at once, or "wait:<ms>" for one told to come back at that time.
    QTest::addColumn<QStringList>("steps");
    // One wrong password holds the name until 500 ms, and the same name arriving from a2 at 100 ms
    // is still told to wait.
    QTest::newRow("a name has no free guess, from any address")
        << QStringList{"ann a1 0 wrong", "ann a2 100 wait:500", "ann a2 500 wrong"};
    // Even the right password is held at 1 ms. At 500 ms it is accepted, and bob is checked at
    // once from the same address.
    QTest::newRow("the right password waits its turn, then is accepted")
        << QStringList{"ann a1 0 wrong", "ann a1 1 wait:500", "ann a1 500 right", "bob a1 500 right"};
    // The holds after each failure are 500, 1000, 2000, 4000 and 8000 ms. For example, a failure
    // at 7500 holds the name until 15500, as the check at 10000 shows.
    QTest::newRow("waits double with each failure")
        << QStringList{"ann a1 0 wrong",    "ann a1 500 wrong",     "ann a1 1499 wait:1500",
                       "ann a1 1500 wrong", "ann a1 3000 wait:3500", "ann a1 3500 wrong",
                       "ann a1 7500 wrong", "ann a1 10000 wait:15500"};
    // The holds double up to 10000 ms and then stay there: a failure at 15500 holds until 25500,
    // and one at 25500 until 35500.
    QTest::newRow("the wait stops growing at its cap")
        << QStringList{"ann a1 0 wrong",      "ann a1 500 wrong",     "ann a1 1500 wrong",
                       "ann a1 3500 wrong",   "ann a1 7500 wrong",    "ann a1 15500 wrong",
                       "ann a1 25500 wrong",  "ann a1 25501 wait:35500"};
    // The right password at 1500 resets the count, so the next failure holds the name only 500 ms,
    // as if it were the first.
    QTest::newRow("a right password clears its name")
        << QStringList{"ann a1 0 wrong", "ann a1 500 wrong", "ann a1 1500 right", "ann a1 1500 wrong",
                       "ann a1 1501 wait:2000"};
    QTest::newRow("names are kept apart") << QStringList{"ann a1 0 wrong", "bob a1 1 wrong", "ann a1 2 wait:500"};
    // Eleven different names fail from a1 at 0 and are all checked. The twelfth is held until 500,
    // while the same name from a2 is checked at once, and a1 is still held at 499.
    QTest::newRow("an address has ten free checks, then waits")
        << QStringList{"n1 a1 0 wrong", "n2 a1 0 wrong", "n3 a1 0 wrong", "n4 a1 0 wrong",
                       "n5 a1 0 wrong", "n6 a1 0 wrong", "n7 a1 0 wrong", "n8 a1 0 wrong",
                       "n9 a1 0 wrong", "n10 a1 0 wrong", "n11 a1 0 wrong", "n12 a1 0 wait:500",
                       "n12 a2 0 wrong", "n13 a1 499 wait:500"};
    // Each right sign-in hands its check back, so an address is not held for them.
    QTest::newRow("right passwords do not count against their address")
        << QStringList{"n1 a1 0 right", "n2 a1 0 right", "n3 a1 0 right", "n4 a1 0 right",
                       "n5 a1 0 right", "n6 a1 0 right", "n7 a1 0 right", "n8 a1 0 right",
                       "n9 a1 0 right", "n10 a1 0 right", "n11 a1 0 right", "n12 a1 0 right"};
    // Two failures an hour (four half-lives) ago count as an eighth of one:
    // the next failure is held as if it were the first, not the third.
    QTest::newRow("counts decay with time")
        << QStringList{"ann a1 0 wrong", "ann a1 500 wrong", "ann a1 3600000 wrong", "ann a1 3600001 wait:3600500"};
}

void ServerUnitsTest::signInSlowing()
{
    QFETCH(QStringList, steps);
    SignInSlowing slowing;
    // All times are offsets from one hour past the clock's epoch.
    const SignInSlowing::Clock::time_point start{std::chrono::hours(1)};
    for (const QString &step : steps) {
        const QStringList parts = step.split(' ');
        QCOMPARE(parts.size(), 4);
        const auto at = start + std::chrono::milliseconds(parts[2].toLongLong());
        // finish is called only for steps that were checked; a held step leaves no record.
        const SignInSlowing::Admission admission = slowing.admit(parts[0], parts[1].toStdString(), at);
        if (parts[3].startsWith("wait:")) {
            QVERIFY2(!admission.checkNow, qPrintable(step));
            const auto expected = start + std::chrono::milliseconds(parts[3].mid(5).toLongLong());
            // comeBackAt is compared as an absolute time point: start plus the milliseconds given
            // in the step.
            QVERIFY2(admission.comeBackAt == expected, qPrintable(step));
        } else {
            QVERIFY2(admission.checkNow, qPrintable(step));
            slowing.finish(parts[0], parts[1].toStdString(), parts[3] == "right", at);
        }
    }
}

void ServerUnitsTest::signInSlowingForgetsTheLeastRecentlySeen()
{
    // Keeps at most three names. None of these admissions is finished.
    SignInSlowing slowing(3);
    const SignInSlowing::Clock::time_point at{std::chrono::hours(1)};
    for (const QString name : {"n1", "n2", "n3"})
        QVERIFY(slowing.admit(name, "a1", at).checkNow);
    // After this, the order from least to most recently seen is n2, n3, n1.
    QVERIFY(!slowing.admit("n1", "a1", at).checkNow); // seen again: now the most recent
    QVERIFY(slowing.admit("n4", "a1", at).checkNow);   // n2 makes room
    // Being new again, n2 makes room by dropping n3, the least recently seen name at this point.
    QVERIFY(slowing.admit("n2", "a1", at).checkNow);   // forgotten, so not held
    QVERIFY(!slowing.admit("n1", "a1", at).checkNow);
    QVERIFY(!slowing.admit("n4", "a1", at).checkNow);
}

void ServerUnitsTest::workTurnsNeverExceedTheLimit()
{
    // Allows at most three turns held at once. A Turn gives its place back when it is destroyed.
    WorkTurns turns(3);
    {
        // The block's end destroys the vector, giving back the two turns still in it. The turn
        // taken at the end of the block is a temporary and is given back at once.
        std::vector<WorkTurns::Turn> held;
        for (int i = 0; i < 3; ++i) {
            auto turn = turns.tryTake();
            QVERIFY(turn);
            held.push_back(std::move(*turn));
        }
        QVERIFY(!turns.tryTake());
        held.pop_back();
        QVERIFY(turns.tryTake());
    }

    // Many threads taking turns: never more inside than the limit.
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    std::vector<std::thread> threads;
    // Twelve threads each take 40 turns through the blocking take, and count how many of them are
    // inside at the same time.
    for (int t = 0; t < 12; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                const WorkTurns::Turn turn = turns.take();
                const int now = ++inside;
                int seen = mostInside;
                // On failure, compare_exchange_weak loads the current maximum into seen, so the
                // loop stops as soon as the stored maximum is at least now.
                while (now > seen && !mostInside.compare_exchange_weak(seen, now)) {
                }
                // Holds the turn for a while so that the threads really overlap.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                --inside;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QVERIFY(mostInside <= 3);
    // peak reports the most turns ever held at once, which the first block already pushed to the
    // limit.
    QCOMPARE(turns.peak(), size_t(3));
    QCOMPARE(inside.load(), 0);
    QVERIFY(turns.tryTake()); // every turn was given back
    // A limit of zero is raised to one.
    QCOMPARE(WorkTurns(0).limit(), size_t(1));
}

void ServerUnitsTest::workTurnsGoToTheOldestWaiter()
{
    WorkTurns turns(1);
    const WorkTurns::Clock::time_point start{std::chrono::hours(1)};
    // In tryTake, the first argument is when the caller began waiting, or nullopt for one that has
    // not waited. The second is the time of this attempt.
    std::optional<WorkTurns::Turn> held = turns.tryTake(std::nullopt, start);
    QVERIFY(held);
    // Each refused caller is remembered as a waiter, keyed by its first time.
    QVERIFY(!turns.tryTake(start + 1ms, start + 2ms)); // first waiter
    QVERIFY(!turns.tryTake(start + 3ms, start + 4ms)); // second waiter
    held.reset();
    QVERIFY(!turns.tryTake(start + 3ms, start + 5ms)); // the first is older
    QVERIFY(!turns.tryTake(std::nullopt, start + 5ms)); // and so is a newcomer's elder
    // Once the older waiter gets the turn, it stops waiting. The turn is a temporary, so it is
    // given back at once.
    QVERIFY(turns.tryTake(start + 1ms, start + 6ms)); // taken and given back
    QVERIFY(!turns.tryTake(std::nullopt, start + 7ms)); // the second still waits
    // A waiter that stops coming back is forgotten.
    QVERIFY(turns.tryTake(std::nullopt, start + 5ms + WorkTurns::waiterTimeOut + 300ms));
}

void ServerUnitsTest::parseQuery_data()
{
    QTest::addColumn<QByteArray>("target");
    // A raw "+" stays a plus in a query, unlike in a form body. A raw "=" inside a value belongs
    // to the value. Empty pairs are skipped, and a repeated key is kept in its order.
    QTest::addColumn<QStringList>("expected"); // key, value, key, value, ...
    QTest::newRow("no query") << QByteArray("/show.asp") << QStringList();
    QTest::newRow("empty query") << QByteArray("/show.asp?") << QStringList();
    QTest::newRow("two keys") << QByteArray("/a.asp?Uname=ann&pass=abc")
                              << QStringList{"Uname", "ann", "pass", "abc"};
    QTest::newRow("encoded space") << QByteArray("/a?us=a%20b") << QStringList{"us", "a b"};
    QTest::newRow("encoded plus") << QByteArray("/a?us=a%2Bb") << QStringList{"us", "a+b"};
    QTest::newRow("raw plus stays plus") << QByteArray("/a?us=a+b") << QStringList{"us", "a+b"};
    QTest::newRow("encoded utf-8") << QByteArray("/a?us=%C3%BC") << QStringList{"us", QString::fromUtf8("\xC3\xBC")};
    QTest::newRow("raw utf-8") << QByteArray("/a?us=\xC3\xBC") << QStringList{"us", QString::fromUtf8("\xC3\xBC")};
    QTest::newRow("raw equals in value") << QByteArray("/a?ps=x=y=") << QStringList{"ps", "x=y="};
    QTest::newRow("encoded ampersand") << QByteArray("/a?ps=%26%23%25") << QStringList{"ps", "&#%"};
    QTest::newRow("blanks kept") << QByteArray("/a?ps=%20x%20") << QStringList{"ps", " x "};
    QTest::newRow("empty value") << QByteArray("/a?pass=&Uname=") << QStringList{"pass", "", "Uname", ""};
    QTest::newRow("key without =") << QByteArray("/a?flag&x=1") << QStringList{"flag", "", "x", "1"};
    QTest::newRow("empty pairs skipped") << QByteArray("/a?&&x=1&") << QStringList{"x", "1"};
    QTest::newRow("repeated key kept in order") << QByteArray("/a?x=1&x=2") << QStringList{"x", "1", "x", "2"};
    // Not UTF-8: read leniently, each would be the same replacement character.
    QTest::newRow("stray byte") << QByteArray("/a?ps=a%FFb&us=ann") << QStringList{"us", "ann"};
    QTest::newRow("raw stray byte") << QByteArray("/a?ps=\xFE&us=ann") << QStringList{"us", "ann"};
    QTest::newRow("overlong slash") << QByteArray("/a?ps=%C0%AF&us=ann") << QStringList{"us", "ann"};
    QTest::newRow("encoded surrogate") << QByteArray("/a?ps=%ED%A0%80&us=ann") << QStringList{"us", "ann"};
    QTest::newRow("cut sequence") << QByteArray("/a?us=ann&ps=%E2%82") << QStringList{"us", "ann"};
    QTest::newRow("key not utf-8") << QByteArray("/a?p%FF=1&us=ann") << QStringList{"us", "ann"};
    QTest::newRow("four-byte letter kept") << QByteArray("/a?ps=%F0%9F%98%80") << QStringList{"ps", QString::fromUtf8("\xF0\x9F\x98\x80")};
}

void ServerUnitsTest::parseQuery()
{
    QFETCH(QByteArray, target);
    QFETCH(QStringList, expected);
    QStringList flat;
    // The global qualifier is needed because, inside this member function, the slot named
    // parseQuery hides the free function.
    for (const auto &[key, value] : ::parseQuery(target.toStdString()))
        flat << key << value;
    QCOMPARE(flat, expected);
}

void ServerUnitsTest::validOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("storageKind");
    QTest::addColumn<QString>("storage");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("demoName");
    QTest::addColumn<QString>("demoPassword");

    const int sqlite = int(StorageUrl::Kind::Sqlite);
    QTest::newRow("defaults") << QStringList{"--content", "pack"} << "127.0.0.1" << 8765 << sqlite << "orax.db"
                              << 64 << "" << "";
    QTest::newRow("any port") << QStringList{"--listen", "0.0.0.0:0", "--content", "pack"} << "0.0.0.0" << 0
                              << sqlite << "orax.db" << 64 << "" << "";
    QTest::newRow("ipv6") << QStringList{"--listen", "[::1]:9000", "--content", "pack"} << "::1" << 9000 << sqlite
                          << "orax.db" << 64 << "" << "";
    // The sqlite: prefix is removed from the location. --demo-user splits at its first colon, so
    // "demo:pa:ss" gives the password "pa:ss".
    QTest::newRow("everything")
        << QStringList{"--listen", "localhost:80", "--db", "sqlite:/var/x/o.db", "--content", "pack",
                       "--threads", "4", "--demo-user", "demo:pa:ss"}
        << "localhost" << 80 << sqlite << "/var/x/o.db" << 4 << "demo" << "pa:ss";
    // A PostgreSQL URL is kept whole as the location.
    QTest::newRow("postgresql parses") << QStringList{"--db", "postgresql://u@h/db", "--content", "pack"}
                                       << "127.0.0.1" << 8765 << int(StorageUrl::Kind::Postgres)
                                       << "postgresql://u@h/db" << 64 << "" << "";
}

void ServerUnitsTest::validOptions()
{
    QFETCH(QStringList, arguments);
    // The program name is put first, taking the place of argv[0].
    const OptionsResult result = parseServiceOptions(QStringList{"orax-service"} + arguments);
    QVERIFY2(result.options, qPrintable(result.error));
    QTEST(result.options->host, "host");
    QTEST(result.options->port, "port");
    QTEST(int(result.options->storage.kind), "storageKind");
    QTEST(result.options->storage.location, "storage");
    QTEST(result.options->threads, "threads");
    // When there is no demo user, the comparison is against empty strings.
    QTEST(result.options->demoUser ? result.options->demoUser->name : QString(), "demoName");
    QTEST(result.options->demoUser ? result.options->demoUser->password : QString(), "demoPassword");
}

void ServerUnitsTest::invalidOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mentions");
    // Each row expects parsing to fail with an error that contains the given text.
    QTest::newRow("content missing") << QStringList{} << "--content";
    QTest::newRow("no port") << QStringList{"--listen", "127.0.0.1", "--content", "p"} << "--listen";
    QTest::newRow("port too big") << QStringList{"--listen", "127.0.0.1:65536", "--content", "p"} << "--listen";
    QTest::newRow("port not a number") << QStringList{"--listen", "h:http", "--content", "p"} << "--listen";
    QTest::newRow("no host") << QStringList{"--listen", ":80", "--content", "p"} << "--listen";
    QTest::newRow("unknown db") << QStringList{"--db", "mysql://x", "--content", "p"} << "--db";
    QTest::newRow("sqlite without path") << QStringList{"--db", "sqlite:", "--content", "p"} << "--db";
    QTest::newRow("sqlite in memory") << QStringList{"--db", "sqlite::memory:", "--content", "p"} << "--db";
    QTest::newRow("zero threads") << QStringList{"--threads", "0", "--content", "p"} << "--threads";
    QTest::newRow("threads not a number") << QStringList{"--threads", "many", "--content", "p"} << "--threads";
    QTest::newRow("demo user without password") << QStringList{"--demo-user", "demo:", "--content", "p"}
                                                << "--demo-user";
    QTest::newRow("demo user without colon") << QStringList{"--demo-user", "demo", "--content", "p"}
                                             << "--demo-user";
    // An unknown option is named in the error without its dashes.
    QTest::newRow("unknown option") << QStringList{"--port", "80", "--content", "p"} << "port";
    QTest::newRow("stray argument") << QStringList{"--content", "p", "extra"} << "extra";
    QTest::newRow("smtp other scheme") << QStringList{"--smtp", "ftp://h:25", "--content", "p"} << "--smtp";
    QTest::newRow("smtp without host") << QStringList{"--smtp", "smtp://", "--content", "p"} << "--smtp";
    QTest::newRow("smtp with user") << QStringList{"--smtp", "smtp://u:pw@h", "--content", "p"} << "--smtp";
    QTest::newRow("smtp with path") << QStringList{"--smtp", "smtp://h/x", "--content", "p"} << "--smtp";
    QTest::newRow("smtp bad port") << QStringList{"--smtp", "smtp://h:99999", "--content", "p"} << "--smtp";
    QTest::newRow("bare host") << QStringList{"--smtp", "localhost", "--content", "p"} << "--smtp";
    QTest::newRow("idle zero") << QStringList{"--session-idle", "0", "--content", "p"} << "--session-idle";
    QTest::newRow("idle not a number") << QStringList{"--session-idle", "2h", "--content", "p"} << "--session-idle";
    QTest::newRow("lifetime zero") << QStringList{"--session-lifetime", "0", "--content", "p"}
                                   << "--session-lifetime";
    // The idle time is in minutes and the lifetime in hours, so an idle time of 180 minutes (3 h)
    // is longer than a lifetime of 2 h and is refused.
    QTest::newRow("lifetime below idle")
        << QStringList{"--session-idle", "180", "--session-lifetime", "2", "--content", "p"} << "--session-lifetime";
    QTest::newRow("public url other scheme") << QStringList{"--public-url", "ftp://h/", "--content", "p"}
                                             << "--public-url";
    QTest::newRow("public url without host") << QStringList{"--public-url", "https:///x", "--content", "p"}
                                             << "--public-url";
    // A trusted proxy must be a single address; a host name and a network are both refused.
    QTest::newRow("trusted proxy by name") << QStringList{"--trusted-proxy", "proxy.example.org", "--content", "p"}
                                           << "--trusted-proxy";
    QTest::newRow("trusted proxy a network") << QStringList{"--trusted-proxy", "10.0.0.0/8", "--content", "p"}
                                             << "--trusted-proxy";
    QTest::newRow("no registrations") << QStringList{"--registrations", "0", "--content", "p"} << "--registrations";
    // 32768 registrations is too many, while 2000 is accepted in registrationOption.
    QTest::newRow("more registrations than ids") << QStringList{"--registrations", "32768", "--content", "p"}
                                                 << "--registrations";
}

void ServerUnitsTest::invalidOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);
    const OptionsResult result = parseServiceOptions(QStringList{"orax-service"} + arguments);
    QVERIFY(!result.options);
    QVERIFY2(result.error.contains(mentions), qPrintable(result.error));
}

void ServerUnitsTest::parseForm_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    // In a form body, "+" is a space, in keys too, and only "%2B" gives a plus. No leading "?" is
    // needed.
    QTest::newRow("plus is a space") << QByteArray("message=a+b") << QStringList{"message", "a b"};
    QTest::newRow("encoded plus") << QByteArray("message=a%2Bb") << QStringList{"message", "a+b"};
    QTest::newRow("line breaks") << QByteArray("m=1%0D%0A2") << QStringList{"m", "1\r\n2"};
    QTest::newRow("plus in key") << QByteArray("a+b=1") << QStringList{"a b", "1"};
    QTest::newRow("no question mark needed") << QByteArray("x=%3F&y=") << QStringList{"x", "?", "y", ""};
    QTest::newRow("empty") << QByteArray() << QStringList();
}

void ServerUnitsTest::parseForm()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QStringList flat;
    // Qualified for the same reason as in parseQuery: the slot of the same name would otherwise
    // hide the free function.
    for (const auto &[key, value] : ::parseForm(body.toStdString()))
        flat << key << value;
    QCOMPARE(flat, expected);
}

void ServerUnitsTest::sessionOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("idleMinutes");
    QTest::addColumn<int>("lifetimeHours");
    QTest::addColumn<bool>("httpsOnly");
    // Defaults are 120 minutes idle and a lifetime of 168 hours. httpsOnly is set only by an https
    // public URL.
    QTest::newRow("defaults") << QStringList{} << 120 << 168 << false;
    QTest::newRow("both set") << QStringList{"--session-idle", "30", "--session-lifetime", "12"} << 30 << 12 << false;
    QTest::newRow("https public url") << QStringList{"--public-url", "https://exam.example.org/orax/"} << 120 << 168
                                      << true;
    QTest::newRow("http public url") << QStringList{"--public-url", "http://exam.example.org/"} << 120 << 168
                                     << false;
}

void ServerUnitsTest::sessionOptions()
{
    QFETCH(QStringList, arguments);
    const OptionsResult result =
        parseServiceOptions(QStringList{"orax-service", "--content", "p"} + arguments);
    QVERIFY2(result.options, qPrintable(result.error));
    const SessionRules &rules = result.options->sessions;
    // duration_cast truncates, which changes nothing here because the values are whole minutes and
    // hours.
    QTEST(int(std::chrono::duration_cast<std::chrono::minutes>(rules.idle).count()), "idleMinutes");
    QTEST(int(std::chrono::duration_cast<std::chrono::hours>(rules.lifetime).count()), "lifetimeHours");
    QTEST(rules.httpsOnly, "httpsOnly");
}

void ServerUnitsTest::registrationOption()
{
    const OptionsResult defaults = parseServiceOptions({"orax-service", "--content", "p"});
    QVERIFY2(defaults.options, qPrintable(defaults.error));
    // Without the option, the burst equals that of a default-built ScriptLimitRules.
    QCOMPARE(defaults.options->limits.registrationsOverall.burst, ScriptLimitRules().registrationsOverall.burst);
    const OptionsResult set = parseServiceOptions({"orax-service", "--content", "p", "--registrations", "2000"});
    QVERIFY2(set.options, qPrintable(set.error));
    QCOMPARE(set.options->limits.registrationsOverall.burst, 2000);
    // Only the burst is the operator's; the pace after it stays.
    QCOMPARE(set.options->limits.registrationsOverall.refill, ScriptLimitRules().registrationsOverall.refill);
}

void ServerUnitsTest::trustedProxyOption()
{
    const OptionsResult defaults = parseServiceOptions({"orax-service", "--content", "p"});
    QVERIFY2(defaults.options, qPrintable(defaults.error));
    QVERIFY(defaults.options->trustedProxies.trusts("127.0.0.1"));
    QVERIFY(!defaults.options->trustedProxies.trusts("10.0.0.1"));
    const OptionsResult set = parseServiceOptions(
        {"orax-service", "--content", "p", "--trusted-proxy", "10.0.0.1", "--trusted-proxy", "2001:db8::1"});
    QVERIFY2(set.options, qPrintable(set.error));
    QVERIFY(set.options->trustedProxies.trusts("10.0.0.1"));
    QVERIFY(set.options->trustedProxies.trusts("2001:db8::1"));
    QVERIFY(!set.options->trustedProxies.trusts("10.0.0.2"));
}

namespace {

// A steady clock that moves only when told.
struct TestClock {
    // The reader captures this, so each test declares its clock before the limiter and the clock
    // outlives it.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1000)};
    RateLimiter::Clock reader()
    {
        return [this] { return now; };
    }
};

} // namespace

void ServerUnitsTest::rateLimiterRefillsWithTime()
{
    TestClock clock;
    // Allows a burst of three per key and gets back one every 60 s, keeping at most 100 keys.
    RateLimiter limiter({3, 60s}, 100, clock.reader());
    QVERIFY(limiter.take("a"));
    QVERIFY(limiter.take("a"));
    QVERIFY(limiter.take("a"));
    QVERIFY(!limiter.take("a"));
    clock.now += 59s;
    QVERIFY(!limiter.take("a")); // a refused attempt uses nothing up
    clock.now += 1s;
    // A full 60 s after the burst gives back exactly one.
    QVERIFY(limiter.take("a"));
    QVERIFY(!limiter.take("a"));
    // Unused for long, the allowance is whole again and no more than whole.
    clock.now += 24h;
    for (int i = 0; i < 3; ++i)
        QVERIFY(limiter.take("a"));
    QVERIFY(!limiter.take("a"));
}

void ServerUnitsTest::rateLimiterKeepsKeysApart()
{
    TestClock clock;
    RateLimiter limiter({1, 60s}, 100, clock.reader());
    QVERIFY(limiter.take("10.0.0.1"));
    QVERIFY(!limiter.take("10.0.0.1"));
    QVERIFY(limiter.take("10.0.0.2"));
    QVERIFY(limiter.take("10.0.0.10"));
}

void ServerUnitsTest::rateLimiterForgetsTheQuietestWhenFull()
{
    TestClock clock;
    // Only two keys are kept, so a third key forces one of them out.
    RateLimiter limiter({3, 60s}, 2, clock.reader());
    for (int i = 0; i < 3; ++i)
        QVERIFY(limiter.take("busy"));
    QVERIFY(limiter.take("quiet"));
    // A third key makes room by forgetting the key closest to its whole
    // allowance, not the one that used it all up.
    QVERIFY(limiter.take("new"));
    // busy is still kept and still has nothing left; quiet comes back as a new key with the whole
    // burst of three.
    QVERIFY(!limiter.take("busy"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(limiter.take("quiet"));
}

void ServerUnitsTest::rateLimiterCountsEveryThread()
{
    TestClock clock;
    // The clock does not move, so 8 threads making 40 attempts each, 320 in all, must get exactly
    // the burst of 50.
    RateLimiter limiter({50, 60s}, 100, clock.reader());
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i)
                taken += limiter.take("shared") ? 1 : 0;
        });
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(taken.load(), 50);
}

void ServerUnitsTest::mailOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("relayHost"); // empty: no relay
    QTest::addColumn<int>("relayPort");
    QTest::addColumn<bool>("listOutbox");
    // Without --smtp there is no relay, which the table shows as an empty host and port 0.
    QTest::newRow("no relay") << QStringList{"--content", "p"} << "" << 0 << false;
    QTest::newRow("relay with port") << QStringList{"--content", "p", "--smtp", "smtp://127.0.0.1:2525"}
                                     << "127.0.0.1" << 2525 << false;
    // The port defaults to 25, and a trailing slash counts as no path.
    QTest::newRow("default port 25") << QStringList{"--content", "p", "--smtp", "smtp://mail.example.org/"}
                                     << "mail.example.org" << 25 << false;
    // With --list-outbox, --content may be left out.
    QTest::newRow("listing needs no content") << QStringList{"--db", "sqlite:x.db", "--list-outbox"} << "" << 0
                                              << true;
}

void ServerUnitsTest::mailOptions()
{
    QFETCH(QStringList, arguments);
    const OptionsResult result = parseServiceOptions(QStringList{"orax-service"} + arguments);
    QVERIFY2(result.options, qPrintable(result.error));
    QTEST(result.options->smtp ? result.options->smtp->host : QString(), "relayHost");
    QTEST(result.options->smtp ? result.options->smtp->port : 0, "relayPort");
    QTEST(result.options->listOutbox, "listOutbox");
}

void ServerUnitsTest::mailAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    // Refused: line breaks, blanks, "<" or ">", commas, quotes, a second "@", a missing "@" or
    // missing parts around it, non-ASCII text and the empty string.
    QTest::newRow("plain") << "ann@example.org" << true;
    QTest::newRow("plus and dots") << "ann.lee+orax@mail.example.org" << true;
    QTest::newRow("what the client lets through") << "@." << false;
    QTest::newRow("CR LF header") << "ann@example.org\r\nBcc: eve@example.org" << false;
    QTest::newRow("LF alone") << "ann@example.org\nX: y" << false;
    QTest::newRow("CR alone") << "ann@example.org\r" << false;
    QTest::newRow("space") << "ann lee@example.org" << false;
    QTest::newRow("tab") << "ann\t@example.org" << false;
    QTest::newRow("angle bracket ends the SMTP path") << "ann@example.org> SIZE=1" << false;
    QTest::newRow("two recipients") << "ann@example.org,eve@example.org" << false;
    QTest::newRow("quoted") << "\"ann\"@example.org" << false;
    QTest::newRow("two at signs") << "ann@eve@example.org" << false;
    QTest::newRow("no at sign") << "example.org" << false;
    QTest::newRow("nothing after @") << "ann@" << false;
    QTest::newRow("non-ASCII") << QString::fromUtf8("zo\xC3\xAB@example.org") << false;
    QTest::newRow("empty") << "" << false;
    // "@example.org" is 12 characters, so 242 + 12 = 254 is accepted and 255 is refused.
    QTest::newRow("254 characters") << QString(242, 'a') + "@example.org" << true;
    QTest::newRow("255 characters") << QString(243, 'a') + "@example.org" << false;
}

void ServerUnitsTest::mailAddresses()
{
    QFETCH(QString, address);
    QTEST(isAcceptableAddress(address), "accepted");
}

void ServerUnitsTest::friendNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned"); // empty: refused
    // Line breaks and runs of blanks become one space, ends are trimmed, and control characters
    // and U+2028 are dropped. Non-ASCII letters stay.
    QTest::newRow("plain") << "Bob" << "Bob";
    QTest::newRow("line breaks become spaces") << "Bob\r\nBcc: eve@example.org" << "Bob Bcc: eve@example.org";
    QTest::newRow("unicode line separator") << QString("Bob") + QChar(0x2028) + "Lee" << "BobLee";
    QTest::newRow("controls dropped") << QString("Bo") + QChar(0x07) + QChar(0) + "b" << "Bob";
    QTest::newRow("blanks trimmed and joined") << "  Bob \t  Lee " << "Bob Lee";
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("Zo\xC3\xAB") << QString::fromUtf8("Zo\xC3\xAB");
    // A name that cleans down to nothing, or is longer than 100 characters, is refused.
    QTest::newRow("only line breaks") << "\r\n\r\n" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("100 characters") << QString(100, 'x') << QString(100, 'x');
    QTest::newRow("101 characters") << QString(101, 'x') << "";
}

void ServerUnitsTest::friendNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    // A refused name is nullopt, which value_or turns into the empty string of the table.
    QCOMPARE(cleanFriendName(typed).value_or(QString()), cleaned);
}

void ServerUnitsTest::retryDelay_data()
{
    QTest::addColumn<int>("failedAttempts");
    QTest::addColumn<int>("expectedSeconds");
    // The delay is 60 s doubled once for each failure after the first: 6 failures give 60 × 32 =
    // 1920 s, and 7 would give 3840 s, which is capped at 3600 s.
    QTest::newRow("after the first failure") << 1 << 60;
    QTest::newRow("doubles") << 2 << 120;
    QTest::newRow("doubles again") << 3 << 240;
    QTest::newRow("just under the cap") << 6 << 1920;
    QTest::newRow("capped at an hour") << 7 << 3600;
    QTest::newRow("far beyond") << 1000 << 3600;
    // A count of zero gets the first delay, 60 s.
    QTest::newRow("nonsense count") << 0 << 60;
}

void ServerUnitsTest::retryDelay()
{
    QFETCH(int, failedAttempts);
    QFETCH(int, expectedSeconds);
    const MailSenderTiming timing; // the defaults: one minute doubling up to one hour
    QCOMPARE(std::chrono::duration_cast<std::chrono::seconds>(::retryDelay(timing, failedAttempts)).count(),
             expectedSeconds);
}

QTEST_GUILESS_MAIN(ServerUnitsTest)
#include "tst_server_units.moc"
