/*
 * Cuts an answer into pieces, builds one set_question.asp path per piece, and sends each piece
 * through the window's SubmissionChannel until its reply starts with the stored word. With a
 * journal link and a nonzero run, the paths are written to the journal first; then every unsent
 * piece of that run, earlier answers' pieces included, is sent and marked. When the journal write
 * fails, the paths are sent directly. The channel is asked whether to keep trying after each
 * refusalsBeforeAsking refusals.
 */
#include "exam/core/AnswerSubmission.h"

#include "core/EscapeText.h"
#include "core/ServiceAddress.h"
#include "core/Texts.h"
#include "protocol/ReplyWords.h"

// The count is in code points, not UTF-16 units. For example, 2500 plain letters give pieces of
// 1000, 1000 and 500, while a piece full of surrogate pairs can hold 2000 units.
QStringList answerPieces(const QString &answer)
{
    QStringList pieces;
    qsizetype start = 0;
    while (start < answer.size()) {
        qsizetype end = start;
        for (int characters = 0; characters < answerPieceLength && end < answer.size(); ++characters) {
            // A surrogate pair is one character: both halves go together.
            end += answer.at(end).isHighSurrogate() && end + 1 < answer.size()
                           && answer.at(end + 1).isLowSurrogate()
                       ? 2
                       : 1;
        }
        pieces << answer.mid(start, end - start);
        start = end;
    }
    // An empty answer still produces one request, with an empty answer_chosen.
    if (pieces.isEmpty())
        pieces << QString();
    return pieces;
}

// Only the second and later pieces carry update=1. The essay form leaves out the test keys and
// sends answer_time empty.
QString setQuestionPath(const AnswerSubmission &submission, SubmissionForm form, const QString &piece,
                        bool update)
{
    QueryKeys keys{{QStringLiteral("user_"), QString::number(submission.userId)}};
    if (update)
        keys.append({QStringLiteral("update"), QStringLiteral("1")});
    keys.append({QStringLiteral("question"), submission.questionId});
    keys.append({QStringLiteral("test_num"), submission.testId});
    if (form == SubmissionForm::EssayPractice) {
        keys.append({QStringLiteral("answer_time"), QString()});
        keys.append({QStringLiteral("answer_chosen"), Escape_Text(piece)});
    } else {
        keys.append({QStringLiteral("answer_time"), submission.answerSeconds});
        keys.append({QStringLiteral("correct_answer"), submission.correctChoice});
        keys.append({QStringLiteral("answer_correctornot"), submission.verdict});
        keys.append({QStringLiteral("answer_chosen"), Escape_Text(piece)});
        keys.append({QStringLiteral("answer_type_change"), submission.changeCode});
        keys.append({QStringLiteral("databank"), submission.databank});
    }
    return service::requestPath(QStringLiteral("set_question.asp"), keys);
}

namespace {

// Sends one piece until the service stores it; false when the student stops.
bool sendUntilStored(const QString &path, SubmissionChannel &channel)
{
    // This loops until the piece is stored or the student stops; there is no limit of its own. The
    // student is asked at refusals 5, 10, 15 and so on.
    int refusals = 0;
    for (;;) {
        const QString reply = channel.sendRequest(path);
        if (reply.startsWith(protocol::answerStoredWord))
            return true;
        channel.reportNotStored(reply.isEmpty());
        if (++refusals % refusalsBeforeAsking == 0 && !channel.keepTrying())
            return false;
    }
}

// Writes the answer's pieces to the journal, unless they are already its
// last unsent ones: the same answer sent again after the student stopped its
// retries (the essay practice's Next) must not go to the service twice.
bool journaled(const JournalLink &link, qint16 userId, const QStringList &paths)
{
    // If the answer's paths match the last unsent pieces of the run, no rows are added: for paths
    // [p1, p2] and unsent [.., p1, p2], only the checkpoint is written. Returns false when the
    // journal write fails.
    const QList<JournalPiece> unsent = link.journal.unsent(userId, link.runId);
    if (unsent.size() >= paths.size()) {
        bool same = true;
        for (qsizetype i = 0; i < paths.size() && same; ++i)
            same = unsent.at(unsent.size() - paths.size() + i).path == paths.at(i);
        if (same)
            return link.journal.checkpoint(link.runId, link.after);
    }
    return link.journal.confirm(link.runId, userId, paths, link.after);
}

} // namespace

SubmissionOutcome submitAnswer(const AnswerSubmission &submission, SubmissionForm form,
                               SubmissionChannel &channel, const JournalLink *journal)
{
    const QStringList pieces = answerPieces(submission.answer);
    QStringList paths;
    for (qsizetype k = 0; k < pieces.size(); ++k)
        paths << setQuestionPath(submission, form, pieces.at(k), k > 0);

    // A runId of 0 means startRun could not write the run, so the answer is not journaled.
    if (journal && journal->runId != 0 && journaled(*journal, submission.userId, paths)) {
        // The list is read again after the write, so unsent pieces from the run's earlier answers
        // are sent before this answer's pieces.
        for (const JournalPiece &piece : journal->journal.unsent(submission.userId, journal->runId)) {
            if (!sendUntilStored(piece.path, channel))
                return SubmissionOutcome::GivenUp;
            // A mark that cannot be written only means the piece may go again
            // later, which the service takes as the repeat it is.
            journal->journal.markSent(piece.id);
        }
        return SubmissionOutcome::Stored;
    }
    // Without a journal, a piece that is given up is lost once this returns.
    for (const QString &path : paths) {
        if (!sendUntilStored(path, channel))
            return SubmissionOutcome::GivenUp;
    }
    return SubmissionOutcome::Stored;
}

namespace submissionTexts {

QString notStored()
{
    return QStringLiteral("Error Updating Server.\n Error No 483!\nPress OK to Retry");
}

// texts::cannotConnect is shown when no reply came, and notStored for any other reply.
QString notStoredTry(bool noReply)
{
    return noReply ? texts::cannotConnect : notStored();
}

QString askKeepTrying()
{
    return QStringLiteral("The server has still not stored your answer.\n"
                          "Press Retry to keep trying, or Abort to leave the test without this answer.");
}

QString askKeepTryingJournaled()
{
    return QStringLiteral("The server has still not stored your answer.\n"
                          "Press Retry to keep trying, or Abort to stop for now: your answer is kept on this "
                          "computer and sent when the server answers again, and you can resume the test from "
                          "the test center.");
}

} // namespace submissionTexts
