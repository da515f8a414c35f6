/*
 * Holds the buy-page address shared by the whole program and builds page addresses from the
 * service base URL.
 */
#include "StudyLinks.h"

#include "Browser.h"
#include "ServiceAddress.h"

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
