/*
 * Keeps the process-wide service base URL and builds request addresses on it. normalizeBaseUrl
 * checks a configured URL, chooseBaseUrl picks among the sources and setBaseUrl stores the result.
 * requestAddress puts baseUrl in front of requestPath, which appends the keys in order and passes
 * only their values through encodeValue.
 */
#include "core/ServiceAddress.h"

namespace service {

namespace {

QString &storedBaseUrl()
{
    // Starts at the default, so baseUrl gives an address before any setBaseUrl call.
    static QString url = QString::fromLatin1(defaultBaseUrl);
    return url;
}

bool mustEncode(unsigned char c)
{
    // Space, control bytes, DEL and every byte of a multi-byte UTF-8 sequence fall here.
    if (c < 0x21 || c > 0x7e)
        return true;
    switch (c) {
    case '#': case '%': case '&': case '+': case '=':
    case '"': case '<': case '>': case '\\': case '^':
    case '`': case '{': case '|': case '}':
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QString> normalizeBaseUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (parsed.hasQuery() || parsed.hasFragment())
        return std::nullopt;
    QString normalized = url;
    if (!normalized.endsWith(QLatin1Char('/')))
        normalized += QLatin1Char('/');
    return normalized;
}

QString chooseBaseUrl(const QString &commandLine, const QString &environment)
{
    if (!commandLine.isEmpty())
        return commandLine;
    if (!environment.isEmpty())
        return environment;
    return QString::fromLatin1(defaultBaseUrl);
}

QString baseUrl()
{
    return storedBaseUrl();
}

void setBaseUrl(const QString &normalizedUrl)
{
    storedBaseUrl() = normalizedUrl;
}

QString encodeValue(const QString &value)
{
    // Working on the UTF-8 bytes keeps every non-ASCII letter whole, surrogate
    // pairs included.
    QString out;
    const QByteArray bytes = value.toUtf8();
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // For example "a b" gives "a%20b", and "é" (bytes C3 A9) gives "%C3%A9".
        if (mustEncode(b))
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QLatin1Char(byte);
    }
    return out;
}

QString requestPath(const QString &script, const QueryKeys &keys)
{
    QString path = script;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Key names are appended unencoded.
        path += (i == 0) ? QLatin1Char('?') : QLatin1Char('&');
        path += keys[i].first + QLatin1Char('=') + encodeValue(keys[i].second);
    }
    return path;
}

QString requestAddress(const QString &script, const QueryKeys &keys)
{
    return baseUrl() + requestPath(script, keys);
}

} // namespace service
