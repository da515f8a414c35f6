#include "storage/feedback_store.h"

#include "storage/database.h"
#include "storage/stored_values.h"

#include <QSqlQuery>

Outcome<qint64> FeedbackStore::add(const FeedbackEntry &entry)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    const QVariant rating = entry.rating ? QVariant(*entry.rating) : QVariant(QMetaType::fromType<int>());
    auto query = runSql(*db,
                        QStringLiteral("INSERT INTO feedback (user_id, topic, message, rating, created_at)"
                                       " VALUES (?, ?, ?, ?, ?) RETURNING id"),
                        {entry.userId, entry.topic, entry.message, rating, storedNow()});
    if (!query || !query->next())
        return ServiceError::Storage;
    return query->value(0).toLongLong();
}
