#pragma once

#include "core/Retry.h"
#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"

#include <QString>

#include <optional>

// Sign-in and registration against the service. Both follow the retry rule:
// the window is asked after an empty reply and after a run of replies they do
// not recognise, so a confused service cannot keep a window disabled for ever.
namespace accounts {

// The start-up check that the service can be reached: any reply at all to show.asp.
bool serviceAnswers(const service::Fetch &fetch);

// The sign-in request: every "-AT-" of the user name becomes "@".
QString signInAddress(const QString &userName, const QString &password);
QString registrationAddress(const QString &userName, const QString &password);

struct SignInReply {
    enum class Kind { Accepted, Refused, Empty, Malformed, Unrecognised };
    Kind kind = Kind::Unrecognised;
    UserIdentity identity;
};
SignInReply readSignInReply(const QString &reply);

// NameRefused ("BAD": the name is too long or not allowed) and Full ("FULL":
// no account can be created any more) are our service's own refusals.
enum class RegistrationReply { Created, Exists, NameRefused, Full, Empty, Unrecognised };
RegistrationReply readRegistrationReply(const QString &reply);

// How a sign-in ended. Unreachable: the request got no reply at all (not
// asked again: a stalled service would freeze the window each time).
// GaveUp: askAgain declined to ask again.
struct SignInOutcome {
    enum class Kind { Accepted, Refused, Malformed, Unreachable, GaveUp };
    Kind kind = Kind::GaveUp;
    UserIdentity identity; // for Accepted
};

// Runs the sign-in loop.
SignInOutcome signIn(ServiceRequest &request, const QString &userName, const QString &password,
                     const retry::AskAgain &askAgain);

enum class SignUpOutcome { Created, Exists, NameRefused, Full, GaveUp };

// Runs the registration loop.
SignUpOutcome signUp(ServiceRequest &request, const QString &userName, const QString &password,
                     const retry::AskAgain &askAgain);

} // namespace accounts
