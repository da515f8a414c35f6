#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkCookieJar;

// The request object a window owns to talk to the service. OpenURL blocks the
// caller until the whole reply is in: the windows keep painting, but no user
// input is handled, no program-timer tick is acted on and no window can be
// closed meanwhile. Any failure (refused connection, time-out, HTTP error
// status) gives the empty reply.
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

    // True while any request of the process is waiting for its reply.
    static bool isWaiting();

    // The cookies of the service session, shared by every request object.
    static QNetworkCookieJar *cookieJar();

private:
    QByteArray fetch(const QString &address);

    int m_timeoutMs = 30000;
};

// The network access every request object shares, so the session cookie the
// sign-in receives goes with every later request.
QNetworkAccessManager &sharedNetwork();
