#pragma once

#include "core/UserIdentity.h"

#include <QString>

#include <optional>

class ServiceRequest;

// Sign-in and registration as the windows run them: the request loops of
// shell/core/Accounts with the messages the student sees.
namespace accountMessages {

// The identity when the service accepted the user; otherwise the student has
// been told why.
std::optional<UserIdentity> signIn(ServiceRequest &request, const QString &userName, const QString &password);

// True when the account was created; otherwise the student has been told why.
bool signUp(ServiceRequest &request, const QString &userName, const QString &password);

} // namespace accountMessages
