#pragma once

#include <QString>

// Fixed product texts shared by every window.
namespace product {

// Title of every message box that has no title of its own.
inline QString applicationTitle() { return QStringLiteral("ORAX"); }

// The product's web name: the title of the start-up connectivity message.
inline QString webName() { return QStringLiteral("ORAX Online"); }

// Names under which the per-user settings are stored.
inline QString settingsOrganisation() { return QStringLiteral("Brightvale"); }
inline QString settingsApplication() { return QStringLiteral("ORAX"); }

} // namespace product
