#include "accounts/sign_in_slowing.h"

#include <algorithm>
#include <cmath>

SignInSlowing::SignInSlowing(size_t maxTracked)
    : m_names(maxTracked)
    , m_addresses(maxTracked)
{
}

SignInSlowing::Clock::duration SignInSlowing::waitFor(double count, double free)
{
    if (!(count > free)) // also false for NaN
        return Clock::duration::zero();
    // The first counted check past the free ones waits firstWait; each
    // further one doubles it, up to the cap. Counts are rounded, as a
    // failure a moment ago has already decayed a little.
    const double doublings = std::clamp(std::round(count - free - 1), 0.0, 30.0);
    const auto wait = std::chrono::duration<double, std::milli>(double(firstWait.count()) * std::exp2(doublings));
    if (wait >= longestWait)
        return longestWait;
    return std::chrono::duration_cast<Clock::duration>(wait);
}

double SignInSlowing::decayed(const Entry &entry, Clock::time_point now)
{
    const double ages = std::chrono::duration<double>(now - entry.countedAt)
                        / std::chrono::duration<double>(halfLife);
    return ages <= 0 ? entry.count : entry.count * std::exp2(-ages);
}

SignInSlowing::Admission SignInSlowing::admit(const QString &userName, const std::string &address,
                                              Clock::time_point now)
{
    const std::string name = userName.toStdString();
    const std::lock_guard<std::mutex> guard(m_lock);
    Clock::time_point ready{};
    if (const Entry *entry = m_names.find(name))
        ready = std::max(ready, entry->nextCheckAt);
    if (const Entry *entry = m_addresses.find(address))
        ready = std::max(ready, entry->nextCheckAt);
    if (ready > now)
        return {false, ready};

    const auto count = [now](Entry &entry, double free) {
        entry.count = decayed(entry, now) + 1;
        entry.countedAt = now;
        entry.nextCheckAt = now + waitFor(entry.count, free);
    };
    count(m_names.findOrAdd(name), freeChecksPerName);
    count(m_addresses.findOrAdd(address), freeChecksPerAddress);
    return {true, now};
}

void SignInSlowing::finish(const QString &userName, const std::string &address, bool accepted,
                           Clock::time_point now)
{
    if (!accepted)
        return; // counted when the check began
    const std::lock_guard<std::mutex> guard(m_lock);
    // The holder of a name starts afresh; the address only gets back the
    // check it was charged, so one right password among many guesses from
    // an address does not clear the guesses.
    m_names.erase(userName.toStdString());
    if (Entry *entry = m_addresses.find(address)) {
        entry->count = std::max(0.0, decayed(*entry, now) - 1);
        entry->countedAt = now;
        entry->nextCheckAt = std::min(entry->nextCheckAt, now + waitFor(entry->count, freeChecksPerAddress));
    }
}

SignInSlowing::Entry *SignInSlowing::Table::find(const std::string &key)
{
    const auto found = m_byKey.find(key);
    if (found == m_byKey.end())
        return nullptr;
    m_order.splice(m_order.begin(), m_order, found->second);
    return &found->second->second;
}

SignInSlowing::Entry &SignInSlowing::Table::findOrAdd(const std::string &key)
{
    if (Entry *entry = find(key))
        return *entry;
    if (m_byKey.size() >= m_maxEntries && !m_order.empty()) {
        m_byKey.erase(m_order.back().first);
        m_order.pop_back();
    }
    m_order.emplace_front(key, Entry());
    m_byKey.emplace(key, m_order.begin());
    return m_order.front().second;
}

void SignInSlowing::Table::erase(const std::string &key)
{
    const auto found = m_byKey.find(key);
    if (found == m_byKey.end())
        return;
    m_order.erase(found->second);
    m_byKey.erase(found);
}
