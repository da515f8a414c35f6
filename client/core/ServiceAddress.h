#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

using QueryKeys = QList<QPair<QString, QString>>;

namespace service {

constexpr auto defaultBaseUrl = "http://127.0.0.1:8765/";

// Checks a configured base URL: an absolute http or https address. A missing
// final "/" is added, since every script path is appended to it.
std::optional<QString> normalizeBaseUrl(const QString &url);

// Picks the base URL: the command-line value, else the environment's, else the default.
QString chooseBaseUrl(const QString &commandLine, const QString &environment);

// The process-wide service base URL, always ending in "/".
QString baseUrl();
void setBaseUrl(const QString &normalizedUrl);

// Writes a value as typed, percent-encoding only what a URL cannot carry raw
// or what would change how the query is cut (space, "#", "%", "&", "+", "=",
// control and non-ASCII characters), so the service decodes the same text.
QString encodeValue(const QString &value);

// "script?key=value&key=value", keys in the given order; no "?" without keys.
QString requestPath(const QString &script, const QueryKeys &keys = {});

// The base URL followed by the request path.
QString requestAddress(const QString &script, const QueryKeys &keys = {});

} // namespace service
