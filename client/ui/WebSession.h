#pragma once

#include <QString>

class QWebEngineView;
class QWidget;

// Embedded browser views of the service's pages.
namespace web {

// A view for the service's pages; a page that fails to load shows the
// view's own error page.
QWebEngineView *createView(QWidget *parent, const QString &objectName);

// Loads an address (absolute, or a local file path) and returns at once.
void navigate(QWebEngineView *view, const QString &address);

// Hands the service session cookie the sign-in received to the embedded
// views, so pages that name the user are served to the signed-in user only.
void shareServiceSession();

} // namespace web
