#pragma once

#include "UserIdentity.h"

#include <QString>

#include <optional>

class ServiceRequest;

// Sign-in and registration against the service, with the messages the
// student sees. Both repeat their request on an empty reply; a reply they do
// not recognise is asked again at most this many times in a row, then
// reported, so a confused service cannot keep a window disabled for ever.
namespace accounts {

constexpr int unrecognisedRepliesAllowed = 3;

// The sign-in request: every "-AT-" of the user name becomes "@".
QString signInAddress(const QString &userName, const QString &password);
QString registrationAddress(const QString &userName, const QString &password);

struct SignInReply {
    enum class Kind { Accepted, Refused, Empty, Malformed, Unrecognised };
    Kind kind = Kind::Unrecognised;
    UserIdentity identity;
};
SignInReply readSignInReply(const QString &reply);

enum class RegistrationReply { Created, Exists, Empty, Unrecognised };
RegistrationReply readRegistrationReply(const QString &reply);

// Runs the sign-in loop; the identity when the service accepted the user.
std::optional<UserIdentity> signIn(ServiceRequest &request, const QString &userName,
                                   const QString &password);

// Runs the registration loop; true when the account was created.
bool registerAccount(ServiceRequest &request, const QString &userName, const QString &password);

} // namespace accounts
