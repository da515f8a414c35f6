#pragma once

#include <optional>
#include <utility>
#include <variant>

// Why a request could not be answered normally. Each kind has one reply,
// chosen in replyError() (http/service_error.h), so every script refuses the
// same way. Storage, sessions and scripts all report failures in these terms.
enum class ServiceError {
    BadRequest,  // a key is missing or malformed
    NotSignedIn, // no session cookie, or one the service does not know
    WrongUser,   // the session belongs to another user than the request names
    NotFound,
    Storage,     // the database failed; details go to the log, never to the client
};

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
