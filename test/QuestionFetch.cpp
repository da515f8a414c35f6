/*
 * Runs the fetch loop for a question. Each attempt replays every planned request through openUrl,
 * keeps only the last reply and parses it. An empty reply asks the student at once, while
 * unreadable replies are retried silently until enough arrive in a row to warrant a message.
 */
#include "QuestionFetch.h"

#include "Messages.h"
#include "ServiceAddress.h"

namespace {

// Replies before the last are discarded. With no requests, the returned reply stays empty.
QString lastReply(const QList<QuestionRequest> &requests, const OpenUrl &openUrl)
{
    QString reply;
    for (const QuestionRequest &request : requests)
        reply = openUrl(service::requestAddress(questionScript(), request.keys));
    return reply;
}

bool studentRetries(const QString &text, QMessageBox::Icon icon)
{
    // Any button other than Abort counts as a retry.
    return showMessage(text, icon, QMessageBox::Retry | QMessageBox::Abort) != QMessageBox::Abort;
}

} // namespace

QString unreadableQuestionMessage()
{
    return QStringLiteral("The question sent by the server could not be read.\n"
                          "Press Retry to ask for it again, or Abort to leave the test.");
}

std::optional<QuestionReply> fetchQuestionReply(const QList<QuestionRequest> &requests, const OpenUrl &openUrl)
{
    int unreadableInARow = 0;
    for (;;) {
        ParsedQuestionReply parsed = parseQuestionReply(lastReply(requests, openUrl));
        if (parsed.reply)
            return std::move(parsed.reply);
        if (parsed.problem == QuestionReplyProblem::Empty) {
            unreadableInARow = 0;
            if (!studentRetries(QStringLiteral("Cannot Connect to the server !"), QMessageBox::Critical))
                return std::nullopt;
            continue;
        }
        // With the limit 3, unreadable replies one and two are asked again silently. The third
        // shows the message and restarts the count at zero.
        if (++unreadableInARow < unreadableRepliesBeforeMessage)
            continue;
        unreadableInARow = 0;
        if (!studentRetries(unreadableQuestionMessage(), QMessageBox::Warning))
            return std::nullopt;
    }
}
