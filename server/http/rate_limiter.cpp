#include "http/rate_limiter.h"

#include <algorithm>

RateLimiter::RateLimiter(RateRule rule, qsizetype maxKeys, Clock clock)
    : m_rule(rule)
    , m_maxKeys(std::max<qsizetype>(maxKeys, 1))
    , m_clock(std::move(clock))
{
}

bool RateLimiter::take(const QString &key)
{
    const TimePoint now = m_clock();
    const QMutexLocker locker(&m_lock);
    auto found = m_fullAgainAt.find(key);
    if (found == m_fullAgainAt.end()) {
        if (m_fullAgainAt.size() >= m_maxKeys)
            makeRoom(now);
        found = m_fullAgainAt.insert(key, now);
    }
    // Each use pushes the moment of a full allowance one refill further; the
    // key is over its limit while that moment lies more than burst refills ahead.
    const TimePoint fullAgainAt = std::max(*found, now) + m_rule.refill;
    if (fullAgainAt - now > m_rule.burst * m_rule.refill)
        return false;
    *found = fullAgainAt;
    return true;
}

void RateLimiter::makeRoom(TimePoint now)
{
    m_fullAgainAt.removeIf([now](QHash<QString, TimePoint>::iterator entry) { return entry.value() <= now; });
    if (m_fullAgainAt.size() < m_maxKeys)
        return;
    const auto soonest = std::min_element(m_fullAgainAt.begin(), m_fullAgainAt.end());
    m_fullAgainAt.erase(soonest);
}
