/*
 * Wraps libsodium for account secrets: Argon2id password hashing and checks, random session
 * tokens, their stored BLAKE2b hashes, form tokens keyed by those hashes, and constant-time
 * comparison. The password functions take a WorkTurns::Turn, so a caller must first hold one of
 * the limited turns. It gets one from tryTake() when it can retry later, or from take() when it
 * must block. The turn's destructor hands it back and wakes one blocked take().
 */
#include "accounts/credentials.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <thread>

namespace {

constexpr size_t tokenBytes = 32;

} // namespace

bool sodiumReady()
{
    // A function-local static is initialised once, even with several threads; sodium_init()
    // returns -1 only on failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

WorkTurns::Turn::Turn(Turn &&other) noexcept
    : m_turns(other.m_turns)
{
    // The moved-from turn is emptied so that only one destructor gives the turn back.
    other.m_turns = nullptr;
}

WorkTurns::Turn::~Turn()
{
    if (m_turns != nullptr)
        m_turns->giveBack();
}

WorkTurns::WorkTurns(size_t limit)
    : m_limit(std::max<size_t>(limit, 1))
{
}

WorkTurns &WorkTurns::passwords()
{
    // hardware_concurrency() is 0 where it is not known: then one at a time.
    static WorkTurns turns(std::thread::hardware_concurrency());
    return turns;
}

std::optional<WorkTurns::Turn> WorkTurns::tryTake(std::optional<Clock::time_point> waitingSince,
                                                  Clock::time_point now)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    // Forgetting the waiters that gave up takes a look at every waiter, so
    // it is done now and then, not on every call.
    if (now - m_lastForget >= waiterTimeOut / 4) {
        for (auto waiter = m_waiters.begin(); waiter != m_waiters.end();)
            waiter = now - waiter->second > waiterTimeOut ? m_waiters.erase(waiter) : std::next(waiter);
        m_lastForget = now;
    }
    const Clock::time_point since = waitingSince.value_or(now);
    // Only whether fewer older waiters than free turns: at most that many looked at.
    const size_t free = m_limit - std::min(m_taken, m_limit);
    size_t older = 0;
    // The map is ordered by waiting-since, so walking from the start counts only older waiters.
    // With 2 free turns and 3 older waiters, counting stops at 2 and the request is refused.
    for (auto waiter = m_waiters.begin(); older < free && waiter != m_waiters.end() && waiter->first < since; ++waiter)
        ++older;
    if (older >= free) {
        // A request with no waitingSince is never recorded, so it cannot hold a place in the
        // queue.
        if (waitingSince)
            m_waiters[since] = now;
        return std::nullopt;
    }
    if (waitingSince)
        m_waiters.erase(since);
    m_peak = std::max(m_peak, ++m_taken);
    return Turn(this);
}

WorkTurns::Turn WorkTurns::take()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate guards against spurious wake-ups. take() ignores the waiter queue and competes
    // only on the count.
    m_freed.wait(lock, [this] { return m_taken < m_limit; });
    m_peak = std::max(m_peak, ++m_taken);
    return Turn(this);
}

size_t WorkTurns::peak() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_peak;
}

void WorkTurns::giveBack()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        --m_taken;
    }
    // Only take() waits on m_freed; tryTake() callers find the freed turn when they poll again.
    m_freed.notify_one();
}

std::optional<QByteArray> hashPassword(const WorkTurns::Turn &, const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    // The hash string embeds the salt and the costs, so verification needs nothing else stored.
    if (crypto_pwhash_str(hash.data(), utf8.constData(), size_t(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return std::nullopt;
    // The hash is written NUL-terminated, and the const char* constructor stops at that NUL.
    return QByteArray(hash.data());
}

bool passwordMatches(const WorkTurns::Turn &, const QByteArray &storedHash, const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(storedHash.constData(), utf8.constData(), size_t(utf8.size())) == 0;
}

QByteArray newSessionToken()
{
    std::array<unsigned char, tokenBytes> token{};
    randombytes_buf(token.data(), token.size());
    // 32 random bytes become 64 hex digits.
    return QByteArray(reinterpret_cast<const char *>(token.data()), qsizetype(token.size())).toHex();
}

QByteArray sessionTokenHash(const QByteArray &token)
{
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char *>(token.constData()),
                       size_t(token.size()), nullptr, 0);
    return QByteArray(reinterpret_cast<const char *>(hash.data()), qsizetype(hash.size())).toHex();
}

QByteArray formToken(const QByteArray &sessionToken, const QByteArray &purpose)
{
    // The key is the raw 32-byte hash, decoded back from hex.
    const QByteArray key = QByteArray::fromHex(sessionTokenHash(sessionToken));
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char *>(purpose.constData()),
                       size_t(purpose.size()), reinterpret_cast<const unsigned char *>(key.constData()),
                       size_t(key.size()));
    return QByteArray(reinterpret_cast<const char *>(hash.data()), qsizetype(hash.size())).toHex();
}

bool sameToken(const QByteArray &a, const QByteArray &b)
{
    // Only the length can show through the timing; the bytes are compared in constant time.
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
