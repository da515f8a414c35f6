#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class Database;
struct ContentPack;

struct StoredPicture {
    QString mediaType;
    QByteArray bytes;
};

// What the loaded content pack publishes: its pages and question pictures.
class ContentStore final {
public:
    explicit ContentStore(Database &database) : m_database(database) {}

    // Replaces everything the database holds of a pack (pages, pictures,
    // passages, questions, tests, memory cards and games) with this pack, in
    // one transaction.
    Outcome<Done> replaceWith(const ContentPack &pack);

    Outcome<QStringList> pictureNames();
    Outcome<std::optional<StoredPicture>> picture(const QString &name);
    Outcome<std::optional<QString>> page(const QString &itemId);

private:
    Database &m_database;
};
