#pragma once

#include "core/ServiceRequest.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The local journal of confirmed answers: every piece the student confirmed
// is written here (committed and synced) before it is sent, and marked sent
// when the service acknowledges it, so a crash, a power cut or a lost
// connection loses nothing. It also keeps where each run stands (the first
// entry not yet confirmed, the section clock at the last confirmation, the
// essay being written), so a run that ended without its end can be resumed.
//
// One SQLite file per user account of the machine, in the per-user data
// folder; the rows carry the service's user id, since several students may
// sign in on one machine.

// Where a run stands after its last confirmation.
struct RunCheckpoint {
    int nextPosition = 1; // 1-based list position of the first entry not yet confirmed
    int secondsLeft = 0;  // what the section clock had left at that moment
};

// What the journaled run is: a test of the test center (offered for resuming),
// an essay practice, or a question-bank set (never resumed).
enum class JournalRunKind { Test, EssayPractice, QuestionBank };

// A run as the journal keeps it.
struct JournalRun {
    qint64 id = 0;
    qint16 userId = 0;
    JournalRunKind kind = JournalRunKind::Test;
    QString testName; // as the test list showed it
    QString testId;
    QString questionList;
    QString diagnosticFlag;
    RunCheckpoint checkpoint;
    // The essay being written when the run stopped: its list position (0:
    // none), its text and the clock of that essay at the last save.
    int draftPosition = 0;
    QString draft;
    int draftSecondsLeft = 0;
    QDateTime updated; // UTC
};

// One piece of a confirmed answer: the set_question.asp request exactly as
// it goes out, so a piece sent again is the same request.
struct JournalPiece {
    qint64 id = 0;
    qint64 runId = 0;
    QString path;
};

class AnswerJournal final
{
public:
    // Opens the journal file, creating it (and its folder) when missing. A
    // file that cannot be used is left as it is; problem() then says why.
    explicit AnswerJournal(const QString &filePath);
    ~AnswerJournal();
    AnswerJournal(const AnswerJournal &) = delete;
    AnswerJournal &operator=(const AnswerJournal &) = delete;

    bool usable() const { return m_problem.isEmpty(); }
    // A message for the student when the journal cannot be used; "" otherwise.
    const QString &problem() const { return m_problem; }
    const QString &filePath() const { return m_filePath; }

    // Records a new run; 0 when it cannot be written.
    qint64 startRun(const JournalRun &run);
    // The pieces of one confirmed answer and where the run stands after it,
    // in one transaction: either both are on disk or neither.
    bool confirm(qint64 runId, qint16 userId, const QStringList &paths, const RunCheckpoint &after);
    // Where the run stands without an answer (a section was quit).
    bool checkpoint(qint64 runId, const RunCheckpoint &at);
    // The essay being written, at a list position, with its clock.
    bool saveDraft(qint64 runId, int position, const QString &text, int secondsLeft);
    // The service acknowledged the piece.
    bool markSent(qint64 pieceId);
    // The run reached its end (or the student quit it): it is no longer offered.
    bool endRun(qint64 runId);
    // The student chose not to go on with it.
    bool abandonRun(qint64 runId);

    // Pieces not yet acknowledged, oldest first: of one run, or (runId 0) of
    // every run of the user.
    QList<JournalPiece> unsent(qint16 userId, qint64 runId = 0) const;
    // The user's runs of a kind that have neither ended nor been abandoned,
    // oldest first.
    QList<JournalRun> openRuns(qint16 userId, JournalRunKind kind) const;

private:
    bool fail(const QString &what);
    bool setState(qint64 runId, const char *state);

    QString m_filePath;
    QString m_connection;
    QString m_problem;
};

// The journal's file in the per-user data folder.
QString defaultJournalPath();
// The program's journal, opened on first use at the path set here (tests
// point it into a temporary folder), else at defaultJournalPath().
AnswerJournal &processJournal();
void setJournalPath(const QString &filePath);

// Sends the user's unacknowledged pieces once each, oldest first. A run
// whose piece is not stored keeps it and its later pieces for another time,
// so each run's order holds; when no reply comes at all the service is away
// and nothing more is tried. Returns the number of pieces acknowledged.
int resendPending(AnswerJournal &journal, qint16 userId, const service::Fetch &send);

namespace journalTexts {
QString unusable(const QString &filePath, const QString &reason);
} // namespace journalTexts
