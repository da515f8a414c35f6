/*
 * Builds the run record of a reviewed test from its review records, reads the test-number and
 * explanation replies, and forms and sends the review launch's requests. Each fetch helper passes
 * a request path to the supplied fetch and hands the reply text to the matching reader, so every
 * reader can be tried on a bare string. fetchExplanation wraps one such request in the retry loop
 * of core/Retry.h. Its two lambdas share the fetched text and a signed-out flag, so the message
 * shown follows the latest reply.
 */
#include "review/core/ReviewLaunch.h"

#include "core/Replies.h"
#include "core/Retry.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "core/Texts.h"
#include "protocol/ReplyWords.h"
#include "protocol/Section.h"

namespace review {

namespace {

// Gives the known section's letter followed by a colon, and an empty string for a section name
// protocol::sectionOfName does not know; reviewRunFrom takes that empty prefix to mean "no entry".
QString entryPrefix(const QString &section)
{
    const std::optional<protocol::Section> known = protocol::sectionOfName(section);
    return known ? protocol::sectionLetter(*known) + QStringLiteral(":") : QString();
}

} // namespace

// Traced: records (verbal, 12, "3"), (an unknown section, 7, "2") and (quantitative, 9, "1") give
// the list "v:12,q:9". With EveryRecord the answers are "", "3", "2", "1"; with ListedRecords they
// are "", "3", "1".
ReviewRun reviewRunFrom(const QList<ReviewRecord> &records, AnswersOf answers)
{
    ReviewRun run;
    QStringList entries;
    for (const ReviewRecord &record : records) {
        const QString prefix = entryPrefix(record.section);
        if (!prefix.isEmpty())
            entries << prefix + record.questionId;
        // The answer test is kept apart from the entry test so that EveryRecord keeps answer k on
        // record k, while ListedRecords keeps answer k on entry k; the element before them is the
        // empty one ReviewRun starts with.
        if (!prefix.isEmpty() || answers == AnswersOf::EveryRecord)
            run.answers << record.chosenAnswer;
    }
    run.questionList = entries.join(QLatin1Char(','));
    return run;
}

TestNumberReply readTestNumberReply(const QString &reply)
{
    TestNumberReply result;
    // Checked in this order: empty reply, then the exact "EMPTY" word, then the tag; a reply
    // matching none keeps Other and an empty number.
    if (reply.isEmpty())
        result.outcome = TestNumberReply::Outcome::NoReply;
    else if (replies::isWord(reply, protocol::emptyWord))
        result.outcome = TestNumberReply::Outcome::Empty;
    else if (replies::hasTag(reply, protocol::resultTag)) {
        result.outcome = TestNumberReply::Outcome::Number;
        // QString::remove strips every occurrence of the tag wherever it stands, and what is left
        // is taken as the number without further checks.
        result.number = QString(reply).remove(protocol::resultTag);
    }
    return result;
}

ExplanationReply readExplanationReply(const QString &reply)
{
    // The signed-out word is tested before the payload, so it is never taken as explanation text;
    // a reply without the tag keeps Other.
    ExplanationReply result;
    if (reply.isEmpty())
        result.outcome = ExplanationReply::Outcome::NoReply;
    else if (replies::isWord(reply, protocol::signedOutWord))
        result.outcome = ExplanationReply::Outcome::UserBad;
    else if (const std::optional<QString> text = replies::payload(reply, protocol::resultTag)) {
        result.outcome = ExplanationReply::Outcome::Text;
        result.text = *text;
    }
    return result;
}

QString testNumberPath(const QString &finishedTest)
{
    return service::requestPath(QStringLiteral("get_done_test_num.asp"), {{QStringLiteral("testid"), finishedTest}});
}

QString reviewInfoPath(const QString &testNumber, const QString &userId)
{
    return service::requestPath(QStringLiteral("get_review_info.asp"),
                                {{QStringLiteral("testnum"), testNumber}, {QStringLiteral("userid"), userId}});
}

QString testNamePath(const QString &testNumber)
{
    return service::requestPath(QStringLiteral("get_test_name.asp"), {{QStringLiteral("test"), testNumber}});
}

// Both explanation paths go to the same script and differ only in the second key: "databank" here,
// "db" for the comparisons game.
QString explanationPath(const QString &questionId, const QString &databankFlag)
{
    return service::requestPath(QStringLiteral("get_review_help.asp"),
                                {{QStringLiteral("question"), questionId}, {QStringLiteral("databank"), databankFlag}});
}

QString comparisonsExplanationPath(const QString &questionId, const QString &source)
{
    return service::requestPath(QStringLiteral("get_review_help.asp"),
                                {{QStringLiteral("question"), questionId}, {QStringLiteral("db"), source}});
}

TestNumberReply fetchTestNumber(const service::Fetch &fetch, const QString &finishedTest)
{
    return readTestNumberReply(fetch(testNumberPath(finishedTest)));
}

ReviewReply fetchReviewInfo(const service::Fetch &fetch, const QString &testNumber, const QString &userId)
{
    return readReviewReply(fetch(reviewInfoPath(testNumber, userId)));
}

std::optional<QString> fetchExplanation(const service::Fetch &fetch, const TestRunState &run,
                                       const std::function<bool(const QString &text)> &askRetry)
{
    const QString &source = run.ExplanationSource;
    // An empty ExplanationSource sends the run's databank flag as text; otherwise the source names
    // the game and its own path is used.
    const QString path = source.isEmpty() ? explanationPath(run.LastQuestionId, databankText(run.DatabankFlag))
                                          : comparisonsExplanationPath(run.LastQuestionId, source);
    QString text;
    bool signedOut = false;
    // Maps each reply to a retry::Read. Text ends the loop, and signed-out and missing replies
    // both count as NoReply so that the student is told at once. Every other reply is Unreadable.
    // signedOut is rewritten on every attempt.
    const auto attempt = [&] {
        const ExplanationReply reply = readExplanationReply(fetch(path));
        signedOut = reply.outcome == ExplanationReply::Outcome::UserBad;
        switch (reply.outcome) {
        case ExplanationReply::Outcome::Text:
            text = reply.text;
            return retry::Read::Done;
        case ExplanationReply::Outcome::UserBad: // told at once, as a missing reply is
        case ExplanationReply::Outcome::NoReply:
            return retry::Read::NoReply;
        case ExplanationReply::Outcome::Other:
            break;
        }
        return retry::Read::Unreadable;
    };
    // For a missing reply, signedOut chooses between the signed-out message and the connection
    // message.
    const auto tellAndAsk = [&](retry::Trouble trouble) {
        if (trouble == retry::Trouble::Unreadable)
            return askRetry(texts::unrecognisedReply);
        return askRetry(signedOut ? QStringLiteral("Wrong Username of Password") : texts::cannotConnect);
    };
    // untilRead fails when the student stops asking; text is set only on a Done attempt.
    if (!retry::untilRead(attempt, tellAndAsk))
        return std::nullopt;
    return text;
}

} // namespace review
