#include "accounts/credentials.h"

#include <sodium.h>

#include <array>

namespace {

constexpr size_t tokenBytes = 32;

} // namespace

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QByteArray> hashPassword(const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str(hash.data(), utf8.constData(), size_t(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return std::nullopt;
    return QByteArray(hash.data());
}

bool passwordMatches(const QByteArray &storedHash, const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(storedHash.constData(), utf8.constData(), size_t(utf8.size())) == 0;
}

QByteArray newSessionToken()
{
    std::array<unsigned char, tokenBytes> token{};
    randombytes_buf(token.data(), token.size());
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
    const QByteArray key = QByteArray::fromHex(sessionTokenHash(sessionToken));
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char *>(purpose.constData()),
                       size_t(purpose.size()), reinterpret_cast<const unsigned char *>(key.constData()),
                       size_t(key.size()));
    return QByteArray(reinterpret_cast<const char *>(hash.data()), qsizetype(hash.size())).toHex();
}

bool sameToken(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
