// The blocking request against a scripted service.
#include "core/ProgramTimer.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "support/FakeService.h"

#include <QNetworkCookieJar>
#include <QtTest>

// Each slot starts from a fresh FakeService made in init. The base URL is pointed at that
// instance, so replies scripted in one slot never reach another.
class OpenUrlTest final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void returnsWholeBodyAsText();
    void failuresGiveEmptyReply_data();
    void failuresGiveEmptyReply();
    void refusalGivesItsWord();
    void refusedConnectionIsAFailure();
    void bytesArriveExactly();
    void relativeAddressUsesBaseUrl();
    void valuesArriveAsTyped();
    void sessionCookieGoesWithLaterRequests();
    void programTimerTicksAreDroppedWhileWaiting();

private:
    // The test owns the service, so refusedConnectionIsAFailure can destroy it partway through and
    // leave its port closed.
    std::unique_ptr<FakeService> m_service;
};

void OpenUrlTest::init()
{
    m_service = std::make_unique<FakeService>();
    // This must run before any request in the slot, because relativeAddressUsesBaseUrl expects a
    // bare "show.asp" to reach this service.
    service::setBaseUrl(m_service->baseUrl());
}

void OpenUrlTest::returnsWholeBodyAsText()
{
    m_service->script("show.asp", QByteArray("RESULT:a~~~\u00e9t\u00e9\r\n####"));
    ServiceRequest request;
    // The body is compared as UTF-8 text, so the accented letters and the CR LF must come through
    // decoding unchanged.
    QCOMPARE(request.OpenURL(service::requestAddress("show.asp")), QString::fromUtf8("RESULT:a~~~\u00e9t\u00e9\r\n####"));
    // The runs' transport is the same request.
    QCOMPARE(service::fetchThrough(request)(service::requestAddress("show.asp")),
             QString::fromUtf8("RESULT:a~~~\u00e9t\u00e9\r\n####"));
}

// The three rows fail at the transport level: a 500 status, a dropped connection, and a reply that
// never comes.
void OpenUrlTest::failuresGiveEmptyReply_data()
{
    QTest::addColumn<FakeService::Reply>("reply");
    QTest::newRow("server error") << FakeService::answer("oops", 500);
    QTest::newRow("connection closed") << FakeService::closeConnection();
    QTest::newRow("no answer in time") << FakeService::stall();
}

void OpenUrlTest::failuresGiveEmptyReply()
{
    QFETCH(FakeService::Reply, reply);
    m_service->script("x.asp", {reply});
    ServiceRequest request;
    // The limit bounds the stall row, which fails only when the limit runs out; the other two rows
    // fail before it does.
    request.setTimeout(300);
    QCOMPARE(request.OpenURL(service::requestAddress("x.asp")), QString());
    QVERIFY(request.lastFailed());

    // An empty body that did arrive is not a failure, and a success clears one.
    m_service->script("x.asp", QByteArray());
    // The same request object is reused, so this successful reply with an empty body must clear
    // the failure flag set above.
    QCOMPARE(request.OpenURL(service::requestAddress("x.asp")), QString());
    QVERIFY(!request.lastFailed());
}

// A refusal is the service's answer: its word reaches the reader, which
// tells the student what it means rather than "Cannot Connect".
void OpenUrlTest::refusalGivesItsWord()
{
    // Unlike the 500 row, these client-error statuses hand back their body and do not set
    // lastFailed.
    for (const int status : {400, 403, 404}) {
        m_service->script("x.asp", {FakeService::answer("DENIED", status)});
        ServiceRequest request;
        QCOMPARE(request.OpenURL(service::requestAddress("x.asp")), QStringLiteral("DENIED"));
        QVERIFY(!request.lastFailed());
    }
}

void OpenUrlTest::refusedConnectionIsAFailure()
{
    // The fake service's port, once it has stopped listening there.
    const QString closedBase = m_service->baseUrl();
    // Destroying the service stops it listening, so the next request meets a refused connection
    // rather than a stall.
    m_service.reset();
    ServiceRequest request;
    QCOMPARE(request.OpenURL(closedBase + QStringLiteral("show.asp")), QString());
    QVERIFY(request.lastFailed());
}

void OpenUrlTest::bytesArriveExactly()
{
    // The body is six header bytes followed by every byte value from 0 to 255. Any text decoding
    // or trimming would change it, so Form::Bytes must return the raw body.
    QByteArray picture("GIF89a");
    for (int i = 0; i < 256; ++i)
        picture += char(i);
    m_service->script("tests/gifs/p.gif", picture);
    ServiceRequest request;
    QCOMPARE(request.OpenURL(service::requestAddress("tests/gifs/p.gif"), ServiceRequest::Form::Bytes), picture);
}

void OpenUrlTest::relativeAddressUsesBaseUrl()
{
    m_service->script("show.asp", QByteArray("OK"));
    ServiceRequest request;
    QCOMPARE(request.OpenURL("show.asp"), QStringLiteral("OK"));
}

void OpenUrlTest::valuesArriveAsTyped()
{
    m_service->script("start_app.asp", QByteArray("USERBAD;"));
    ServiceRequest request;
    // The test expects "@" to stay literal while the space and the "&" in the password are
    // percent-encoded, so the password cannot split into a second key.
    request.OpenURL(service::requestAddress("start_app.asp", {{"Uname", "ann@box"}, {"pass", "a b&c"}}));
    QCOMPARE(m_service->requests(), QStringList{"start_app.asp?Uname=ann@box&pass=a%20b%26c"});
}

void OpenUrlTest::sessionCookieGoesWithLaterRequests()
{
    // The fake service cannot set headers, so place the cookie the way a
    // sign-in reply would and check it is offered for the service's address.
    QNetworkCookie cookie("ORAXSESSION", "token");
    cookie.setPath("/");
    // The jar is reached through the class, so no request object is needed. A cookie with path "/"
    // set for the base URL must then match a script address under it.
    ServiceRequest::cookieJar()->setCookiesFromUrl({cookie}, QUrl(m_service->baseUrl()));
    const auto cookies = ServiceRequest::cookieJar()->cookiesForUrl(QUrl(service::requestAddress("x.asp")));
    QCOMPARE(cookies.size(), 1);
    QCOMPARE(cookies.first().value(), QByteArray("token"));
}

void OpenUrlTest::programTimerTicksAreDroppedWhileWaiting()
{
    m_service->script("slow.asp", {FakeService::stall()});
    ProgramTimer timer;
    timer.setInterval(10);
    int ticks = 0;
    connect(&timer, &ProgramTimer::Timer, this, [&ticks] { ++ticks; });
    timer.setEnabled(true);

    ServiceRequest request;
    request.setTimeout(400);
    // isWaiting is checked on both sides of the call: false before OpenURL starts and false again
    // once it returns.
    QVERIFY(!ServiceRequest::isWaiting());
    request.OpenURL(service::requestAddress("slow.asp"));
    // While OpenURL blocks on the stalled script, the timer's 10-interval ticks are not delivered,
    // so the counter is still zero when it returns.
    QCOMPARE(ticks, 0);
    QVERIFY(!ServiceRequest::isWaiting());
    // Ticks resume once waiting ends; QTRY_VERIFY keeps running the event loop until one arrives.
    QTRY_VERIFY(ticks > 0);
}

QTEST_MAIN(OpenUrlTest)
#include "tst_openurl.moc"
