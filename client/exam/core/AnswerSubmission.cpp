#include "exam/core/AnswerSubmission.h"

#include "core/EscapeText.h"
#include "core/ServiceAddress.h"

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
    if (pieces.isEmpty())
        pieces << QString();
    return pieces;
}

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

SubmissionOutcome submitAnswer(const AnswerSubmission &submission, SubmissionForm form,
                               SubmissionChannel &channel)
{
    const QStringList pieces = answerPieces(submission.answer);
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QString path = setQuestionPath(submission, form, pieces.at(k), k > 0);
        int refusals = 0;
        for (;;) {
            const QString reply = channel.sendRequest(path);
            if (reply.startsWith(QLatin1String("QUESOK")))
                break;
            channel.reportNotStored(reply.isEmpty());
            if (++refusals % refusalsBeforeAsking == 0 && !channel.keepTrying())
                return SubmissionOutcome::GivenUp;
        }
    }
    return SubmissionOutcome::Stored;
}

namespace submissionTexts {

QString notStored()
{
    return QStringLiteral("Error Updating Server.\n Error No 483!\nPress OK to Retry");
}

QString askKeepTrying()
{
    return QStringLiteral("The server has still not stored your answer.\n"
                          "Press Retry to keep trying, or Abort to leave the test without this answer.");
}

} // namespace submissionTexts
