/*
 * Turns a cpp-httplib request into what the scripts read. The query is parsed once, at
 * construction, into ordered decoded pairs that value() scans; cookies and route captures are read
 * from the underlying request on each call. The request is held by reference, so a ScriptRequest
 * must not outlive it.
 */
#include "script_request.h"

#include <QList>

#include <httplib.h>

namespace {

// fromPercentEncoding leaves "+" as it is, so a plus sign in a value stays a plus sign.
QString decoded(std::string_view text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(text.data(), qsizetype(text.size()))));
}

// Cookie header: "a=1; ORAXSESSION=abc".
std::optional<QByteArray> cookieIn(const QByteArray &header, const QByteArray &name)
{
    for (const QByteArray &pair : header.split(';')) {
        const QByteArray trimmed = pair.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        // equals > 0 skips pairs with an empty name; the value is everything after the first "=",
        // so "k=a=b" gives "a=b".
        if (equals > 0 && trimmed.left(equals) == name)
            return trimmed.mid(equals + 1);
    }
    return std::nullopt;
}

} // namespace

QueryValues parseQuery(std::string_view target)
{
    QueryValues values;
    const size_t question = target.find('?');
    if (question == std::string_view::npos)
        return values;
    std::string_view query = target.substr(question + 1);
    // For "?a=1&&b" this yields ("a", "1") and then ("b", ""); the empty pair between the two
    // ampersands is skipped.
    while (!query.empty()) {
        const size_t ampersand = query.find('&');
        const std::string_view pair = query.substr(0, ampersand);
        const size_t equals = pair.find('=');
        if (!pair.empty()) {
            if (equals == std::string_view::npos)
                values.emplace_back(decoded(pair), QString());
            else
                values.emplace_back(decoded(pair.substr(0, equals)), decoded(pair.substr(equals + 1)));
        }
        if (ampersand == std::string_view::npos)
            break;
        query.remove_prefix(ampersand + 1);
    }
    return values;
}

ScriptRequest::ScriptRequest(const httplib::Request &request, Storage &storage)
    : m_request(request)
    , m_storage(storage)
    , m_query(parseQuery(request.target))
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

std::optional<QByteArray> ScriptRequest::cookie(const QByteArray &name) const
{
    // Every Cookie header is searched in turn, and the first one that holds the name wins.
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
    // An index past the captures gives an empty string instead of failing.
    return group < m_request.matches.size() ? m_request.matches[group].str() : std::string();
}
