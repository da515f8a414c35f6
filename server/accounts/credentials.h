#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

// Initialises libsodium once per process; false when it cannot be used.
bool sodiumReady();

// Turns for work that may run only so many times at once. Each Argon2id
// hash or check takes 64 MiB and a core's time: with more running at once
// than there are cores, none finishes sooner and the memory grows with
// every sign-in sent at once.
class WorkTurns final {
public:
    // Held while the work runs; gives the turn back when it goes.
    class Turn final {
    public:
        Turn(Turn &&other) noexcept;
        Turn &operator=(Turn &&) = delete;
        ~Turn();

    private:
        friend class WorkTurns;
        explicit Turn(WorkTurns *turns)
            : m_turns(turns)
        {
        }
        WorkTurns *m_turns;
    };

    explicit WorkTurns(size_t limit);
    // The turns for Argon2id, one per core.
    static WorkTurns &passwords();

    using Clock = std::chrono::steady_clock;
    // A turn at once, or none. Requests that keep coming back for a turn
    // are served oldest first: one that has waited since `waitingSince` is
    // noted as waiting, and a turn goes to it only when no older waiter
    // (seen within the last waiterTimeOut) could take that turn first. A
    // request that has not waited yet counts as arriving now.
    std::optional<Turn> tryTake(std::optional<Clock::time_point> waitingSince = std::nullopt,
                                Clock::time_point now = Clock::now());
    // A waiter not seen again for this long has given up.
    static constexpr std::chrono::seconds waiterTimeOut{1};
    // Waits for a turn (for work that cannot be put off, e.g. at start-up).
    Turn take();
    size_t limit() const { return m_limit; }
    // The most turns ever held at once.
    size_t peak() const;

private:
    void giveBack();

    const size_t m_limit;
    mutable std::mutex m_lock;
    // Waiting since -> last seen.
    std::map<Clock::time_point, Clock::time_point> m_waiters;
    Clock::time_point m_lastForget{};
    std::condition_variable m_freed;
    size_t m_taken = 0;
    size_t m_peak = 0;
};

// An Argon2id hash string ("$argon2id$...") holding its own salt and costs.
// Empty only when the machine lacks the memory the hash needs.
std::optional<QByteArray> hashPassword(const WorkTurns::Turn &turn, const QString &password);

bool passwordMatches(const WorkTurns::Turn &turn, const QByteArray &storedHash, const QString &password);

// A fresh random session token, 32 bytes written as 64 hex digits.
QByteArray newSessionToken();

// What the database keeps of a token: its BLAKE2b hash in hex, so a copy of
// the database does not hand out working sessions.
QByteArray sessionTokenHash(const QByteArray &token);

// The token a form of the service's own pages carries in a hidden field: a
// BLAKE2b hash of the purpose keyed with the session token's hash. Only a page
// served to the session's holder can know it, since the cookie is HttpOnly
// and other sites cannot read our pages.
QByteArray formToken(const QByteArray &sessionToken, const QByteArray &purpose);

// Compares in constant time, so a guesser learns nothing from the timing.
bool sameToken(const QByteArray &a, const QByteArray &b);
