#pragma once

#include <QString>

// The address the hub's buy banner opens, relative to the service base URL;
// empty until a menu sets it.
QString &BuyPageUrl();

// Opens a page of the service's web site in the default browser.
void openServicePage(const QString &relativeAddress);

// The content page of an item id, for the embedded views.
QString contentPageAddress(const QString &itemId);
