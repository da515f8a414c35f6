#pragma once

#include <QString>

#include <functional>

using BrowserOpener = std::function<void(const QString &address)>;

// Hands an address to the system's default browser and returns at once;
// the outcome is not examined.
void openInBrowser(const QString &address);

// Replaces the default browser (tests record the addresses); an empty opener
// restores it. Returns the opener that was installed before.
BrowserOpener setBrowserOpener(BrowserOpener opener);
