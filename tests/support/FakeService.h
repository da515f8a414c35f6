#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A scripted stand-in for the exam service on a loopback port. Each script
// path answers from its own queue of canned replies (the last one repeats),
// and every request target is recorded as it arrived.
class FakeService final : public QObject
{
    Q_OBJECT
public:
    struct Reply {
        enum class Action { Answer, Close, Stall };
        QByteArray body;
        int status = 200;
        Action action = Action::Answer;
    };

    static Reply answer(const QByteArray &body, int status = 200) { return {body, status, Reply::Action::Answer}; }
    static Reply closeConnection() { return {{}, 200, Reply::Action::Close}; }
    static Reply stall() { return {{}, 200, Reply::Action::Stall}; }

    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    // The base URL to point the client at, ending in "/".
    QString baseUrl() const;

    // Queues replies for a path (without "/" in front and without the query).
    void script(const QString &path, const QList<Reply> &replies);
    void script(const QString &path, const QByteArray &body) { script(path, {answer(body)}); }

    // Every request target, without the leading "/", in arrival order.
    QStringList requests() const { return m_requests; }
    QStringList requestsFor(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    // A request target has arrived; its reply has not been sent yet, so the
    // client is still waiting for it.
    void requested(const QString &target);

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    Reply nextReply(const QString &path);

    QTcpServer m_server;
    QHash<QString, QList<Reply>> m_replies;
    QStringList m_requests;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
