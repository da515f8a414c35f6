/*
 * Checks the three typed texts of a recommendation and sends them as query values to the service's
 * send_app_mail.aspx page, counting only the exact OK word as success. checkFields is meant to run
 * first; send itself checks nothing.
 */
#include "shell/core/TellAFriend.h"

#include "core/Replies.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "protocol/ReplyWords.h"

namespace tellAFriend {

bool looksLikeAddress(const QString &address)
{
    // Only presence is tested, not order or count, so "a.b@c" passes and so does "@.".
    return !address.contains(QLatin1Char(' ')) && address.contains(QLatin1Char('.'))
        && address.contains(QLatin1Char('@'));
}

QString checkFields(const QString &from, const QString &friendName, const QString &friendAddress)
{
    // Emptiness is checked before address shape, so a form with an empty field and a bad address
    // reports the empty field.
    if (from.isEmpty() || friendName.isEmpty() || friendAddress.isEmpty())
        return QStringLiteral("Please fill all fields...");
    if (!looksLikeAddress(from) || !looksLikeAddress(friendAddress))
        return QStringLiteral("Email Not Valid");
    return {};
}

bool send(ServiceRequest &request, const QString &from, const QString &friendName, const QString &friendAddress,
          qint16 userId)
{
    const QString reply = request.OpenURL(service::requestAddress(
        QStringLiteral("send_app_mail.aspx"), {{QStringLiteral("from"), from},
                                               {QStringLiteral("to1"), friendName},
                                               {QStringLiteral("to2"), friendAddress},
                                               {QStringLiteral("user"), QString::number(userId)}}));
    // Any other reply gives false, and nothing is asked again here.
    return replies::isWord(reply, protocol::okWord);
}

} // namespace tellAFriend
