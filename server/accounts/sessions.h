#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QString>

class ScriptRequest;
class Storage;

inline constexpr char sessionCookieName[] = "ORAXSESSION";

// Starts a session for the user and returns the Set-Cookie value that carries
// its token. Only the token's hash is stored.
Outcome<QByteArray> startSession(Storage &storage, int userId);

// The user whose session cookie the request carries; NotSignedIn without one.
// For scripts that act for the signed-in user without naming a user.
Outcome<int> signedInUser(const ScriptRequest &request);

// The user a request acts for. A script whose query names a user under key
// (userid, UserId, user_, ...) calls this first: the named user must be the one
// the session cookie belongs to, otherwise the request is refused.
Outcome<int> requireUser(const ScriptRequest &request, const QString &key);

// The hidden-field token of the form named by purpose for this request's
// session; empty without a session cookie. requireUser() must have passed.
QByteArray sessionFormToken(const ScriptRequest &request, const QByteArray &purpose);
