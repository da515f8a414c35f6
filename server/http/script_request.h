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

// Splits an application/x-www-form-urlencoded body, as browsers send forms:
// here "+" stands for a space.
QueryValues parseForm(std::string_view body);

// One request to a script, with its decoded values and the storage it may use.
// A GET's values come from its query; a POST's only from its form body, so a
// posted form cannot be steered by what its address carries.
class ScriptRequest final {
public:
    ScriptRequest(const httplib::Request &request, Storage &storage);

    // The value of a key (case-sensitive; the first one wins when repeated).
    std::optional<QString> value(const QString &key) const;
    std::optional<QByteArray> cookie(const QByteArray &name) const;
    // Whether a key or value holds a NUL character. No field of the client
    // sends one, and PostgreSQL can neither compare nor store one in text.
    bool carriesNul() const;
    // A capture group of the route pattern, from the percent-decoded path.
    std::string pathMatch(size_t group) const;
    Storage &storage() const { return m_storage; }

private:
    const httplib::Request &m_request;
    Storage &m_storage;
    QueryValues m_query;
};
