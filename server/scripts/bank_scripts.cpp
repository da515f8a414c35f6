// Question-bank scripts: the account's allowance of bank questions and the
// subjects a practice set can be drawn from.
//
//   get_question_status.asp       num                  "LEFT:" owned ~~~ used, or "EMPTY"
//   get_question_types_total.asp  type_, free, user    "RESULT:" subject - count ~~~ ..., or "EMPTY"
//   get_question_types_done.asp   type_, free, num     the same, counting what the student has answered
//   get_question_type.asp         type_ (a subject)    "RESULT:" subject, or "EMPTY" when the bank has none
//
// type_ is a level digit ("1" easy .. "4" all, the bands of levelBand()).
// free "1" narrows the lists to the free sample subjects, which is what the
// client asks for when the account has nothing left; "0" lists every subject.

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "content/question_content.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "protocol/BankSubjects.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"
#include "storage/allowances_store.h"
#include "storage/questions_store.h"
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
        return replyScript(response, protocol::emptyWord);
    replyScript(response, protocol::allowanceTag + QString::number(allowance.value()->owned) + protocol::fieldSeparator
                              + QString::number(allowance.value()->used));
}

// The level band and the free flag of a subject list request; empty when
// either is missing or not one of its digits.
std::optional<BankSubjectFilter> subjectFilter(const ScriptRequest &request)
{
    const std::optional<LevelBand> band = levelBand(request.value(QStringLiteral("type_")).value_or(QString()));
    const QString free = request.value(QStringLiteral("free")).value_or(QString());
    if (!band || (free != QLatin1String("0") && free != QLatin1String("1")))
        return std::nullopt;
    return BankSubjectFilter{band->lowest, band->highest, free == QLatin1String("1")};
}

void replySubjectCounts(httplib::Response &response, const Outcome<std::vector<SubjectCount>> &counts)
{
    if (!counts.ok())
        return replyError(response, counts.error(), ReplyKind::Script);
    if (counts.value().empty())
        return replyScript(response, protocol::emptyWord);
    QStringList entries;
    for (const SubjectCount &subject : counts.value())
        entries << subject.subject + protocol::subjectCountSeparator + QString::number(subject.count);
    replyScript(response, protocol::resultTag + entries.join(protocol::fieldSeparator));
}

// The user is checked before the other keys, as everywhere: a request for
// someone else's account is refused whatever else it carries.
void questionTypesTotal(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("user"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    const std::optional<BankSubjectFilter> filter = subjectFilter(request);
    if (!filter)
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    replySubjectCounts(response, request.storage().questions().bankSubjects(*filter));
}

void questionTypesDone(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("num"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    const std::optional<BankSubjectFilter> filter = subjectFilter(request);
    if (!filter)
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    replySubjectCounts(response, request.storage().questions().bankSubjectsDone(*filter, user.value()));
}

// Names no user, so it needs no session: it only says whether the subject exists.
void questionType(const ScriptRequest &request, httplib::Response &response)
{
    const QString subject = request.value(QStringLiteral("type_")).value_or(QString());
    if (subject.isEmpty())
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const Outcome<bool> found = request.storage().questions().bankHasSubject(subject);
    if (!found.ok())
        return replyError(response, found.error(), ReplyKind::Script);
    replyScript(response, found.value() ? protocol::resultTag + subject : protocol::emptyWord);
}

} // namespace

void addBankScripts(ScriptRouter &router)
{
    router.get("/get_question_status.asp", questionStatus);
    router.get("/get_question_types_total.asp", questionTypesTotal);
    router.get("/get_question_types_done.asp", questionTypesDone);
    router.get("/get_question_type.asp", questionType);
}
