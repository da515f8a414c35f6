#pragma once

#include "core/ServiceRequest.h"
#include "review/core/ReviewRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TestRunState;

// What a review launch reads from the service and writes into the run record
// before it opens the test window or the essay practice window.
namespace review {

// The question list and stored answers of a reviewed run.
struct ReviewRun {
    // One entry per record of section "awa", "quantitative" or "verbal", in
    // record order: "a:", "q:" or "v:" followed by the question id, joined by ",".
    QString questionList;
    // Element 0 is empty; then the chosen answer of every record in order,
    // whatever its section.
    QStringList answers{QString()};
};

// Which records give an answer to the run.
enum class AnswersOf {
    EveryRecord,   // the test center's review: every record, whatever its section
    ListedRecords, // a pick in the report: only records that give an entry, so
                   // that answer k belongs to entry k
};

// `Load_Review_Run`'s step over the records of a "RESULT:" reply.
ReviewRun reviewRunFrom(const QList<ReviewRecord> &records, AnswersOf answers = AnswersOf::EveryRecord);

// The reply of `get_done_test_num.asp`.
struct TestNumberReply {
    enum class Outcome {
        Number,  // "RESULT:" then the test number
        Empty,   // exactly "EMPTY": the finished test is unknown
        NoReply, // the empty reply
        Other,   // anything else
    };
    Outcome outcome = Outcome::Other;
    // The reply with every "RESULT:" removed, as the run record keeps it.
    QString number;
};

TestNumberReply readTestNumberReply(const QString &reply);

// The reply of `get_review_help.asp`.
struct ExplanationReply {
    enum class Outcome {
        Text,    // "RESULT:" then the explanation in question markup
        UserBad, // exactly "USERBAD": the session's student is not known
        NoReply, // the empty reply
        Other,   // anything else: unreadable, under the retry rule
    };
    Outcome outcome = Outcome::Other;
    QString text;
};

ExplanationReply readExplanationReply(const QString &reply);

// Request paths, keys in the order the service reads them.
QString testNumberPath(const QString &finishedTest);
QString reviewInfoPath(const QString &testNumber, const QString &userId);
QString testNamePath(const QString &testNumber);
QString explanationPath(const QString &questionId, const QString &databankFlag);
// The comparisons game asks for its own question's explanation by `db`.
QString comparisonsExplanationPath(const QString &questionId, const QString &source);

// The requests of a review launch, each sent through fetch and read.
TestNumberReply fetchTestNumber(const service::Fetch &fetch, const QString &finishedTest);
ReviewReply fetchReviewInfo(const service::Fetch &fetch, const QString &testNumber, const QString &userId);

// Asks for the explanation of the run's last question (of the game named by
// the run's ExplanationSource, when there is one) until the service answers
// with its text, under the retry rule of core/Retry.h: a signed-out reply and
// a request without a reply are told at once, unreadable replies once the
// rule's bound is reached. After each telling askRetry says whether to ask
// again; nothing when the student stops asking.
std::optional<QString> fetchExplanation(const service::Fetch &fetch, const TestRunState &run,
                                       const std::function<bool(const QString &text)> &askRetry);

} // namespace review
