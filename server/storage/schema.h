#pragma once

#include "storage/storage_url.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// Brings the database up to the newest schema version. Each migration runs in
// its own transaction; a migration another process applied meanwhile is skipped.
// Returns an error text on failure.
std::optional<QString> migrateSchema(const QSqlDatabase &db, StorageUrl::Kind kind);

// The version migrateSchema() leaves the database at.
int latestSchemaVersion();
