#pragma once

// The user-name rules: which typed names may become an account's, and the
// key names are compared by. Registration refuses names by them, sign-in
// and the accounts store find accounts by the key; they live in rules/,
// which includes nothing of the service, so that storage/ and accounts/
// can both use them without one folder reaching into the other.

#include <QString>

#include <optional>

// The longest user name an account may have, in UTF-16 units.
inline constexpr int maxUserNameLength = 200;

// The name a new account is stored under: the typed name in composed form
// (NFC) without surrounding blanks. Empty when the name cannot be an
// account's: nothing left after trimming, longer than maxUserNameLength, or
// holding a control, format, private-use or unassigned character (NUL, line
// breaks, zero-width and direction marks), which would let two names that
// look the same belong to two accounts.
std::optional<QString> storableUserName(const QString &typed);

// What names are compared by: two names with the same key are one account's.
// Blanks around the name, letter case, and composed against decomposed or
// compatibility forms (a full-width "Ａ" for "A") make no difference. Sign-in
// finds accounts by this key, so any spelling that registration would have
// refused as taken reaches the account.
QString userNameKey(const QString &name);
