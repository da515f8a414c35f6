#include "http/trusted_proxies.h"

#include <algorithm>

TrustedProxies::TrustedProxies(QList<QHostAddress> remote)
    : m_remote(std::move(remote))
{
}

std::optional<TrustedProxies> TrustedProxies::parse(const QStringList &addresses, QString *bad)
{
    QList<QHostAddress> remote;
    for (const QString &text : addresses) {
        const QHostAddress address(text.trimmed());
        if (address.isNull()) {
            if (bad)
                *bad = text;
            return std::nullopt;
        }
        remote << address;
    }
    return TrustedProxies(std::move(remote));
}

const TrustedProxies &TrustedProxies::localOnly()
{
    static const TrustedProxies none;
    return none;
}

bool TrustedProxies::trusts(const std::string &peer) const
{
    // Checked as text first: every request behind a local proxy comes this way.
    if (peer == "::1" || peer.rfind("127.", 0) == 0 || peer.rfind("::ffff:127.", 0) == 0)
        return true;
    if (m_remote.isEmpty())
        return false;
    // An IPv4 proxy reaching a service that listens on IPv6 shows as ::ffff:a.b.c.d.
    const QHostAddress address(QString::fromStdString(peer));
    return std::any_of(m_remote.begin(), m_remote.end(), [&address](const QHostAddress &proxy) {
        return proxy.isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
    });
}
