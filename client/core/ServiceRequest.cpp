#include "core/ServiceRequest.h"

#include "core/ServiceAddress.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace {

int waitingRequests = 0;

// While a request waits, windows must not be closed under the handler that
// is waiting: the nested loop would return into a destroyed window.
class CloseBlocker final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

class WaitScope final
{
public:
    WaitScope()
    {
        ++waitingRequests;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(&m_blocker);
    }
    ~WaitScope()
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(&m_blocker);
        --waitingRequests;
    }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;

private:
    CloseBlocker m_blocker;
};

QUrl resolve(const QString &address)
{
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode);
    if (url.isRelative())
        return QUrl(service::baseUrl()).resolved(url);
    return url;
}

} // namespace

QNetworkAccessManager &sharedNetwork()
{
    static QNetworkAccessManager *network = [] {
        auto *manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        return manager;
    }();
    return *network;
}

ServiceRequest::ServiceRequest(QObject *parent)
    : QObject(parent)
{
}

QString ServiceRequest::OpenURL(const QString &address)
{
    return QString::fromUtf8(fetch(address));
}

QByteArray ServiceRequest::OpenURL(const QString &address, Form)
{
    return fetch(address);
}

bool ServiceRequest::isWaiting()
{
    return waitingRequests > 0;
}

QNetworkCookieJar *ServiceRequest::cookieJar()
{
    return sharedNetwork().cookieJar();
}

namespace {

// A 4xx status with a body: the service heard the request and answered it
// with a refusal ("BAD", "DENIED"), which its reader can tell the student.
// A 5xx status or a transport error is a failure to answer.
bool isRefusal(QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 400 && status.toInt() < 500;
}

} // namespace

QByteArray ServiceRequest::fetch(const QString &address)
{
    m_lastFailed = true;
    const QUrl url = resolve(address);
    if (!url.isValid())
        return {};

    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);

    WaitScope scope;
    std::unique_ptr<QNetworkReply> reply(sharedNetwork().get(request));
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The loop also ends when the program is quitting; a reply cut short then
    // is a failure like any other.
    if (!reply->isFinished()) {
        reply->abort();
        return {};
    }
    if (reply->error() != QNetworkReply::NoError && !isRefusal(*reply))
        return {};
    m_lastFailed = false;
    return reply->readAll();
}

namespace service {

Fetch fetchThrough(ServiceRequest &request)
{
    return [&request](const QString &address) { return request.OpenURL(address); };
}

} // namespace service
