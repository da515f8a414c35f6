/*
 * Fetches one question with retries. Each attempt sends a plan's requests through the given fetch
 * and parses only the last reply, and failures go to the caller's askAgain, whose prompt can come
 * from questionTroubleMessage.
 */
#include "exam/core/QuestionFetch.h"

#include "core/ServiceAddress.h"
#include "core/Texts.h"

namespace {

QString lastReply(const QList<QuestionRequest> &requests, const service::Fetch &fetch)
{
    // Every request goes out in order, each reply replacing the one before; an empty list sends
    // nothing and returns an empty string.
    QString reply;
    for (const QuestionRequest &request : requests)
        reply = fetch(service::requestAddress(questionScript(), request.keys));
    return reply;
}

} // namespace

QString unreadableQuestionMessage()
{
    return QStringLiteral("The question sent by the server could not be read.\n"
                          "Press Retry to ask for it again, or Abort to leave the test.");
}

QString questionTroubleMessage(retry::Trouble trouble)
{
    return trouble == retry::Trouble::NoReply ? texts::cannotConnect : unreadableQuestionMessage();
}

std::optional<QuestionReply> fetchQuestionReply(const QList<QuestionRequest> &requests, const service::Fetch &fetch,
                                                const retry::AskAgain &askAgain)
{
    std::optional<QuestionReply> reply;
    const bool read = retry::untilRead(
        [&] {
            ParsedQuestionReply parsed = parseQuestionReply(lastReply(requests, fetch));
            if (parsed.reply) {
                reply = std::move(parsed.reply);
                return retry::Read::Done;
            }
            // A reply found empty is reported as no reply, and any other problem as unreadable.
            return parsed.problem == QuestionReplyProblem::Empty ? retry::Read::NoReply : retry::Read::Unreadable;
        },
        askAgain);
    return read ? std::move(reply) : std::nullopt;
}
