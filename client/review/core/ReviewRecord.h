#pragma once

#include <QList>
#include <QString>

#include <optional>

// One record of a review reply: a question of a finished test as the student
// answered it. The reader below turns a whole "RESULT:" reply into records.
namespace review {

struct ReviewRecord {
    QString section;       // "quantitative", "verbal" or "awa"
    QString answeredOn;    // shown as sent
    QString questionId;
    // Whole seconds spent on the question; unknown when the service's figure
    // is not a count of 0 to 32767 (the record still counts everywhere else).
    std::optional<int> seconds;
    QString correctAnswer; // "1" to "5"
    QString verdict;       // "C" when the score counts the question
    QString chosenAnswer;  // "1" to "5"
    QString changeCode;    // "0" to "4", the answer-change column
    QString type;          // "ds", "ps", "cr", "rc", "sc"
    QString subject;
    QString difficulty;    // "1" to "5"

    // The lists, the counts and the chart call an answer correct when the
    // chosen answer is the correct one; only the score reads the verdict.
    bool answeredCorrectly() const { return chosenAnswer == correctAnswer; }
    bool countsForScore() const;
};

struct ReviewReply {
    enum class Outcome {
        Records, // "RESULT:" followed by records (possibly none usable)
        Empty,   // exactly "EMPTY": nothing to review
        NoReply, // the empty reply
        Other,   // anything else
    };
    Outcome outcome = Outcome::Other;
    QList<ReviewRecord> records; // in the order the questions were asked
    int skipped = 0;             // malformed records left out
};

// Reads "RESULT:" then records joined by "####", fields joined by "~~~". A
// record with fewer fields than the client reads is skipped and counted; so
// is the empty piece a trailing "####" leaves. A record whose seconds are
// unreadable is kept with its time unknown: leaving it out would move every
// later question of its section to another position, and so another score
// weight. Nothing else is lost or reordered.
ReviewReply readReviewReply(const QString &reply);

// The shape every list reply of the review scripts shares: the outcome, and
// for "RESULT:" the record pieces split on "####" (none when nothing follows
// the tag). Readers of particular records build on it.
struct ReviewPieces {
    ReviewReply::Outcome outcome = ReviewReply::Outcome::Other;
    QStringList pieces;
};
ReviewPieces splitReviewReply(const QString &reply);

} // namespace review
