// Sign-in and registration: addresses, reply reading and the request loops.
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "shell/core/Accounts.h"
#include "shell/ui/AccountMessages.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"

#include <QtTest>

using accounts::RegistrationReply;
using Kind = accounts::SignInReply::Kind;

// Data-driven QtTest cases for the accounts address builders and reply readers, and for the
// accountMessages sign-in and sign-up loops, which run against a FakeService whose scripted
// replies decide each outcome.
class AccountsTest final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void signInAddress_data();
    void signInAddress();
    void registrationAddressIsAsTyped();
    void signInReplies_data();
    void signInReplies();
    void registrationReplies_data();
    void registrationReplies();
    void signInAsksAgainAfterEmptyReply();
    void signInTransportFailureIsToldOnce_data();
    void signInTransportFailureIsToldOnce();
    void signInRefusalShowsMessage();
    void malformedAcceptanceIsReported();
    void unrecognisedRepliesAreBounded();
    void registrationLoop();

private:
    // Replaced in init before every test function, so scripts and recorded requests never carry
    // over from one test to the next.
    std::unique_ptr<FakeService> m_service;
};

void AccountsTest::init()
{
    m_service = std::make_unique<FakeService>();
    // Points the service base address at the fake, so addresses built by accounts and requests
    // sent through ServiceRequest reach it; this is why the address tests expect baseUrl()
    // followed by a path.
    service::setBaseUrl(m_service->baseUrl());
}

void AccountsTest::signInAddress_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("path");
    // Each row gives the typed name and password and the path expected after the base URL; only
    // the name has -AT- turned into @, at every occurrence, while the password passes through
    // untouched.
    QTest::newRow("-AT- becomes @") << "ann-AT-box" << "abc" << "start_app.asp?Uname=ann@box&pass=abc";
    QTest::newRow("@ unchanged") << "ann@box" << "abc" << "start_app.asp?Uname=ann@box&pass=abc";
    QTest::newRow("every -AT-") << "a-AT-b-AT-c" << "x" << "start_app.asp?Uname=a@b@c&pass=x";
    QTest::newRow("password not rewritten") << "ann" << "p-AT-ss" << "start_app.asp?Uname=ann&pass=p-AT-ss";
}

void AccountsTest::signInAddress()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, path);
    // The expected value is plain concatenation, so "ann-AT-box" with "abc" must give baseUrl() +
    // "start_app.asp?Uname=ann@box&pass=abc", with the @ left unescaped.
    QCOMPARE(accounts::signInAddress(name, password), m_service->baseUrl() + path);
}

void AccountsTest::registrationAddressIsAsTyped()
{
    // Unlike sign-in, registration keeps -AT- as typed and uses the us and ps parameter names.
    QCOMPARE(accounts::registrationAddress("ann-AT-box", "abc"),
             m_service->baseUrl() + "create_orax_logon.asp?us=ann-AT-box&ps=abc");
}

void AccountsTest::signInReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("freeTag");
    // Acceptances have the form USEROK;id;tag; a tag of "0" is read as an empty FreeTag, any other
    // tag is kept as it is, and a negative id is still accepted.
    QTest::newRow("free tag 0 is empty") << "USEROK;7;0" << Kind::Accepted << 7 << "";
    QTest::newRow("free tag kept") << "USEROK;7;1" << Kind::Accepted << 7 << "1";
    QTest::newRow("negative id") << "USEROK;-7;abc" << Kind::Accepted << -7 << "abc";
    // A refusal must be exactly "USERBAD;"; without the semicolon, or with anything after it, the
    // reply is Unrecognised rather than Refused.
    QTest::newRow("refusal") << "USERBAD;" << Kind::Refused << 0 << "";
    QTest::newRow("refusal without ;") << "USERBAD" << Kind::Unrecognised << 0 << "";
    QTest::newRow("refusal with more") << "USERBAD;x" << Kind::Unrecognised << 0 << "";
    QTest::newRow("empty") << "" << Kind::Empty << 0 << "";
    // Malformed covers USEROK replies with a missing field, a non-numeric id or an id out of
    // range, where 40000 already counts as out of range; matching is case-sensitive, so lower case
    // is Unrecognised.
    QTest::newRow("id missing") << "USEROK" << Kind::Malformed << 0 << "";
    QTest::newRow("tag missing") << "USEROK;7" << Kind::Malformed << 0 << "";
    QTest::newRow("id not a number") << "USEROK;x;0" << Kind::Malformed << 0 << "";
    QTest::newRow("id out of range") << "USEROK;40000;0" << Kind::Malformed << 0 << "";
    QTest::newRow("lower case") << "userok;7;0" << Kind::Unrecognised << 0 << "";
}

void AccountsTest::signInReplies()
{
    QFETCH(QString, reply);
    QFETCH(Kind, kind);
    QFETCH(int, userId);
    QFETCH(QString, freeTag);
    const accounts::SignInReply read = accounts::readSignInReply(reply);
    QCOMPARE(read.kind, kind);
    // Identity fields are compared only for Accepted rows; for every other kind the test expects
    // nothing of them.
    if (kind == Kind::Accepted) {
        QCOMPARE(int(read.identity.UserId), userId);
        QCOMPARE(read.identity.FreeTag, freeTag);
    }
}

void AccountsTest::registrationReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<RegistrationReply>("read");
    // Registration words must match the whole reply: "OK." and "OK;5" are Unrecognised, and "BAD;"
    // is no refusal even though a sign-in refusal needs its semicolon.
    QTest::newRow("created") << "OK" << RegistrationReply::Created;
    QTest::newRow("OK. is not created") << "OK." << RegistrationReply::Unrecognised;
    QTest::newRow("OK;5 is not created") << "OK;5" << RegistrationReply::Unrecognised;
    QTest::newRow("taken") << "EXIST" << RegistrationReply::Exists;
    QTest::newRow("name refused") << "BAD" << RegistrationReply::NameRefused;
    QTest::newRow("no more accounts") << "FULL" << RegistrationReply::Full;
    QTest::newRow("BAD; is no refusal") << "BAD;" << RegistrationReply::Unrecognised;
    QTest::newRow("empty") << "" << RegistrationReply::Empty;
}

void AccountsTest::registrationReplies()
{
    QFETCH(QString, reply);
    QFETCH(RegistrationReply, read);
    QCOMPARE(accounts::readRegistrationReply(reply), read);
}

void AccountsTest::signInAsksAgainAfterEmptyReply()
{
    ScriptedUi ui;
    // Two empty replies and then an acceptance: each empty reply shows "Cannot Connect" and the
    // loop asks again, so three requests are sent and the third reply's id 12 is returned.
    m_service->script("start_app.asp", {FakeService::answer(""), FakeService::answer(""),
                                        FakeService::answer("USEROK;12;1")});
    ServiceRequest request;
    const std::optional<UserIdentity> identity = accountMessages::signIn(request, "ann", "abc");
    QVERIFY(identity);
    QCOMPARE(int(identity->UserId), 12);
    QCOMPARE(ui.texts(), (QStringList{"Cannot Connect to the server !", "Cannot Connect to the server !"}));
    QCOMPARE(ui.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(ui.messages.first().title, QStringLiteral("ORAX"));
    QCOMPARE(m_service->requestsFor("start_app.asp").size(), 3);
}

void AccountsTest::signInTransportFailureIsToldOnce_data()
{
    QTest::addColumn<FakeService::Reply>("reply");
    QTest::newRow("error status") << FakeService::answer("", 503);
    QTest::newRow("no answer in time") << FakeService::stall();
}

void AccountsTest::signInTransportFailureIsToldOnce()
{
    QFETCH(FakeService::Reply, reply);
    ScriptedUi ui;
    // A 503 status or a stall past the short timeout ends the loop after a single request, so the
    // scripted acceptance is never fetched and signIn returns no identity.
    m_service->script("start_app.asp", {reply, FakeService::answer("USEROK;12;1")});
    ServiceRequest request;
    request.setTimeout(300);
    QVERIFY(!accountMessages::signIn(request, "ann", "abc"));
    QCOMPARE(ui.texts(), QStringList{"Error connecting to the server, please try again"});
    QCOMPARE(ui.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_service->requestsFor("start_app.asp").size(), 1);
}

void AccountsTest::signInRefusalShowsMessage()
{
    ScriptedUi ui;
    // A refusal shows its own message and sends nothing again, so exactly one request reaches the
    // fake.
    m_service->script("start_app.asp", QByteArray("USERBAD;"));
    ServiceRequest request;
    QVERIFY(!accountMessages::signIn(request, "ann", "wrong"));
    QCOMPARE(ui.texts(), QStringList{"Wrong username or password"});
    QCOMPARE(m_service->requests().size(), 1);
}

void AccountsTest::malformedAcceptanceIsReported()
{
    ScriptedUi ui;
    // 99999 is beyond the id range, so the acceptance reads as Malformed and is reported with the
    // same text as a transport failure.
    m_service->script("start_app.asp", QByteArray("USEROK;99999;0"));
    ServiceRequest request;
    QVERIFY(!accountMessages::signIn(request, "ann", "abc"));
    QCOMPARE(ui.texts(), QStringList{"Error connecting to the server, please try again"});
}

void AccountsTest::unrecognisedRepliesAreBounded()
{
    ScriptedUi ui;
    // "USERBAD" without the semicolon is Unrecognised; the loop keeps asking until
    // retry::unreadableRepliesAllowed requests have been sent, then shows a single Critical
    // message.
    m_service->script("start_app.asp", QByteArray("USERBAD"));
    ServiceRequest request;
    QVERIFY(!accountMessages::signIn(request, "ann", "abc"));
    QCOMPARE(m_service->requests().size(), retry::unreadableRepliesAllowed);
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages.first().icon, QMessageBox::Critical);
}

void AccountsTest::registrationLoop()
{
    ScriptedUi ui;
    ServiceRequest request;
    // An empty reply shows "Cannot Connect" once and the loop asks again; the following "OK" makes
    // signUp return true.
    m_service->script("create_orax_logon.asp", {FakeService::answer(""), FakeService::answer("OK")});
    QVERIFY(accountMessages::signUp(request, "new", "pw"));
    QCOMPARE(ui.texts(), QStringList{"Cannot Connect to the server !"});

    // Messages are cleared between stages because texts() covers everything recorded since the
    // last clear.
    ui.messages.clear();
    // A taken name ends registration with an Information icon, not the Critical one used for
    // connection trouble.
    m_service->script("create_orax_logon.asp", QByteArray("EXIST"));
    QVERIFY(!accountMessages::signUp(request, "new", "pw"));
    QCOMPARE(ui.texts(), QStringList{"User already exist,Please try another one..."});
    QCOMPARE(ui.messages.first().icon, QMessageBox::Information);

    ui.messages.clear();
    // Our service's refusals say what is wrong, and nothing is sent again.
    for (const char *refusal : {"BAD", "FULL"}) {
        ui.messages.clear();
        // The request count is not cleared by the earlier stages, so it has to be reset here for
        // the single-request check below to count only this refusal.
        m_service->clearRequests();
        m_service->script("create_orax_logon.asp", QByteArray(refusal));
        QVERIFY(!accountMessages::signUp(request, "new", "pw"));
        QCOMPARE(m_service->requests().size(), 1);
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.texts().first().contains(qstrcmp(refusal, "BAD") == 0 ? "user name" : "No more accounts"),
                 qPrintable(ui.texts().first()));
    }

    m_service->clearRequests();
    // "OK." is unrecognised, so registration is retried up to the same bound as sign-in and then
    // fails.
    m_service->script("create_orax_logon.asp", QByteArray("OK."));
    QVERIFY(!accountMessages::signUp(request, "new", "pw"));
    QCOMPARE(m_service->requests().size(), retry::unreadableRepliesAllowed);
}

QTEST_MAIN(AccountsTest)
#include "tst_accounts.moc"
