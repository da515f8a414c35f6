// Question-bank scripts: the account's allowance of bank questions.

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "protocol/ReplyFormat.h"
#include "storage/allowances_store.h"
#include "storage/storage.h"

#include <httplib.h>

namespace {

// "LEFT:" owned "~~~" used; the client works out what is left.
void questionStatus(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("num"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    const Outcome<std::optional<QuestionAllowance>> allowance = request.storage().allowances().find(user.value());
    if (!allowance.ok())
        return replyError(response, allowance.error(), ReplyKind::Script);
    if (!allowance.value())
        return replyScript(response, QStringLiteral("EMPTY"));
    replyScript(response, QStringLiteral("LEFT:") + QString::number(allowance.value()->owned) + protocol::fieldSeparator
                              + QString::number(allowance.value()->used));
}

} // namespace

void addBankScripts(ScriptRouter &router)
{
    router.get("/get_question_status.asp", questionStatus);
}
