#pragma once

#include "exam/core/AnswerJournal.h"

#include <QString>
#include <QStringList>

// Sending one confirmed answer (a choice, or an essay in pieces) to
// set_question.asp. Every answer of the test window and of the essay practice
// goes through submitAnswer, which writes it to the answer journal first when
// the run has one.

// What is sent for one answer.
struct AnswerSubmission {
    qint16 userId = 0;
    QString questionId;
    QString testId;
    QString answerSeconds;
    QString correctChoice;
    QString verdict;
    QString answer;       // the choice, or the whole essay
    QString changeCode;
    QString databank;
};

// The test window sends every key; the essay practice sends user_, update,
// question, test_num, an empty answer_time and answer_chosen only.
enum class SubmissionForm { Test, EssayPractice };

// Pieces of at most this many characters are sent one request each.
inline constexpr int answerPieceLength = 1000;

// The answer cut into pieces of answerPieceLength characters (Unicode code
// points, so no character's encoding is ever cut in two); an empty answer is
// one empty piece.
QStringList answerPieces(const QString &answer);

// The request path of one piece; update marks the second and later pieces.
QString setQuestionPath(const AnswerSubmission &submission, SubmissionForm form, const QString &piece,
                        bool update);

// After this many refusals of the same piece in a row the student is asked
// whether to keep trying; until then each refusal is only reported.
inline constexpr int refusalsBeforeAsking = 5;

// What the submission needs from its window.
class SubmissionChannel
{
public:
    virtual ~SubmissionChannel() = default;
    // Sends a request; the whole reply, "" on any failure.
    virtual QString sendRequest(const QString &path) = 0;
    // The service did not store the piece: the error 483 message, and when no
    // reply came at all the "Cannot Connect" message as well.
    virtual void reportNotStored(bool noReply) = 0;
    // Asked after refusalsBeforeAsking refusals in a row: true to keep trying,
    // false to stop for now (a journaled answer stays in the journal).
    virtual bool keepTrying() = 0;
};

enum class SubmissionOutcome { Stored, GivenUp };

// The run's place in the answer journal and where it stands once the answer
// is confirmed.
struct JournalLink {
    AnswerJournal &journal;
    qint64 runId = 0;
    RunCheckpoint after;
};

// Sends every piece in order, each until the reply starts with "QUESOK".
// With a journal the pieces are written to it (with the checkpoint) before
// anything is sent, pieces of the run's earlier answers still unsent go
// first, and each is marked sent as its "QUESOK" arrives. When the journal
// cannot be written the answer is sent directly, as without one.
SubmissionOutcome submitAnswer(const AnswerSubmission &submission, SubmissionForm form,
                               SubmissionChannel &channel, const JournalLink *journal = nullptr);

// The texts of the refusal messages.
namespace submissionTexts {
QString notStored();      // "Error Updating Server." ... "Press OK to Retry"
// What one try that was not stored tells the student: a request without a
// reply could not reach the service ("Cannot Connect"); any other reply is
// the service's refusal (notStored). One text per try, never both.
QString notStoredTry(bool noReply);
QString askKeepTrying();  // the question asked after repeated refusals
// The same question for an answer the journal keeps.
QString askKeepTryingJournaled();
} // namespace submissionTexts
