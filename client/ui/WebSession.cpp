/*
 * Creates embedded browser views and loads addresses into them. It also copies the cookies that
 * service requests collected into the web engine's default profile, so pages shown in these views
 * share the client's session.
 */
#include "ui/WebSession.h"

#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"

#include <QFileInfo>
#include <QNetworkCookieJar>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace web {

QWebEngineView *createView(QWidget *parent, const QString &objectName)
{
    auto *view = new QWebEngineView(parent);
    view->setObjectName(objectName);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // A screen reader names the view by the page it shows, once it has a title.
    view->setAccessibleName(QStringLiteral("Web page"));
    // A blank or whitespace-only title keeps the previous name. Because the lambda's context
    // object is the view, the connection ends when the view is destroyed.
    QObject::connect(view, &QWebEngineView::titleChanged, view, [view](const QString &title) {
        if (!title.trimmed().isEmpty())
            view->setAccessibleName(title.trimmed());
    });
    return view;
}

void navigate(QWebEngineView *view, const QString &address)
{
    // Only an absolute path to an existing file is loaded as a local file. Relative paths, missing
    // files and everything else are parsed leniently as URLs.
    if (QFileInfo(address).isAbsolute() && QFileInfo::exists(address))
        view->load(QUrl::fromLocalFile(address));
    else
        view->load(QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode));
}

void shareServiceSession()
{
    const QUrl service(service::baseUrl());
    QWebEngineCookieStore *store = QWebEngineProfile::defaultProfile()->cookieStore();
    // Only cookies the jar would send to the service's base URL are copied. They go into the
    // default profile, so they reach only views that use that profile.
    for (const QNetworkCookie &cookie : ServiceRequest::cookieJar()->cookiesForUrl(service))
        store->setCookie(cookie, service);
}

} // namespace web
