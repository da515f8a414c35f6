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

using QueryValues = std::vector<std::pair<QString, QString>>;

// Splits the query of a request target into decoded keys and values.
// Unlike cpp-httplib's own parameters, "+" stays "+" (the client sends values
// as typed, and a plus sign in a password is a plus sign), a value may contain
// "=", and nothing is trimmed. Percent escapes are decoded as UTF-8.
QueryValues parseQuery(std::string_view target);

// One request to a script, with its decoded query and the storage it may use.
class ScriptRequest final {
public:
    ScriptRequest(const httplib::Request &request, Storage &storage);

    // The value of a query key (case-sensitive; the first one wins when repeated).
    std::optional<QString> value(const QString &key) const;
    std::optional<QByteArray> cookie(const QByteArray &name) const;
    // A capture group of the route pattern, from the percent-decoded path.
    std::string pathMatch(size_t group) const;
    Storage &storage() const { return m_storage; }

private:
    const httplib::Request &m_request;
    Storage &m_storage;
    QueryValues m_query;
};
