#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
}
class Storage;
class TrustedProxies;

using QueryValues = std::vector<std::pair<QString, QString>>;

// Splits the query of a request target into decoded keys and values.
// Unlike cpp-httplib's own parameters, "+" stays "+" (the client sends values
// as typed, and a plus sign in a password is a plus sign), a value may contain
// "=", and nothing is trimmed. Percent escapes are decoded as UTF-8; a pair
// whose key or value is not UTF-8 is left out, as if it had not been sent, so
// a script answers it as it answers a missing value.
QueryValues parseQuery(std::string_view target);

// Splits an application/x-www-form-urlencoded body, as browsers send forms:
// here "+" stands for a space.
QueryValues parseForm(std::string_view body);

// One request to a script, with its decoded values and the storage it may use.
// A GET's values come from its query; a POST's only from its form body, so a
// posted form cannot be steered by what its address carries.
class ScriptRequest final {
public:
    // proxies: whose X-Real-IP to believe; without them, only a proxy on this machine.
    ScriptRequest(const httplib::Request &request, Storage &storage, const TrustedProxies &proxies);
    ScriptRequest(const httplib::Request &request, Storage &storage);

    // The value of a key (case-sensitive; the first one wins when repeated).
    std::optional<QString> value(const QString &key) const;
    std::optional<QByteArray> cookie(const QByteArray &name) const;
    // The sender as rate limits and sign-in slowing count it: peerAddress(),
    // an IPv6 one cut to its /64 network, which one customer usually holds whole.
    QString clientKey() const;
    // Whether a key or value holds a NUL character. No field of the client
    // sends one, and PostgreSQL can neither compare nor store one in text.
    bool carriesNul() const;
    // A capture group of the route pattern, from the percent-decoded path.
    std::string pathMatch(size_t group) const;
    // The client's address: the connection's other end, or, when that is
    // a trusted proxy (nginx in front), the X-Real-IP the proxy put on the
    // request, if any.
    std::string peerAddress() const;
    Storage &storage() const { return m_storage; }

private:
    const httplib::Request &m_request;
    Storage &m_storage;
    const TrustedProxies &m_proxies;
    QueryValues m_query;
};
