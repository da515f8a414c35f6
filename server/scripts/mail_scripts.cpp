// Tell-a-friend: the recommendation is checked, stored in the outbox and
// answered at once; the mail sender delivers it when a relay is configured.

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "mail/mail_message.h"
#include "protocol/ReplyWords.h"
#include "scripts/script_limits.h"
#include "storage/outbox_store.h"
#include "storage/storage.h"

#include <QDateTime>

#include <httplib.h>

namespace {

// The service sends to any address a student types, so one account may not
// turn it into a mass mailer. Every account anyone registers may send, as the
// client offers tell-a-friend to every student; the count is kept with the
// mail, so it holds across restarts and services. Accounts registered in bulk
// to multiply it meet the registration limit, and their address the limit
// on mail per address.
constexpr int maxMailsPerDay = 10;

// The client reads only "OK" as success, so every refusal is a short word of
// its own and the client shows its own message.
void sendAppMail(const ScriptRequest &request, httplib::Response &response, ScriptLimits &limits,
                 const std::function<void()> &mailQueued)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("user"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    const std::optional<QString> from = request.value(QStringLiteral("from"));
    const std::optional<QString> name = request.value(QStringLiteral("to1"));
    const std::optional<QString> to = request.value(QStringLiteral("to2"));
    if (!from || !name || !to || !isAcceptableAddress(*from) || !isAcceptableAddress(*to))
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const std::optional<QString> friendName = cleanFriendName(*name);
    if (!friendName)
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);

    const Outcome<int> recent =
        request.storage().outbox().queuedSince(user.value(), QDateTime::currentDateTimeUtc().addDays(-1));
    if (!recent.ok())
        return replyError(response, recent.error(), ReplyKind::Script);
    if (recent.value() >= maxMailsPerDay || !limits.mailPerAddress.take(request.clientKey()))
        return replyScript(response, protocol::limitWord);

    const Outcome<qint64> queued = request.storage().outbox().queue({user.value(), *from, *friendName, *to});
    if (!queued.ok())
        return replyError(response, queued.error(), ReplyKind::Script);
    mailQueued();
    replyScript(response, protocol::okWord);
}

} // namespace

void addMailScripts(ScriptRouter &router, ScriptLimits &limits, std::function<void()> mailQueued)
{
    router.get("/send_app_mail.aspx", [&limits, mailQueued = std::move(mailQueued)](const ScriptRequest &request,
                                                                                    httplib::Response &response) {
        sendAppMail(request, response, limits, mailQueued);
    });
}
