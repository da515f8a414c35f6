#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkCookieJar;

// The request object a window owns to talk to the service. OpenURL blocks the
// caller until the whole reply is in: the windows keep painting, but no user
// input is handled, no program-timer tick is acted on and no window can be
// closed meanwhile. Any failure (refused connection, time-out, a 5xx status)
// gives the empty reply; lastFailed() tells such a failure from an empty body
// for the callers that must. A refusal (a 4xx status) gives its body, as any
// reply: the service's refusal words are its answer, not a lost connection.
class ServiceRequest final : public QObject
{
    Q_OBJECT
public:
    // Picks the byte form of OpenURL, used for picture files.
    enum class Form { Bytes };

    explicit ServiceRequest(QObject *parent = nullptr);

    // The address is absolute, or relative to the service base URL.
    QString OpenURL(const QString &address);
    QByteArray OpenURL(const QString &address, Form form);

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // True when the last OpenURL got no reply at all: an address that is not
    // one, a refused connection, a time-out or an HTTP error status.
    bool lastFailed() const { return m_lastFailed; }

    // True while any request of the process is waiting for its reply.
    static bool isWaiting();

    // The cookies of the service session, shared by every request object.
    static QNetworkCookieJar *cookieJar();

private:
    QByteArray fetch(const QString &address);

    int m_timeoutMs = 30000;
    bool m_lastFailed = false;
};

// The network access every request object shares, so the session cookie the
// sign-in receives goes with every later request.
QNetworkAccessManager &sharedNetwork();

namespace service {

// How a run reaches the service: sends the address (absolute, or relative to
// the service base URL) and returns the whole reply, "" on any failure. Runs
// take one of these; windows lend their request object through fetchThrough,
// and tests answer with canned replies.
using Fetch = std::function<QString(const QString &address)>;

// Sends through the request object, which must outlive the returned Fetch.
Fetch fetchThrough(ServiceRequest &request);

} // namespace service
