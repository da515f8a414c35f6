#pragma once

#include "exam/core/AnswerJournal.h"

#include <QList>
#include <QString>

#include <optional>

// Going on with a test run that ended without its end (the program was
// killed, the machine restarted). Where it goes on comes from the journal's
// record of the last confirmation, checked against the answers the service
// stored, so killing the program never gives back time beyond the question
// (or, for an essay, the few seconds since its last save) that was on screen.

// An answer the service stored for the run, from its review records.
struct StoredAnswer {
    QChar sectionLetter; // 'a', 'q' or 'v' as the list writes them
    QString questionId;
    int seconds = 0;
};

// The stored answers of a test as get_review_info.asp lists them: "EMPTY"
// is none; nothing when no reply came or it cannot be read.
QString storedAnswersPath(const QString &testId, const QString &userIdText);
std::optional<QList<StoredAnswer>> readStoredAnswers(const QString &reply);

// Where a resumed run goes on.
struct ResumePoint {
    bool finished = false; // every entry is answered: nothing is left to take
    int position = 1;      // the first unanswered entry
    int sectionOrdinal = 1;
    int essayCounter = 1;  // as the display step counts essay entries
    QString sectionLetter; // of that entry, so no break is announced first
    int secondsLeft = 0;   // for that entry's section clock
    QString draft;         // the essay being written there, "" when none
};

// How often the essay being written is saved to the journal: a crash loses
// at most this much writing, and a killed program gains at most this much time.
inline constexpr int essaySaveIntervalMs = 5000;

// The allowances of the clocks a test run loads.
inline constexpr int sectionAllowance = 4500;
inline constexpr int essayAllowance = 1800;

// The position is the later of the journal's and the one after the last
// answer the service stored. A question section's clock is what the journal
// recorded at the last confirmation in that section (its full allowance when
// none was), but never more than the allowance less the seconds the service
// stored for the section's answers; an essay's clock is the one saved with
// its draft. A clock with nothing left gets one second, so its time-up moves
// the run on as it would have.
ResumePoint resumePoint(const JournalRun &run, const QList<StoredAnswer> &stored);

// What the test window is to do with the journal when it opens on a run:
// the test's name for the journal, and the run to resume, when one is.
struct JournalStart {
    QString testName;
    qint64 resumeRunId = 0;
    std::optional<ResumePoint> resume;
};

// Handed from the test center to the next test window it opens.
void setNextJournalStart(const JournalStart &start);
JournalStart takeNextJournalStart();

namespace resumeTexts {
// The offer at the test center: Resume, Discard, or decide later.
QString offer(const JournalRun &run, const ResumePoint &point);
inline constexpr char resumeButton[] = "Resume";
inline constexpr char discardButton[] = "Discard";
inline constexpr char laterButton[] = "Later";
} // namespace resumeTexts
