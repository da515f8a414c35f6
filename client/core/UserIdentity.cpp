/*
 * A function-local static gives one identity record; its user id prints as decimal text.
 */
#include "core/UserIdentity.h"

UserIdentity &userIdentity()
{
    static UserIdentity identity;
    return identity;
}

QString userIdText(const UserIdentity &identity)
{
    return QString::number(identity.UserId);
}
