#pragma once

#include <QString>

// The signed-in user. Written once by the sign-in, read by every request
// that names the user.
struct UserIdentity {
    qint16 UserId = 0;
    QString FreeTag;
};

// The process-wide identity record.
UserIdentity &userIdentity();

// The user id as the user keys carry it: plain decimal, "-" when negative.
QString userIdText(const UserIdentity &identity);
