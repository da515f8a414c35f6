#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

// The proxies whose X-Real-IP header is believed to name the client. A proxy
// on this machine always is (nginx in front of the service on one host); one
// on another machine only when the operator names its address, since any
// other sender could put any address in the header and so slip past the
// limits kept per address.
class TrustedProxies final {
public:
    // Only a proxy on this machine.
    TrustedProxies() = default;
    explicit TrustedProxies(QList<QHostAddress> remote);

    // The addresses as given on the command line; empty, with the first one
    // that is not an IP address in `bad`, when one is not.
    static std::optional<TrustedProxies> parse(const QStringList &addresses, QString *bad = nullptr);
    // The default, for a request made without a router.
    static const TrustedProxies &localOnly();

    // Whether the connection's other end, as the HTTP library names it
    // ("127.0.0.1", "::1", "::ffff:10.0.0.1"), is a proxy to believe.
    bool trusts(const std::string &peer) const;

private:
    QList<QHostAddress> m_remote;
};
