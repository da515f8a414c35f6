/*
 * Turns a review script's reply into ReviewRecords. splitReviewReply sorts the reply by outcome
 * and cuts its payload into record pieces. readRecord turns one piece into a record by the field
 * positions of protocol/ReviewFields.h. readReviewReply joins the two, keeping the pieces in order
 * and counting those too short to read.
 */
#include "review/core/ReviewRecord.h"

#include "core/Replies.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"
#include "protocol/ReviewFields.h"

namespace review {

namespace {

const QString correctVerdict = QStringLiteral("C");

std::optional<ReviewRecord> readRecord(const QString &text)
{
    namespace field = protocol::reviewField;
    const QStringList fields = replies::plainSplit(text, protocol::fieldSeparator);
    // A piece needs at least field::count fields; any fields past those read below are ignored.
    if (fields.size() < field::count)
        return std::nullopt;
    ReviewRecord record;
    record.section = fields.at(field::section);
    record.answeredOn = fields.at(field::answeredOn);
    record.questionId = fields.at(field::questionId);
    // The seconds are set only when toInt16 reads the field and the value is not negative; "-5"
    // leaves the time unknown while the record is kept.
    if (const std::optional<qint16> seconds = replies::toInt16(fields.at(field::seconds)); seconds && *seconds >= 0)
        record.seconds = *seconds;
    record.correctAnswer = fields.at(field::correctAnswer);
    record.verdict = fields.at(field::verdict);
    record.chosenAnswer = fields.at(field::chosenAnswer);
    record.changeCode = fields.at(field::changeCode);
    record.type = fields.at(field::type);
    record.subject = fields.at(field::subject);
    record.difficulty = fields.at(field::difficulty);
    return record;
}

} // namespace

bool ReviewRecord::countsForScore() const
{
    // An exact match only: "c" or " C" does not count for the score.
    return verdict == correctVerdict;
}

ReviewPieces splitReviewReply(const QString &reply)
{
    ReviewPieces result;
    if (reply.isEmpty()) {
        result.outcome = ReviewReply::Outcome::NoReply;
        return result;
    }
    if (replies::isWord(reply, protocol::emptyWord)) {
        result.outcome = ReviewReply::Outcome::Empty;
        return result;
    }
    const std::optional<QString> payload = replies::payload(reply, protocol::resultTag);
    // Without the tag the outcome stays Other and no pieces are returned.
    if (!payload)
        return result;
    result.outcome = ReviewReply::Outcome::Records;
    // "RESULT:" with nothing after it is Records with no pieces, so readReviewReply returns no
    // records and skips none.
    if (!payload->isEmpty())
        result.pieces = replies::plainSplit(*payload, protocol::recordSeparator);
    return result;
}

ReviewReply readReviewReply(const QString &reply)
{
    ReviewReply result;
    const ReviewPieces split = splitReviewReply(reply);
    result.outcome = split.outcome;
    for (const QString &piece : split.pieces) {
        if (const std::optional<ReviewRecord> record = readRecord(piece))
            result.records.append(*record);
        else
            ++result.skipped;
    }
    return result;
}

} // namespace review
