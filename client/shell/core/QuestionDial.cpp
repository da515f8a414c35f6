/*
 * Reads the user's question allowance from the service and turns a count of questions left into a
 * dial needle and a label. One dial geometry serves the hub and another the question-bank screen.
 */
#include "shell/core/QuestionDial.h"

#include "core/Replies.h"
#include "core/Retry.h"
#include "core/ServiceAddress.h"
#include "core/Texts.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"

#include <QStringList>

#include <cmath>

namespace dial {

Geometry hubGeometry()
{
    return {QPointF(5586, 3700), 1400, QPointF(4300, 4200)};
}

Geometry bankScreenGeometry()
{
    return {QPointF(8610, 5148), 900, QPointF(7400, 5500)};
}

std::optional<Allowance> readAllowance(const QString &reply)
{
    const std::optional<QString> payload = replies::payload(reply, protocol::allowanceTag);
    if (!payload)
        return std::nullopt;
    // The first two fields must both read as 16-bit numbers; any later fields are ignored.
    const QStringList counts = replies::plainSplit(*payload, protocol::fieldSeparator);
    if (counts.size() < 2)
        return std::nullopt;
    const std::optional<qint16> owned = replies::toInt16(counts[0]);
    const std::optional<qint16> used = replies::toInt16(counts[1]);
    if (!owned || !used)
        return std::nullopt;
    return Allowance{*owned, *used};
}

QLineF needle(const Geometry &geometry, int left)
{
    // Example: left 0 gives 212 degrees, and left 87 gives 222.
    const double degrees = left / 8.7 + 212;
    const double radians = degrees * 3.141592 / 180;
    const QPointF end(geometry.centre.x() + geometry.radius * std::cos(radians),
                      geometry.centre.y() + geometry.radius * std::sin(radians));
    return QLineF(geometry.centre, end);
}

QString labelText(int left)
{
    // A negative count is shown as 0.
    return QStringLiteral("%1 questions left out of 711").arg(left < 0 ? 0 : left);
}

AllowanceReply fetchAllowance(const service::Fetch &fetch, const QString &userId)
{
    const QString path =
        service::requestPath(QStringLiteral("get_question_status.asp"), {{QStringLiteral("num"), userId}});
    AllowanceReply read;
    bool kept = true;
    const auto attempt = [&] {
        const QString reply = fetch(path);
        if (reply.isEmpty())
            return retry::Read::NoReply;
        // The empty word counts as a finished read even though readAllowance finds nothing in it.
        // It is reported below as No Data.
        kept = !replies::isWord(reply, protocol::emptyWord);
        read.allowance = readAllowance(reply);
        return !kept || read.allowance ? retry::Read::Done : retry::Read::Unreadable;
    };
    // Records the trouble and returns false, declining to ask again, so the first empty or
    // unreadable reply ends the loop.
    const auto tellAndStop = [&](retry::Trouble trouble) {
        read.trouble = trouble == retry::Trouble::NoReply ? texts::cannotConnect : texts::unrecognisedReply;
        return false;
    };
    if (retry::untilRead(attempt, tellAndStop) && !kept)
        read.trouble = QStringLiteral("No Data");
    return read;
}

} // namespace dial
