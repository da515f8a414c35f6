#pragma once

#include "outcome.h"

#include <QByteArray>

#include <optional>

class Database;

// Signed-in sessions, known only by the hash of their token.
class SessionsStore final {
public:
    explicit SessionsStore(Database &database) : m_database(database) {}

    Outcome<Done> add(const QByteArray &tokenHash, int userId);
    // The session's user; empty when no session has this hash.
    Outcome<std::optional<int>> userOf(const QByteArray &tokenHash);

private:
    Database &m_database;
};
