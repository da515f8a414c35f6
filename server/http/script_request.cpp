/*
 * Decodes a request's values into ordered key/value pairs and wraps the library request for
 * scripts. The constructor chooses the source once: a GET takes its target's query, a form POST
 * takes its body, and any other POST gets nothing. splitPairs cuts the text on "&" and the first
 * "=", and decoded() percent-decodes each part as strict UTF-8. Cookies, path captures and the
 * client address are read straight from the library request, and the address goes through the
 * trusted proxies.
 */
#include "http/script_request.h"

#include "http/trusted_proxies.h"

#include <QHostAddress>
#include <QList>
#include <QStringDecoder>

#include <httplib.h>

#include <algorithm>
#include <iterator>

namespace {

enum class Plus { IsPlus, IsSpace };

// Empty when the bytes are not UTF-8: read with replacement characters,
// different bytes would become the same text (two passwords one).
std::optional<QString> decoded(std::string_view text, Plus plus)
{
    QByteArray bytes(text.data(), qsizetype(text.size()));
    // The "+" is turned into a space before percent-decoding, so an escaped "%2B" still comes out
    // as "+".
    if (plus == Plus::IsSpace)
        bytes.replace('+', ' ');
    // Stateless makes hasError() report bad bytes within this one buffer. ConvertInitialBom keeps
    // a leading byte-order mark as a character rather than dropping it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString result = utf8.decode(QByteArray::fromPercentEncoding(bytes));
    if (utf8.hasError())
        return std::nullopt;
    return result;
}

QueryValues splitPairs(std::string_view pairs, Plus plus)
{
    QueryValues values;
    while (!pairs.empty()) {
        const size_t ampersand = pairs.find('&');
        const std::string_view pair = pairs.substr(0, ampersand);
        // Only the first "=" splits the pair, so "a=b=c" gives key "a" and value "b=c". A pair
        // with no "=" is a key with an empty value.
        const size_t equals = pair.find('=');
        // Empty pieces, as in "a=1&&b=2" or after a trailing "&", are skipped.
        if (!pair.empty()) {
            const std::optional<QString> key = decoded(pair.substr(0, equals), plus);
            const std::optional<QString> value =
                equals == std::string_view::npos ? QString() : decoded(pair.substr(equals + 1), plus);
            if (key && value)
                values.emplace_back(*key, *value);
        }
        if (ampersand == std::string_view::npos)
            break;
        pairs.remove_prefix(ampersand + 1);
    }
    return values;
}

bool isFormPost(const httplib::Request &request)
{
    const std::string type = request.get_header_value("Content-Type");
    // rfind at position 0 is a prefix test, so a type followed by "; charset=..." still counts as
    // a form.
    return request.method == "POST" && type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

// Cookie header: "a=1; ORAXSESSION=abc".
std::optional<QByteArray> cookieIn(const QByteArray &header, const QByteArray &name)
{
    for (const QByteArray &pair : header.split(';')) {
        const QByteArray trimmed = pair.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        // equals > 0 skips pieces that have no name, such as "=x".
        if (equals > 0 && trimmed.left(equals) == name)
            return trimmed.mid(equals + 1);
    }
    return std::nullopt;
}

} // namespace

QueryValues parseQuery(std::string_view target)
{
    const size_t question = target.find('?');
    if (question == std::string_view::npos)
        return {};
    return splitPairs(target.substr(question + 1), Plus::IsPlus);
}

QueryValues parseForm(std::string_view body)
{
    return splitPairs(body, Plus::IsSpace);
}

ScriptRequest::ScriptRequest(const httplib::Request &request, Storage &storage)
    : ScriptRequest(request, storage, TrustedProxies::localOnly())
{
}

// A POST that is not a form has no values, and its query is ignored as well.
ScriptRequest::ScriptRequest(const httplib::Request &request, Storage &storage, const TrustedProxies &proxies)
    : m_request(request)
    , m_storage(storage)
    , m_proxies(proxies)
    , m_query(request.method == "POST" ? (isFormPost(request) ? parseForm(request.body) : QueryValues())
                                       : parseQuery(request.target))
{
}

std::optional<QString> ScriptRequest::value(const QString &key) const
{
    for (const auto &[name, value] : m_query) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

QString ScriptRequest::clientKey() const
{
    const QString peer = QString::fromStdString(peerAddress());
    const QHostAddress address(peer);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return peer;
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4)
        return QHostAddress(ipv4).toString();
    Q_IPV6ADDR network = address.toIPv6Address();
    // Zeroes the last 8 of the 16 bytes: 2001:db8:1:2:3:4:5:6 becomes "2001:db8:1:2::/64".
    std::fill(std::begin(network.c) + 8, std::end(network.c), quint8(0));
    return QStringLiteral("%1/64").arg(QHostAddress(network).toString());
}

bool ScriptRequest::carriesNul() const
{
    return std::any_of(m_query.begin(), m_query.end(), [](const auto &pair) {
        return pair.first.contains(QChar(0)) || pair.second.contains(QChar(0));
    });
}

std::optional<QByteArray> ScriptRequest::cookie(const QByteArray &name) const
{
    // Each Cookie header is searched in turn, and the first match wins.
    const size_t headers = m_request.get_header_value_count("Cookie");
    for (size_t index = 0; index < headers; ++index) {
        const std::string header = m_request.get_header_value("Cookie", index);
        if (auto found = cookieIn(QByteArray::fromStdString(header), name))
            return found;
    }
    return std::nullopt;
}

std::string ScriptRequest::pathMatch(size_t group) const
{
    // A group beyond the match gives an empty string, just like a group that matched nothing.
    return group < m_request.matches.size() ? m_request.matches[group].str() : std::string();
}

std::string ScriptRequest::peerAddress() const
{
    const std::string &peer = m_request.remote_addr;
    // The header is believed only when the connection itself comes from a trusted proxy; otherwise
    // any client could name its own address.
    if (m_request.has_header("X-Real-IP") && m_proxies.trusts(peer))
        return m_request.get_header_value("X-Real-IP");
    return peer;
}
