// get_me_question.asp: one question for the test window, in any of the four
// request forms the client sends.
//
//   by number     num, userid[, databank, diagnostic]
//   typed entry   databank, level, subject, section, question_type, batch, batchid, userid, num, diagnostic
//   bank entry    num, databank, level, subject, section, question_type, userid, diagnostic
//   section entry databank, section, question_type, batch, batchid, userid, num, diagnostic
//
// The forms are told apart by the keys they carry, not by their order.

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "content/question_content.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"
#include "storage/questions_store.h"
#include "storage/storage.h"

#include <httplib.h>

namespace {

using QuestionOutcome = Outcome<std::optional<StoredQuestion>>;

constexpr int choiceFields = 5;

// The 14 fields: text, kind, choice count, correct choice, five choices,
// explanation, passage, position in the set, number, passage set id.
QString questionReply(const StoredQuestion &stored)
{
    const ContentQuestion &question = stored.question;
    const bool inSet = question.passage != 0;
    QStringList fields = {question.text, question.type, QString::number(question.choices.size()),
                          correctChoiceText(question)};
    for (int index = 0; index < choiceFields; ++index)
        fields << question.choices.value(index);
    fields << question.explanation << (inSet ? stored.passageText : QString())
           << (inSet ? QString::number(question.position) : QString()) << QString::number(question.number)
           << (inSet ? QString::number(question.passage) : QString());
    return protocol::questionTag + fields.join(protocol::fieldSeparator);
}

// A whole number, or nothing; a missing or empty value counts as 0, which
// the client sends when it names no question.
std::optional<int> numberValue(const ScriptRequest &request, const QString &key)
{
    const QString text = request.value(key).value_or(QString());
    if (text.isEmpty())
        return 0;
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber ? std::optional<int>(number) : std::nullopt;
}

bool has(const ScriptRequest &request, const char *key)
{
    return request.value(QLatin1String(key)).has_value();
}

QString text(const ScriptRequest &request, const char *key)
{
    return request.value(QLatin1String(key)).value_or(QString());
}

QuestionOutcome byNumber(const ScriptRequest &request, int number)
{
    if (number <= 0)
        return std::optional<StoredQuestion>();
    return request.storage().questions().byNumber(number);
}

// A passage set in progress: batch is the position the client wants next
// and batchid the set. Nothing when the request carries no set.
std::optional<QuestionOutcome> nextInSet(const ScriptRequest &request)
{
    if (text(request, "batch").isEmpty() || text(request, "batchid").isEmpty())
        return std::nullopt;
    const auto position = numberValue(request, QStringLiteral("batch"));
    const auto setId = numberValue(request, QStringLiteral("batchid"));
    if (!position || !setId)
        return QuestionOutcome(ServiceError::BadRequest);
    return request.storage().questions().inPassage(*setId, *position);
}

// "na" and a blank subject are what the client sends when it means any.
QString unlessAny(const QString &value)
{
    return value == QLatin1String("na") || value.trimmed().isEmpty() ? QString() : value;
}

QuestionOutcome pick(const ScriptRequest &request, QuestionPick pick, int userId)
{
    pick.firstOfSetOnly = pick.type == QLatin1String("rc");
    return request.storage().questions().pick(pick, userId);
}

// The question bank: a question of the subject and level band the student has
// not done. The bank's entries always say section "q", whatever the subject,
// so the section is not a condition.
QuestionOutcome bankEntry(const ScriptRequest &request, int number, int userId)
{
    if (number != 0)
        return byNumber(request, number);
    const std::optional<LevelBand> band = levelBand(text(request, "level"));
    if (!band)
        return ServiceError::BadRequest;
    QuestionPick wanted;
    wanted.subject = unlessAny(text(request, "subject"));
    wanted.lowestLevel = band->lowest;
    wanted.highestLevel = band->highest;
    wanted.bankOnly = true;
    return pick(request, wanted, userId);
}

// A typed entry names its question when it has a number; otherwise a set in
// progress or a fresh question of its kind.
QuestionOutcome typedEntry(const ScriptRequest &request, int number, int userId)
{
    if (number != 0)
        return byNumber(request, number);
    if (auto inSet = nextInSet(request))
        return *inSet;
    const std::optional<LevelBand> band = levelBand(text(request, "level"));
    if (!band)
        return ServiceError::BadRequest;
    QuestionPick wanted;
    wanted.section = text(request, "section");
    wanted.type = unlessAny(text(request, "question_type"));
    wanted.subject = unlessAny(text(request, "subject"));
    wanted.lowestLevel = band->lowest;
    wanted.highestLevel = band->highest;
    return pick(request, wanted, userId);
}

QuestionOutcome sectionEntry(const ScriptRequest &request, int userId)
{
    if (auto inSet = nextInSet(request))
        return *inSet;
    QuestionPick wanted;
    wanted.section = text(request, "section");
    wanted.type = unlessAny(text(request, "question_type"));
    return pick(request, wanted, userId);
}

QuestionOutcome findQuestion(const ScriptRequest &request, int number, int userId)
{
    if (!has(request, "section"))
        return byNumber(request, number);
    if (!has(request, "level") || !has(request, "subject"))
        return sectionEntry(request, userId);
    if (has(request, "batch"))
        return typedEntry(request, number, userId);
    return bankEntry(request, number, userId);
}

void getMeQuestion(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("userid"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    const std::optional<int> number = numberValue(request, QStringLiteral("num"));
    if (!number)
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const QuestionOutcome found = findQuestion(request, *number, user.value());
    if (!found.ok())
        return replyError(response, found.error(), ReplyKind::Script);
    // No such question, or none left to choose: the vocabulary's word for
    // "understood, but there is nothing".
    if (!found.value())
        return replyScript(response, protocol::emptyWord);
    replyScript(response, questionReply(*found.value()));
}

} // namespace

void addQuestionScripts(ScriptRouter &router)
{
    router.get("/get_me_question.asp", getMeQuestion);
}
