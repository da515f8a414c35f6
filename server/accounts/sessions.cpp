/*
 * Creates sessions and resolves requests back to users by cookie. startSession() stores only the
 * token's hash and returns a cookie holding the raw token. signedInUser() hashes the cookie's
 * token the same way to find the user. requireUser() also checks that the user named in the query
 * is that user. sessionFormToken() derives each form's token from the same cookie.
 */
#include "accounts/sessions.h"

#include "accounts/credentials.h"
#include "http/script_request.h"
#include "storage/sessions_store.h"
#include "storage/storage.h"

Outcome<QByteArray> startSession(Storage &storage, int userId)
{
    const QByteArray token = newSessionToken();
    const Outcome<Done> stored = storage.sessions().add(sessionTokenHash(token), userId);
    if (!stored.ok())
        return stored.error();
    // SameSite=Lax: another site's page cannot post in the student's name
    // with this cookie, while the client and its web views, which open the
    // service's own pages, still send it.
    QByteArray cookie = QByteArray(sessionCookieName) + '=' + token + "; Path=/; HttpOnly; SameSite=Lax";
    // Browsers send a Secure cookie only over HTTPS, so it is added only when the rules require
    // HTTPS.
    if (storage.sessionRules().httpsOnly)
        cookie += "; Secure";
    return cookie;
}

Outcome<int> signedInUser(const ScriptRequest &request)
{
    const std::optional<QByteArray> token = request.cookie(sessionCookieName);
    // An empty cookie value counts as no session and skips the lookup.
    if (!token || token->isEmpty())
        return ServiceError::NotSignedIn;
    const Outcome<std::optional<int>> sessionUser = request.storage().sessions().userOf(sessionTokenHash(*token));
    if (!sessionUser.ok())
        return sessionUser.error();
    if (!sessionUser.value())
        return ServiceError::NotSignedIn;
    return *sessionUser.value();
}

Outcome<int> requireUser(const ScriptRequest &request, const QString &key)
{
    const std::optional<QString> named = request.value(key);
    // A missing key is a BadRequest, checked before any session lookup.
    if (!named)
        return ServiceError::BadRequest;
    const Outcome<int> sessionUser = signedInUser(request);
    if (!sessionUser.ok())
        return sessionUser;
    bool isNumber = false;
    const int namedId = named->toInt(&isNumber);
    // A non-numeric id such as "12a" is refused as WrongUser, just like a different number.
    if (!isNumber || namedId != sessionUser.value())
        return ServiceError::WrongUser;
    return namedId;
}

QByteArray sessionFormToken(const ScriptRequest &request, const QByteArray &purpose)
{
    const std::optional<QByteArray> token = request.cookie(sessionCookieName);
    if (!token || token->isEmpty())
        return QByteArray();
    return formToken(*token, purpose);
}
