#pragma once

#include "outcome.h"

#include "storage/timed_cache.h"

#include <QByteArray>

#include <chrono>
#include <optional>

class Database;

// The user of each session token hash found lately. Believed for ten
// seconds: a session that ends in the database stops working here within
// that time.
using SessionCache = TimedCache<QByteArray, int>;
inline constexpr std::chrono::seconds sessionCacheLife{10};
inline constexpr qsizetype sessionCacheLimit = 20000;

// Signed-in sessions, known only by the hash of their token.
class SessionsStore final {
public:
    SessionsStore(Database &database, SessionCache &cache)
        : m_database(database)
        , m_cache(cache)
    {
    }

    Outcome<Done> add(const QByteArray &tokenHash, int userId);
    // The session's user; empty when no session has this hash.
    Outcome<std::optional<int>> userOf(const QByteArray &tokenHash);

private:
    Database &m_database;
    SessionCache &m_cache;
};
