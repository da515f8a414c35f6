#include "storage/storage_url.h"

#include <QUrl>

std::optional<StorageUrl> parseStorageUrl(const QString &url)
{
    if (url.startsWith(QLatin1String("postgresql://")) || url.startsWith(QLatin1String("postgres://")))
        return StorageUrl{StorageUrl::Kind::Postgres, url};
    if (!url.startsWith(QLatin1String("sqlite:")))
        return std::nullopt;
    const QString path = url.mid(int(qstrlen("sqlite:")));
    // Each worker thread opens its own connection, so an in-memory database
    // would be a different, empty database in every thread.
    if (path.isEmpty() || path.startsWith(QLatin1Char(':')))
        return std::nullopt;
    return StorageUrl{StorageUrl::Kind::Sqlite, path};
}

QString StorageUrl::shown() const
{
    if (kind == Kind::Sqlite)
        return location;
    return QUrl(location).toString(QUrl::RemovePassword);
}
