#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace httplib {
struct Response;
}

// Why a request could not be answered normally. Each kind has one reply,
// chosen in replyError(), so every script refuses the same way.
enum class ServiceError {
    BadRequest,  // a key is missing or malformed
    NotSignedIn, // no session cookie, or one the service does not know
    WrongUser,   // the session belongs to another user than the request names
    NotFound,
    Storage,     // the database failed; details go to the log, never to the client
};

// What the client expects back: a short script reply, an HTML page or a picture.
enum class ReplyKind { Script, Page, Picture };

using Done = std::monostate;

// A value or the reason there is none.
template <typename T>
class Outcome final {
public:
    Outcome(T value) : m_value(std::move(value)) {}
    Outcome(ServiceError error) : m_error(error) {}
    bool ok() const { return m_value.has_value(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    ServiceError error() const { return m_error; }

private:
    std::optional<T> m_value;
    ServiceError m_error = ServiceError::Storage;
};

void replyError(httplib::Response &response, ServiceError error, ReplyKind kind);
void replyScript(httplib::Response &response, const QString &text);
void replyPage(httplib::Response &response, const QString &html);
void replyPicture(httplib::Response &response, const QByteArray &bytes, const QString &mediaType);
