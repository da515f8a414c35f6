/*
 * Keeps the buy banner's address in a function-local static, and builds service addresses for the
 * default browser and the embedded content views.
 */
#include "shell/ui/StudyLinks.h"

#include "core/ServiceAddress.h"
#include "ui/Browser.h"

QString &BuyPageUrl()
{
    static QString address;
    return address;
}

void openServicePage(const QString &relativeAddress)
{
    openInBrowser(service::baseUrl() + relativeAddress);
}

QString contentPageAddress(const QString &itemId)
{
    return service::requestAddress(QStringLiteral("test_page.asp"), {{QStringLiteral("itemid"), itemId}});
}
