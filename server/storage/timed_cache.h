#pragma once

#include <QHash>
#include <QReadWriteLock>

#include <chrono>
#include <optional>

// Values read from the database lately, so that the next request for the
// same key needs no query. An entry is believed for `life` only: what
// changes in the database (through any process sharing it) shows here
// within that time. Beyond `limit` entries the cache starts again empty,
// so it cannot grow without bound. Safe to use from any thread.
template <typename Key, typename Value>
class TimedCache final {
public:
    TimedCache(std::chrono::seconds life, qsizetype limit)
        : m_life(life)
        , m_limit(limit)
    {
    }

    std::optional<Value> find(const Key &key) const
    {
        const QReadLocker locker(&m_lock);
        const auto found = m_entries.constFind(key);
        if (found == m_entries.constEnd() || found->until < std::chrono::steady_clock::now())
            return std::nullopt;
        return found->value;
    }

    void remember(const Key &key, const Value &value)
    {
        const QWriteLocker locker(&m_lock);
        if (m_entries.size() >= m_limit)
            m_entries.clear();
        m_entries.insert(key, {value, std::chrono::steady_clock::now() + m_life});
    }

private:
    struct Entry {
        Value value;
        std::chrono::steady_clock::time_point until;
    };
    const std::chrono::seconds m_life;
    const qsizetype m_limit;
    mutable QReadWriteLock m_lock;
    QHash<Key, Entry> m_entries;
};
