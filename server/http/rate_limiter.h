#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>
#include <functional>

// How often something may happen for one key: `burst` times at once, after
// which one more allowance comes back every `refill`.
struct RateRule {
    int burst = 1;
    std::chrono::seconds refill{1};
};

// Counts what each key (a client address, an account) did lately and says
// whether it may do it once more. What a key used comes back with time, and
// a key that has all of its allowance again is forgotten, so memory holds
// only the keys active lately, and at most `maxKeys` of them: when that many
// are held, the one closest to being forgotten goes first. Safe to use from
// any thread.
class RateLimiter final {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    RateLimiter(RateRule rule, qsizetype maxKeys, Clock clock = &std::chrono::steady_clock::now);

    // Uses one allowance of key; false, using nothing, when none is left.
    bool take(const QString &key);

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    void makeRoom(TimePoint now);

    const RateRule m_rule;
    const qsizetype m_maxKeys;
    const Clock m_clock;
    QMutex m_lock;
    // When each key will have its whole allowance back.
    QHash<QString, TimePoint> m_fullAgainAt;
};
