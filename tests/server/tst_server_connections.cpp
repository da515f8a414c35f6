// Connections that are idle, slow or pipelined, sign-ins put off, and
// requests past the limits on headers and byte ranges, sent as raw bytes to
// a service with few worker threads, so a client holding a worker would show.

#include "support/ServiceFixture.h"

#include "service_options.h"

#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int workers = 4;

// A plain TCP connection to the service; closed when it goes.
class RawConnection final {
public:
    explicit RawConnection(int port)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool send(const QByteArray &bytes) const
    {
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // What arrives until the peer closes or waitMs pass without a byte.
    QByteArray receive(int waitMs) const
    {
        QByteArray received;
        while (readSome(received, waitMs)) {
        }
        return received;
    }
    // What arrives until `marker` has, the peer closes or waitMs pass.
    QByteArray receiveUntil(const QByteArray &marker, int waitMs) const
    {
        QByteArray received;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!received.contains(marker)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(received, int(left.count())))
                break;
        }
        return received;
    }
    // Whether anything has arrived, without waiting.
    bool hasData() const
    {
        pollfd descriptor{m_fd, POLLIN, 0};
        return ::poll(&descriptor, 1, 0) > 0;
    }
    // True when the service has closed the connection within waitMs.
    bool closedWithin(int waitMs) const
    {
        pollfd descriptor{m_fd, POLLIN, 0};
        if (::poll(&descriptor, 1, waitMs) <= 0)
            return false;
        char byte = 0;
        return ::recv(m_fd, &byte, 1, 0) == 0;
    }

private:
    // Waits up to waitMs for bytes and appends what one read brings; false
    // when nothing came in time or the peer closed.
    bool readSome(QByteArray &received, int waitMs) const
    {
        pollfd descriptor{m_fd, POLLIN, 0};
        if (::poll(&descriptor, 1, waitMs) <= 0)
            return false;
        char chunk[4096];
        const ssize_t count = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (count <= 0)
            return false;
        received.append(chunk, int(count));
        return true;
    }

    int m_fd;
};

const QByteArray showRequest = "GET /show.asp HTTP/1.1\r\nHost: orax\r\n\r\n";

} // namespace

class ServerConnectionsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void idleAndTricklingClientsLeaveTheWorkersFree();
    void aRequestSentInPiecesIsAnsweredOnceWhole();
    void pipelinedRequestsAreAllAnswered();
    void aRequestNotWholeInTimeIsClosed();
    void putOffSignInsLeaveTheWorkersFree();
    void headerLinesAreCapped_data();
    void headerLinesAreCapped();
    void byteRangesAreCapped_data();
    void byteRangesAreCapped();

private:
    QTemporaryDir m_dir;
    FixturePack m_pack = FixturePack::standard();
    std::unique_ptr<ServiceUnderTest> m_service;
    int m_port = 0;
};

void ServerConnectionsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_pack.writeTo(m_dir.filePath("pack")));
    m_service = std::make_unique<ServiceUnderTest>(testStorageUrl(m_dir.filePath("orax.db")), m_dir.filePath("pack"),
                                                   [](ServiceOptions &options) { options.threads = workers; });
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    m_port = m_service->service().port();
}

void ServerConnectionsTest::cleanupTestCase()
{
    m_service.reset();
}

void ServerConnectionsTest::idleAndTricklingClientsLeaveTheWorkersFree()
{
    // Far more connections than workers: silent ones, and ones sending a
    // request a byte at a time.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<RawConnection>(m_port));
        QVERIFY(idle.back()->isOpen());
    }
    std::vector<std::unique_ptr<RawConnection>> trickling;
    for (int i = 0; i < 30; ++i) {
        trickling.push_back(std::make_unique<RawConnection>(m_port));
        QVERIFY(trickling.back()->isOpen());
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (int at = 0; at < showRequest.size() - 2 && !done; ++at) {
            for (const auto &connection : trickling)
                connection->send(showRequest.mid(at, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // Each request must be answered well before an idle connection's
    // time-out (5 s) would free a worker.
    auto client = m_service->client();
    client.set_read_timeout(2, 0);
    for (int i = 0; i < 20; ++i) {
        const Reply reply = get(client, "/show.asp");
        QCOMPARE(reply.status, 200);
    }
    done = true;
    trickle.join();
}

void ServerConnectionsTest::aRequestSentInPiecesIsAnsweredOnceWhole()
{
    RawConnection connection(m_port);
    QVERIFY(connection.isOpen());
    for (const QByteArray &piece : {showRequest.left(7), showRequest.mid(7, 20), showRequest.mid(27)}) {
        QVERIFY(connection.receive(150).isEmpty()); // nothing comes back before the request is whole
        QVERIFY(connection.send(piece));
    }
    QVERIFY(connection.receive(1000).startsWith("HTTP/1.1 200"));
}

void ServerConnectionsTest::pipelinedRequestsAreAllAnswered()
{
    RawConnection connection(m_port);
    QVERIFY(connection.isOpen());
    QVERIFY(connection.send(showRequest + showRequest + showRequest));
    QByteArray replies;
    for (int tries = 0; tries < 20 && replies.count("HTTP/1.1 200") < 3; ++tries)
        replies += connection.receive(100);
    QCOMPARE(replies.count("HTTP/1.1 200"), 3);
}

void ServerConnectionsTest::aRequestNotWholeInTimeIsClosed()
{
    // A request begun and never finished is given 10 s; a connection that
    // sends nothing, the keep-alive time-out (5 s).
    RawConnection begun(m_port);
    RawConnection silent(m_port);
    QVERIFY(begun.isOpen() && silent.isOpen());
    QVERIFY(begun.send(showRequest.left(10)));
    QVERIFY(silent.closedWithin(7000));
    QVERIFY(!begun.closedWithin(1000));
    QVERIFY(begun.closedWithin(5000));
}

void ServerConnectionsTest::putOffSignInsLeaveTheWorkersFree()
{
    // Two workers, and twice as many sign-ins held back: a request behind
    // them is answered while they all still wait.
    QTemporaryDir dir;
    ServiceUnderTest service(testStorageUrl(dir.filePath("orax.db")), m_dir.filePath("pack"),
                             [](ServiceOptions &options) { options.threads = 2; });
    const auto error = service.start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    const int port = service.service().port();
    auto client = service.client();
    client.set_read_timeout(30, 0);
    QCOMPARE(get(client, "/create_orax_logon.asp?us=gail&ps=right").body, QByteArray("OK"));
    // Three failures: the name is then held for 2 s after the last.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(get(client, "/start_app.asp?Uname=gail&pass=wrong").body, QByteArray("USERBAD;"));

    const QByteArray signIn = "GET /start_app.asp?Uname=gail&pass=right HTTP/1.1\r\nHost: orax\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> signIns;
    for (int i = 0; i < 4; ++i) {
        signIns.push_back(std::make_unique<RawConnection>(port));
        QVERIFY(signIns.back()->isOpen());
        QVERIFY(signIns.back()->send(signIn));
    }
    RawConnection other(port);
    QVERIFY(other.isOpen() && other.send(showRequest));
    QVERIFY(other.receiveUntil("\r\n\r\nOK", 5000).startsWith("HTTP/1.1 200"));
    for (const auto &connection : signIns)
        QVERIFY(!connection->hasData());

    // Each is let in once its turn comes: the right password is never refused.
    for (const auto &connection : signIns) {
        const QByteArray reply = connection->receiveUntil("USEROK;", 20000);
        QVERIFY2(reply.startsWith("HTTP/1.1 200") && reply.contains("USEROK;"), reply.constData());
    }
}

void ServerConnectionsTest::headerLinesAreCapped_data()
{
    QTest::addColumn<int>("extraHeaders"); // besides Host
    QTest::addColumn<QByteArray>("status");
    QTest::newRow("at the cap") << 99 << QByteArray("200");
    QTest::newRow("one past the cap") << 100 << QByteArray("431");
    // Half a megabyte of head, far past what the loop buffers: refused,
    // not read on by the library line after line.
    QTest::newRow("a head past every limit") << 20000 << QByteArray("431");
}

void ServerConnectionsTest::headerLinesAreCapped()
{
    QFETCH(int, extraHeaders);
    QFETCH(QByteArray, status);
    QByteArray request = "GET /show.asp HTTP/1.1\r\nHost: orax\r\n";
    for (int i = 0; i < extraHeaders; ++i)
        request += "X-Filler-" + QByteArray::number(i) + ": some value\r\n";
    request += "\r\n";
    RawConnection connection(m_port);
    QVERIFY(connection.isOpen());
    QVERIFY(connection.send(request));
    const QByteArray reply = connection.receiveUntil("\r\n\r\n", 5000);
    QVERIFY2(reply.startsWith("HTTP/1.1 " + status), reply.left(100).constData());
}

void ServerConnectionsTest::byteRangesAreCapped_data()
{
    QTest::addColumn<QByteArray>("ranges");
    QTest::addColumn<bool>("refused");
    QTest::newRow("one") << QByteArray("bytes=0-3") << false;
    QTest::newRow("at the cap") << QByteArray("bytes=0-1,2-3,4-5,6-7,8-9") << false;
    QTest::newRow("one past the cap") << QByteArray("bytes=0-1,2-3,4-5,6-7,8-9,10-11") << true;
    QByteArray many = "bytes=0-";
    for (int i = 0; i < 2700; ++i)
        many += ",0-";
    QTest::newRow("the whole picture thousands of times") << many << true;
}

void ServerConnectionsTest::byteRangesAreCapped()
{
    QFETCH(QByteArray, ranges);
    QFETCH(bool, refused);
    auto client = m_service->client();
    const auto result = client.Get("/tests/gifs/angle.gif", {{"Range", ranges.toStdString()}});
    QVERIFY(result);
    QCOMPARE(result->status == 416, refused);
    // At most each of a few ranges once, never the picture thousands of times.
    QVERIFY(result->body.size() < 1000);
}

QTEST_GUILESS_MAIN(ServerConnectionsTest)
#include "tst_server_connections.moc"
