#pragma once

#include "outcome.h"

#include "storage/timed_cache.h"

#include <QByteArray>
#include <QDateTime>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

class Database;

// When sessions end. A session ends once unused for `idle`, and in any case
// `lifetime` after its sign-in. The moment of last use is written at most
// once per `touchEvery`, so a student's requests do not each cost a write;
// the idle time is therefore kept to within that much.
struct SessionRules {
    std::chrono::seconds idle = std::chrono::hours(2);
    std::chrono::seconds lifetime = std::chrono::hours(24 * 7);
    std::chrono::seconds touchEvery = std::chrono::minutes(5);
    // Ended sessions are deleted at most this often, by a sign-in.
    std::chrono::seconds sweepEvery = std::chrono::minutes(10);
    // UTC; tests turn it forward.
    std::function<QDateTime()> clock = &QDateTime::currentDateTimeUtc;
    // Clients reach the service over https only (a proxy may end TLS in
    // front of it), so the cookie may travel over https only.
    bool httpsOnly = false;
};

struct StoredSession {
    int userId = 0;
    QDateTime createdAt;
    QDateTime usedAt;
};

// Each session token hash found lately. Believed for ten seconds: a session
// that ends in the database stops working here within that time. Its times
// come along, so a session that runs out ends here at once.
using SessionCache = TimedCache<QByteArray, StoredSession>;
inline constexpr std::chrono::seconds sessionCacheLife{10};
inline constexpr qsizetype sessionCacheLimit = 20000;

// What the sessions of one Storage share: the rules and the last sweep.
struct SessionState {
    SessionRules rules;
    SessionCache cache{sessionCacheLife, sessionCacheLimit};
    std::atomic<qint64> lastSweepMs{0};
};

// Signed-in sessions, known only by the hash of their token.
class SessionsStore final {
public:
    SessionsStore(Database &database, SessionState &state)
        : m_database(database)
        , m_state(state)
    {
    }

    // Also deletes the sessions that have ended, when that was last done
    // longer than sweepEvery ago.
    Outcome<Done> add(const QByteArray &tokenHash, int userId);
    // The session's user; empty when no session has this hash or it has ended.
    Outcome<std::optional<int>> userOf(const QByteArray &tokenHash);
    // Deletes every session that has ended.
    Outcome<Done> deleteEnded();

private:
    bool hasEnded(const StoredSession &session, const QDateTime &now) const;

    Database &m_database;
    SessionState &m_state;
};
