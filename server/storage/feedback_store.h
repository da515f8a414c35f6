#pragma once

#include "outcome.h"

#include <QString>

#include <optional>

class Database;

struct FeedbackEntry {
    int userId = 0;
    QString topic;
    QString message;
    std::optional<int> rating;
};

// What students sent through the feedback page.
class FeedbackStore final {
public:
    explicit FeedbackStore(Database &database) : m_database(database) {}

    // The new entry's id.
    Outcome<qint64> add(const FeedbackEntry &entry);

private:
    Database &m_database;
};
