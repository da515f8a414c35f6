/*
 * Serves canned HTTP replies on a loopback port the system picks. Bytes from each connection
 * gather in a per-socket buffer until the header block ends. Then the request target is logged,
 * the requested signal fires, and the reply is taken from the queue scripted for the target's
 * path. Tests call script() before the client sends anything, then read requests() or
 * requestsFor() afterwards. Only the request line is parsed; headers and any body are not
 * interpreted.
 */
#include "support/FakeService.h"

#include <QTcpSocket>

FakeService::FakeService(QObject *parent)
    : QObject(parent)
{
    // Port 0 lets the system choose a free port, which baseUrl() then reads back from
    // serverPort().
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeService::onConnection);
}

FakeService::~FakeService()
{
    // Open sockets die with the server below; they must not call back into
    // members that are already gone.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

QString FakeService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void FakeService::script(const QString &path, const QList<Reply> &replies)
{
    m_replies[path] = replies;
}

QStringList FakeService::requestsFor(const QString &path) const
{
    QStringList matching;
    for (const QString &target : m_requests) {
        // Matches the exact path or the path followed by a query, so "login" matches "login?u=a"
        // but not "loginx".
        if (target == path || target.startsWith(path + QLatin1Char('?')))
            matching << target;
    }
    return matching;
}

void FakeService::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The socket is captured by pointer, and this object is the connection context, so these
        // slots are cut when the FakeService is destroyed.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeService::onReadable(QTcpSocket *socket)
{
    // operator[] creates an empty buffer on the first read from a socket.
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    // A request head split across several reads keeps accumulating until the blank line that ends
    // it arrives.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
    buffer.clear();
    const QList<QByteArray> parts = requestLine.split(' ');
    // For "GET /login?u=a HTTP/1.1" the target is "login?u=a"; a line with fewer than two
    // space-separated parts yields an empty target.
    const QString target = parts.size() >= 2 ? QString::fromUtf8(parts[1].mid(1)) : QString();
    m_requests << target;
    emit requested(target);

    // Queues are keyed by the part before '?', so "login?u=a" answers from the "login" queue.
    const Reply reply = nextReply(target.section(QLatin1Char('?'), 0, 0));
    switch (reply.action) {
    // Nothing is sent and the socket stays open, so the client waits until its own timeout.
    case Reply::Action::Stall:
        return;
    case Reply::Action::Close:
        // Drops the connection at once, with no status line sent.
        socket->abort();
        return;
    case Reply::Action::Answer:
        break;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\n";
    response += "Content-Type: text/plain; charset=utf-8\r\n";
    response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += reply.body;
    socket->write(response);
    // Closes only after the pending write has been flushed.
    socket->disconnectFromHost();
}

FakeService::Reply FakeService::nextReply(const QString &path)
{
    auto it = m_replies.find(path);
    // An unscripted path, or one scripted with an empty list, gets a 404 with an empty body.
    if (it == m_replies.end() || it->isEmpty())
        return answer({}, 404);
    // Every reply but the last is consumed; for a queue [A, B], successive requests get A, B, B,
    // B.
    if (it->size() > 1)
        return it->takeFirst();
    return it->first();
}
