#pragma once

#include <QString>

#include <optional>

// Where the service keeps its data, as --db names it.
struct StorageUrl {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString location; // the file path for SQLite, the whole URL for PostgreSQL

    // The location as messages and logs show it: a password is left out.
    QString shown() const;
};

// sqlite:PATH (a file; not an in-memory database) or postgresql://...;
// empty for anything else.
std::optional<StorageUrl> parseStorageUrl(const QString &url);
