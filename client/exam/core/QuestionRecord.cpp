/*
 * Keeps the single shared question record and turns a tagged service reply into a new record plus
 * its passage set id. The payload's field order fixes each member. The parse fills a fresh record
 * and leaves the shared one alone, so the caller copies the result in.
 */
#include "exam/core/QuestionRecord.h"

#include "core/Replies.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"

namespace {

constexpr int replyFields = 14;

ParsedQuestionReply failure(QuestionReplyProblem problem)
{
    return {std::nullopt, problem};
}

} // namespace

QuestionRecord &currentQuestion()
{
    // A function-local static gives one record for the whole program, built on first use.
    static QuestionRecord record;
    return record;
}

ParsedQuestionReply parseQuestionReply(const QString &reply)
{
    if (reply.isEmpty())
        return failure(QuestionReplyProblem::Empty);
    const std::optional<QString> payload = replies::payload(reply, protocol::questionTag);
    if (!payload)
        return failure(QuestionReplyProblem::Untagged);
    const QStringList fields = replies::plainSplit(*payload, protocol::fieldSeparator);
    // Fewer than 14 fields fails; fields past 13 are never read.
    if (fields.size() < replyFields)
        return failure(QuestionReplyProblem::TooFewFields);

    QuestionReply out;
    QuestionRecord &r = out.record;
    r.QuestionText = fields.at(0);
    r.KindCode = fields.at(1);
    r.ChoiceCount = fields.at(2);
    r.CorrectChoice = fields.at(3);
    for (int i = 0; i < 5; ++i)
        r.ChoiceText[i] = fields.at(4 + i);
    r.Explanation = fields.at(9);
    r.PassageText = fields.at(10);
    r.BatchMark = fields.at(11);
    r.QuestionId = fields.at(12);
    out.passageSetId = fields.at(13);
    // The problem is left at Empty here and means nothing beside a reply.
    return {out, QuestionReplyProblem::Empty};
}
