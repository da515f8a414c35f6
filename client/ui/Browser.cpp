/*
 * Sends an address to the installed opener, held in a function-local static, or, when none is
 * installed, to QDesktopServices.
 */
#include "ui/Browser.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

BrowserOpener &installedOpener()
{
    static BrowserOpener opener;
    return opener;
}

} // namespace

void openInBrowser(const QString &address)
{
    if (installedOpener()) {
        installedOpener()(address);
        return;
    }
    // TolerantMode corrects common mistakes such as unescaped spaces instead of rejecting the
    // address.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

BrowserOpener setBrowserOpener(BrowserOpener opener)
{
    BrowserOpener previous = std::move(installedOpener());
    installedOpener() = std::move(opener);
    return previous;
}
