// Tell-a-friend: what send_app_mail.aspx accepts and refuses, what the outbox
// keeps, and delivery through a fake SMTP relay on loopback.

#include "support/ServiceFixture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Upper bound for every QTRY_ wait on delivery. startService sets the service's retry and idle
// checks to 50 ms, so delivery normally comes far sooner, and this bound only keeps a stuck run
// from hanging.
constexpr int deliveryWaitMs = 15000;

// A relay that speaks just enough SMTP, on the test's thread (QTRY_ loops
// run its events). The reply to RCPT can be set per session, to refuse.
class FakeRelay final : public QObject {
    Q_OBJECT

public:
    // One Session per accepted connection. It records each command line with its CR LF trimmed,
    // and it keeps the DATA lines raw so that tests can check header layout and dot-stuffing.
    struct Session {
        QList<QByteArray> commands;
        QByteArray data; // as received, dot-stuffing and all
    };

    // Binds to a free loopback port. port() means something only after this has returned true.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    int port() const { return m_server.serverPort(); }
    // Replies to RCPT for the coming sessions, in order; afterwards "250 OK".
    void setRecipientReplies(QList<QByteArray> replies) { m_recipientReplies = std::move(replies); }
    const QList<Session> &sessions() const { return m_sessions; }

    // Connections are handled only when the test thread's event loop runs, which happens inside
    // the QTRY_ macros.
    FakeRelay()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &FakeRelay::accept);
    }

private:
    // Drains every pending connection, because one newConnection signal may stand for several.
    // Each connection gets a new Session and takes the next queued RCPT reply. With replies {"451
    // ..."}, the first session refuses and the second gets "250 OK".
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            m_sessions.append(Session());
            // The lambda captures an index, not a reference, because later appends to m_sessions
            // may reallocate the list. The session is looked up again on each read.
            const qsizetype index = m_sessions.size() - 1;
            const QByteArray rcptReply =
                m_recipientReplies.isEmpty() ? QByteArray("250 OK") : m_recipientReplies.takeFirst();
            // The DATA state is shared through this pointer, so it survives from one readyRead
            // call to the next for this socket.
            auto inData = std::make_shared<bool>(false);
            // Only whole lines are handled. A partial line stays buffered in the socket until its
            // CR LF arrives.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, index, rcptReply, inData] {
                while (socket->canReadLine())
                    answer(socket, m_sessions[index], socket->readLine(), rcptReply, *inData);
            });
            // The socket is the context of both connections, so they end with it. deleteLater
            // frees each socket once its peer has gone.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The SMTP greeting, which the client waits for before it sends EHLO.
            socket->write("220 fake relay ready\r\n");
        }
    }

    // In DATA mode, lines are collected until the lone terminator. Outside it, each command is
    // recorded and given a fixed reply; MAIL FROM and any other command not matched below get "250
    // OK".
    static void answer(QTcpSocket *socket, Session &session, const QByteArray &line, const QByteArray &rcptReply,
                       bool &inData)
    {
        if (inData) {
            if (line == ".\r\n") {
                inData = false;
                socket->write("250 queued as 1\r\n");
            } else {
                session.data += line;
            }
            return;
        }
        const QByteArray command = line.trimmed();
        session.commands << command;
        // A multi-line EHLO reply: "250-" continues the reply and "250 " ends it.
        if (command.startsWith("EHLO"))
            socket->write("250-fake relay\r\n250 8BITMIME\r\n");
        else if (command.startsWith("RCPT"))
            socket->write(rcptReply + "\r\n");
        else if (command == "DATA") {
            // The mode switches before the 354 reply, so the very next line already counts as
            // data.
            inData = true;
            socket->write("354 go ahead\r\n");
        } else if (command == "QUIT") {
            socket->write("221 bye\r\n");
            // Closing the connection leads to disconnected, and so to deleteLater.
            socket->disconnectFromHost();
        } else
            socket->write("250 OK\r\n");
    }

    QTcpServer m_server;
    // Consumed from the front, one reply per new connection.
    QList<QByteArray> m_recipientReplies;
    // Grows by one entry per connection and is never cleared.
    QList<Session> m_sessions;
};

// The headers and the body of a received message, split at the first blank line.
std::pair<QByteArray, QByteArray> headersAndBody(const QByteArray &data)
{
    // The headers keep their final CR LF, and the body starts after the blank line. For "From:
    // x\r\n\r\nHi", blank is 7, headers are "From: x\r\n" and body is "Hi".
    const qsizetype blank = data.indexOf("\r\n\r\n");
    return {data.left(blank + 2), data.mid(blank + 4)};
}

} // namespace

// Each test function and data row gets its own directory and service. init writes the pack, the
// test calls startService with or without a relay, and cleanup stops the service before the
// directory is removed.
class ServerMailTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recommendationIsQueuedWithOK_data();
    void recommendationIsQueuedWithOK();
    void refusedRecommendationsQueueNothing_data();
    void refusedRecommendationsQueueNothing();
    void tenRecommendationsADay();
    void recommendationsFromOneAddressAreLimited();
    void relayDeliversFromTheFixedTemplate();
    void temporaryRefusalIsRetried();
    void permanentRefusalGivesUp();
    void unreachableRelayKeepsMailQueued();

private:
    // Starts the service, with a relay on relayPort unless it is 0.
    void startService(int relayPort);
    // Uses a new client for each request and returns only the body, which holds the service's
    // one-word verdict.
    QByteArray send(const QByteArray &query, const QByteArray &cookie);
    // Returns the newest outbox row by id. Each call opens a new reader, so every poll of a QTRY_
    // loop reads the database anew.
    QVariantList outboxRow(const char *columns);
    QString dbPath() const { return m_dir->filePath("orax.db"); }
    QString storageUrl() const { return testStorageUrl(dbPath()); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    std::optional<RateRule> m_mailPerAddress; // the service's default when empty
    SignedIn m_ann;
    SignedIn m_bob;
};

void ServerMailTest::init()
{
    // Cleared so that a limit set by one test does not reach the next.
    m_mailPerAddress.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(FixturePack::standard().writeTo(m_dir->filePath("pack")));
}

void ServerMailTest::cleanup()
{
    // The service goes first because it uses the database and pack inside the directory.
    m_service.reset();
    m_dir.reset();
}

void ServerMailTest::startService(int relayPort)
{
    m_service = std::make_unique<ServiceUnderTest>(storageUrl(), m_dir->filePath("pack"), [this, relayPort](ServiceOptions &o) {
        if (m_mailPerAddress)
            o.limits.mailPerAddress = *m_mailPerAddress;
        // With port 0 no relay is configured, so accepted mail stays queued with sent_at null.
        if (relayPort != 0)
            o.smtp = SmtpRelay{"127.0.0.1", relayPort};
        // Short timings let retries happen well within deliveryWaitMs.
        o.mailTiming.firstRetry = 50ms;
        o.mailTiming.idleCheck = 50ms;
        o.mailTiming.stepTimeout = 5s;
    });
    // An empty optional means the service started; otherwise it holds the reason.
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = m_service->client();
    // ann sends the mail. bob supplies a second account for the per-account limit and the
    // cross-session refusal.
    const auto ann = signIn(client, "ann", "pw-ann");
    const auto bob = signIn(client, "bob", "pw-bob");
    QVERIFY(ann && bob);
    m_ann = *ann;
    m_bob = *bob;
}

QByteArray ServerMailTest::send(const QByteArray &query, const QByteArray &cookie)
{
    auto client = m_service->client();
    return get(client, "/send_app_mail.aspx?" + query, cookie).body;
}

QVariantList ServerMailTest::outboxRow(const char *columns)
{
    DatabaseReader db(dbPath());
    return db.row(QStringLiteral("SELECT %1 FROM outbox ORDER BY id DESC LIMIT 1").arg(QLatin1String(columns)));
}

void ServerMailTest::recommendationIsQueuedWithOK_data()
{
    QTest::addColumn<QByteArray>("name"); // to1 as the client sends it
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << QByteArray("Bob") << "Bob";
    QTest::newRow("encoded blanks and UTF-8") << QByteArray("Zo%C3%AB%20Lee") << QString::fromUtf8("Zo\xC3\xAB Lee");
    // A CR LF in the name is accepted, and the stored name shows it replaced by a single blank.
    QTest::newRow("header smuggled in the name") << QByteArray("Bob%0D%0ABcc:%20eve@example.org")
                                                 << "Bob Bcc: eve@example.org";
}

void ServerMailTest::recommendationIsQueuedWithOK()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, stored);
    startService(0);
    // The user key must name the account whose cookie is sent.
    const QByteArray user = QByteArray::number(m_ann.userId);
    QCOMPARE(send("from=ann@example.org&to1=" + name + "&to2=bob@example.org&user=" + user, m_ann.cookie),
             QByteArray("OK"));
    const QVariantList row = outboxRow("user_id, from_address, friend_name, to_address, attempts, sent_at");
    QCOMPARE(row.size(), 6);
    QCOMPARE(row.at(0).toInt(), m_ann.userId);
    QCOMPARE(row.at(1).toString(), QString("ann@example.org"));
    QCOMPARE(row.at(2).toString(), stored);
    QCOMPARE(row.at(3).toString(), QString("bob@example.org"));
    // No attempt is made and sent_at stays null, because startService(0) configures no relay.
    QCOMPARE(row.at(4).toInt(), 0);
    QVERIFY(row.at(5).isNull()); // without a relay it waits
}

void ServerMailTest::refusedRecommendationsQueueNothing_data()
{
    QTest::addColumn<QByteArray>("query"); // %USER% is ann's id
    QTest::addColumn<QByteArray>("cookieOf");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray ok = "from=ann@example.org&to1=Bob&to2=bob@example.org&user=%USER%";
    // Missing or foreign sessions give DENIED. Malformed requests further down give BAD, even with
    // ann's own cookie.
    QTest::newRow("no cookie") << ok << QByteArray() << QByteArray("DENIED");
    QTest::newRow("someone else's session") << ok << QByteArray("bob") << QByteArray("DENIED");
    QTest::newRow("no user key") << QByteArray("from=ann@example.org&to1=Bob&to2=bob@example.org")
                                 << QByteArray("ann") << QByteArray("BAD");
    QTest::newRow("no friend address") << QByteArray("from=ann@example.org&to1=Bob&user=%USER%")
                                       << QByteArray("ann") << QByteArray("BAD");
    QTest::newRow("no sender") << QByteArray("to1=Bob&to2=bob@example.org&user=%USER%") << QByteArray("ann")
                               << QByteArray("BAD");
    QTest::newRow("CR LF in the sender")
        << QByteArray("from=ann@example.org%0D%0ABcc:%20eve@example.org&to1=Bob&to2=bob@example.org&user=%USER%")
        << QByteArray("ann") << QByteArray("BAD");
    QTest::newRow("LF in the friend's address")
        << QByteArray("from=ann@example.org&to1=Bob&to2=bob@example.org%0ASubject:%20x&user=%USER%")
        << QByteArray("ann") << QByteArray("BAD");
    // A comma-separated list in to2 is refused rather than sent to several recipients.
    QTest::newRow("second recipient") << QByteArray("from=ann@example.org&to1=Bob&to2=bob@example.org,"
                                                    "eve@example.org&user=%USER%")
                                      << QByteArray("ann") << QByteArray("BAD");
    // A name made only of line breaks is refused, unlike line breaks within a name, which are
    // accepted above.
    QTest::newRow("name of line breaks only") << QByteArray("from=ann@example.org&to1=%0D%0A&to2=bob@example.org"
                                                            "&user=%USER%")
                                              << QByteArray("ann") << QByteArray("BAD");
}

void ServerMailTest::refusedRecommendationsQueueNothing()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, cookieOf);
    QFETCH(QByteArray, reply);
    startService(0);
    // Any cookieOf other than "ann" or "bob" sends no cookie at all.
    const QByteArray cookie = cookieOf == "ann" ? m_ann.cookie : cookieOf == "bob" ? m_bob.cookie : QByteArray();
    QCOMPARE(send(query.replace("%USER%", QByteArray::number(m_ann.userId)), cookie), reply);
    DatabaseReader db(dbPath());
    // Every refusal, whether DENIED or BAD, leaves the outbox empty.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM outbox").toInt(), 0);
}

void ServerMailTest::tenRecommendationsADay()
{
    startService(0);
    const QByteArray query = "from=ann@example.org&to1=Bob&to2=bob@example.org&user=";
    for (int mail = 0; mail < 10; ++mail)
        QCOMPARE(send(query + QByteArray::number(m_ann.userId), m_ann.cookie), QByteArray("OK"));
    // The eleventh request within the day is refused.
    QCOMPARE(send(query + QByteArray::number(m_ann.userId), m_ann.cookie), QByteArray("LIMIT"));
    // bob still gets OK, which shows the count is kept per account.
    QCOMPARE(send(query + QByteArray::number(m_bob.userId), m_bob.cookie), QByteArray("OK")); // per account

    // Mail older than a day no longer counts.
    DatabaseReader db(dbPath());
    // Backdating row 1 moves it out of the one-day window and frees one slot.
    QVERIFY(db.exec("UPDATE outbox SET created_at = '2000-01-01T00:00:00.000Z' WHERE id = 1"));
    QCOMPARE(send(query + QByteArray::number(m_ann.userId), m_ann.cookie), QByteArray("OK"));
    // 10 from ann, 1 from bob and 1 more from ann make 12; the LIMIT request stored nothing.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM outbox").toInt(), 12);
}

void ServerMailTest::recommendationsFromOneAddressAreLimited()
{
    // Accounts registered in bulk from one place do not multiply the daily count.
    m_mailPerAddress = RateRule{3, std::chrono::hours(1)};
    // The limit is three per hour from one address, and every request here comes from the same
    // loopback client.
    startService(0);
    const QByteArray query = "from=a@example.org&to1=Cy&to2=cy@example.org&user=";
    QCOMPARE(send(query + QByteArray::number(m_ann.userId), m_ann.cookie), QByteArray("OK"));
    QCOMPARE(send(query + QByteArray::number(m_ann.userId), m_ann.cookie), QByteArray("OK"));
    QCOMPARE(send(query + QByteArray::number(m_bob.userId), m_bob.cookie), QByteArray("OK"));
    // ann's 2 and bob's 1 already make 3, so bob's second mail is refused even though his own
    // count is 1.
    QCOMPARE(send(query + QByteArray::number(m_bob.userId), m_bob.cookie), QByteArray("LIMIT"));
    QCOMPARE(DatabaseReader(dbPath()).scalar("SELECT COUNT(*) FROM outbox").toInt(), 3);
}

void ServerMailTest::relayDeliversFromTheFixedTemplate()
{
    // The relay lives on the stack, and its sockets are served while the QTRY_ loop below runs.
    FakeRelay relay;
    QVERIFY(relay.listen());
    startService(relay.port());
    const QByteArray user = QByteArray::number(m_ann.userId);
    // A sender address starting with "." lands at the start of a body line and
    // must be dot-stuffed; the name tries to add a header.
    QCOMPARE(send("from=.ann@example.org&to1=Bob%0D%0ABcc:%20eve@example.org&to2=bob@example.org&user=" + user,
                  m_ann.cookie),
             QByteArray("OK"));
    // Waits until the newest row's sent_at is filled.
    QTRY_VERIFY_WITH_TIMEOUT(!outboxRow("sent_at").value(0).isNull(), deliveryWaitMs);

    QCOMPARE(relay.sessions().size(), 1);
    const FakeRelay::Session &session = relay.sessions().first();
    // The envelope sender is the service's fixed address, never the from key.
    QVERIFY(session.commands.contains("MAIL FROM:<orax-service@localhost>"));
    QVERIFY(session.commands.contains("RCPT TO:<bob@example.org>"));
    const auto [headers, body] = headersAndBody(session.data);
    QStringList headerNames;
    // Headers are split at LF, the empty last piece is skipped, and each name runs up to its
    // colon.
    for (const QByteArray &line : headers.split('\n')) {
        if (!line.trimmed().isEmpty())
            headerNames << QString::fromLatin1(line.left(line.indexOf(':')));
    }
    // An exact list in order, so the Bcc that the name tried to add must not appear as a header.
    QCOMPARE(headerNames, (QStringList{"From", "Reply-To", "To", "Subject", "Date", "Message-ID", "MIME-Version",
                                       "Content-Type", "Content-Transfer-Encoding"}));
    QVERIFY(headers.contains("Reply-To: <.ann@example.org>\r\n"));
    QVERIFY(headers.contains("To: <bob@example.org>\r\n"));
    QVERIFY(body.startsWith("Hello Bob Bcc: eve@example.org,\r\n"));
    QVERIFY2(body.contains("\r\n..ann@example.org thinks"), body.constData());
    QCOMPARE(outboxRow("attempts").value(0).toInt(), 1);
}

void ServerMailTest::temporaryRefusalIsRetried()
{
    FakeRelay relay;
    QVERIFY(relay.listen());
    // The first session refuses RCPT with a temporary 451, and later sessions get 250.
    relay.setRecipientReplies({"451 4.3.0 try again later"});
    startService(relay.port());
    const QByteArray user = QByteArray::number(m_ann.userId);
    QCOMPARE(send("from=ann@example.org&to1=Zo%C3%AB&to2=zoe@example.org&user=" + user, m_ann.cookie),
             QByteArray("OK"));
    QTRY_VERIFY_WITH_TIMEOUT(!outboxRow("sent_at").value(0).isNull(), deliveryWaitMs);

    // Two sessions: the refused one and the one that delivered.
    QCOMPARE(relay.sessions().size(), 2);
    const QVariantList row = outboxRow("attempts, last_error, gave_up_at");
    // last_error still holds the 451 text after the later success.
    QCOMPARE(row.at(0).toInt(), 2);
    QVERIFY2(row.at(1).toString().contains("451 4.3.0 try again later"), qPrintable(row.at(1).toString()));
    QVERIFY(row.at(2).isNull());
    // A name beyond ASCII travels as base64 and arrives whole.
    const auto [headers, body] = headersAndBody(relay.sessions().last().data);
    QVERIFY(headers.contains("Content-Transfer-Encoding: base64\r\n"));
    // The decoded body must start with the name's UTF-8 bytes intact.
    QVERIFY(QByteArray::fromBase64(body).startsWith("Hello Zo\xC3\xAB,\r\n"));
}

void ServerMailTest::permanentRefusalGivesUp()
{
    FakeRelay relay;
    QVERIFY(relay.listen());
    // A 5xx reply counts as permanent.
    relay.setRecipientReplies({"550 5.1.1 no such user"});
    startService(relay.port());
    const QByteArray user = QByteArray::number(m_ann.userId);
    QCOMPARE(send("from=ann@example.org&to1=Bob&to2=nobody@example.org&user=" + user, m_ann.cookie),
             QByteArray("OK"));
    QTRY_VERIFY_WITH_TIMEOUT(!outboxRow("gave_up_at").value(0).isNull(), deliveryWaitMs);
    const QVariantList row = outboxRow("attempts, last_error, sent_at");
    QCOMPARE(row.at(0).toInt(), 1);
    QVERIFY(row.at(1).toString().contains("550 5.1.1 no such user"));
    QVERIFY(row.at(2).isNull());
    // Only one session, so no retry follows a permanent refusal.
    QCOMPARE(relay.sessions().size(), 1);
}

void ServerMailTest::unreachableRelayKeepsMailQueued()
{
    // The probe takes a free port and releases it when its scope ends, so nothing is listening
    // there.
    int closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    startService(closedPort);
    const QByteArray user = QByteArray::number(m_ann.userId);
    QCOMPARE(send("from=ann@example.org&to1=Bob&to2=bob@example.org&user=" + user, m_ann.cookie),
             QByteArray("OK"));
    // At least two attempts show that a failed connection is retried rather than given up.
    QTRY_VERIFY_WITH_TIMEOUT(outboxRow("attempts").value(0).toInt() >= 2, deliveryWaitMs);
    const QVariantList row = outboxRow("last_error, sent_at");
    QVERIFY2(row.at(0).toString().contains("cannot connect"), qPrintable(row.at(0).toString()));
    QVERIFY(row.at(1).isNull());
}

// No widgets are needed, but the event loop still runs for the relay and the QTRY_ waits.
QTEST_GUILESS_MAIN(ServerMailTest)
#include "tst_server_mail.moc"
