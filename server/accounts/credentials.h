#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Initialises libsodium once per process; false when it cannot be used.
bool sodiumReady();

// An Argon2id hash string ("$argon2id$...") holding its own salt and costs.
// Empty only when the machine lacks the memory the hash needs.
std::optional<QByteArray> hashPassword(const QString &password);

bool passwordMatches(const QByteArray &storedHash, const QString &password);

// A fresh random session token, 32 bytes written as 64 hex digits.
QByteArray newSessionToken();

// What the database keeps of a token: its BLAKE2b hash in hex, so a copy of
// the database does not hand out working sessions.
QByteArray sessionTokenHash(const QByteArray &token);

// The token a form of the service's own pages carries in a hidden field: a
// BLAKE2b hash of the purpose keyed with the session token's hash. Only a page
// served to the session's holder can know it, since the cookie is HttpOnly
// and other sites cannot read our pages.
QByteArray formToken(const QByteArray &sessionToken, const QByteArray &purpose);

// Compares in constant time, so a guesser learns nothing from the timing.
bool sameToken(const QByteArray &a, const QByteArray &b);
