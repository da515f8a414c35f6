// Reviewing finished tests and question-bank answers: every list is read from
// the stored answers of the signed-in student, in the order the questions
// were asked.
//
//   get_done_test_num.asp              testid                     "RESULT:" test number, or "EMPTY"
//   get_review_info.asp                testnum, userid[, databank] "RESULT:" review records, or "EMPTY"
//   get_review_info_databank.asp       testnum, userid            the same for the question-bank runs
//   get_full_review_info.asp           (none)                     "RESULT:" full-list records, or "EMPTY"
//   get_full_databank_info.asp         (none)                     the same for the question-bank runs
//   get_review_info_questions_jump.asp testnum, userid            "RESULT:" question id ~~~ type, or "EMPTY"
//   get_review_info_databank_jump.asp  testnum, userid            "RESULT:" question id ~~~ section, or "EMPTY"
//   get_test_name.asp                  test                       the test's name, untagged; "EMPTY" when unknown
//   get_review_help.asp                question, databank         "RESULT:" explanation, "USERBAD" signed out
//                                      question, db=comparisons   the same for a comparison of the game
//
// A review record's fields are numbered in protocol/ReviewFields.h, which the
// client reads them by. The verdict and the change code cannot share one
// field, so the change code travels in a field of its own.
//
// Another student's test is never named in a reply: a test number or
// finished-test text the session's student does not own answers "EMPTY",
// and a userid other than the session's is refused.

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"
#include "protocol/ReviewFields.h"
#include "protocol/Section.h"
#include "storage/games_store.h"
#include "storage/owned_tests_store.h"
#include "storage/questions_store.h"
#include "storage/review_store.h"
#include "storage/storage.h"

#include <httplib.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QString bankRunFlag = QStringLiteral("1");
const QString comparisonsGame = QStringLiteral("comparisons");
constexpr int questionBankTest = 0;

using Answers = std::vector<ReviewedAnswer>;

// The section names of the records; questions store them as one letter.
QString sectionName(const QString &letter)
{
    const std::optional<protocol::Section> known = protocol::sectionOfLetter(letter);
    return known ? protocol::sectionName(*known) : QString();
}

// An essay may hold the reply's own separators; a space inside each one keeps
// the record whole and every word of the essay in place.
QString withinField(QString text)
{
    // Repeated, because a long run of the separator's character still holds
    // one after a single pass.
    for (const QString &separator : {protocol::recordSeparator, protocol::fieldSeparator}) {
        const QString broken = separator.left(separator.size() - 1) + QLatin1Char(' ') + separator.right(1);
        while (text.contains(separator))
            text.replace(separator, broken);
    }
    return text;
}

QString reviewRecord(const ReviewedAnswer &answer, int position)
{
    namespace field = protocol::reviewField;
    QStringList fields(field::count);
    fields[field::section] = sectionName(answer.section);
    fields[field::testNumber] = answer.testId;
    fields[field::answeredOn] = answer.answeredAt.left(int(qstrlen("yyyy-MM-dd")));
    fields[field::position] = QString::number(position);
    fields[field::questionId] = QString::number(answer.questionId);
    fields[field::bankRun] = answer.databank;
    fields[field::seconds] = answer.seconds.isEmpty() ? QStringLiteral("0") : answer.seconds;
    fields[field::correctAnswer] = answer.correctChoice;
    fields[field::verdict] = answer.verdict;
    fields[field::chosenAnswer] = withinField(answer.chosen);
    fields[field::changeCode] = answer.changeCode;
    fields[field::type] = answer.type;
    fields[field::subject] = answer.subject;
    fields[field::difficulty] = answer.level;
    return fields.join(protocol::fieldSeparator);
}

// "RESULT:" and one record per answer, or "EMPTY" when there are none.
void replyRecords(httplib::Response &response, const Answers &answers,
                  const std::function<QString(const ReviewedAnswer &, int)> &record)
{
    if (answers.empty())
        return replyScript(response, protocol::emptyWord);
    QStringList records;
    for (const ReviewedAnswer &answer : answers)
        records << record(answer, int(records.size()) + 1);
    replyScript(response, protocol::resultTag + records.join(protocol::recordSeparator));
}

std::optional<int> wholeNumber(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool isNumber = false;
    const int number = text->toInt(&isNumber);
    return isNumber && number >= 0 ? std::optional<int>(number) : std::nullopt;
}

// What a review list of one test asks for: the session's own student and a test number.
struct TestAsked {
    int userId = 0;
    int testId = 0;
};

std::optional<TestAsked> readTestAsked(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("userid"));
    if (!user.ok()) {
        replyError(response, user.error(), ReplyKind::Script);
        return std::nullopt;
    }
    // A test number that names no test, missing, empty or not a number, is
    // a test with nothing to review: the reader's "EMPTY", not a refusal.
    const std::optional<int> test = wholeNumber(request.value(QStringLiteral("testnum")));
    if (!test) {
        replyScript(response, protocol::emptyWord);
        return std::nullopt;
    }
    return TestAsked{user.value(), *test};
}

// Answers of the list asked for, or the error reply already sent.
std::optional<Answers> answersOf(const Outcome<Answers> &read, httplib::Response &response)
{
    if (!read.ok()) {
        replyError(response, read.error(), ReplyKind::Script);
        return std::nullopt;
    }
    return read.value();
}

// Question-bank answers are listed whatever test number comes with them: the
// bank belongs to no test (the client sends "0" or the last test it handled).
void getReviewInfoDatabank(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<TestAsked> asked = readTestAsked(request, response);
    if (!asked)
        return;
    if (const auto answers = answersOf(request.storage().review().ofBankRuns(asked->userId), response))
        replyRecords(response, *answers, reviewRecord);
}

void getReviewInfo(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<QString> databank = request.value(QStringLiteral("databank"));
    if (databank && *databank == bankRunFlag)
        return getReviewInfoDatabank(request, response);
    if (databank && !databank->isEmpty())
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const std::optional<TestAsked> asked = readTestAsked(request, response);
    if (!asked)
        return;
    // Only the student's own rows are read, so another student's test number
    // finds nothing.
    if (const auto answers = answersOf(request.storage().review().ofTest(asked->userId, asked->testId), response))
        replyRecords(response, *answers, reviewRecord);
}

QString fullListRecord(const ReviewedAnswer &answer, int)
{
    return sectionName(answer.section) + protocol::fieldSeparator + QString::number(answer.questionId);
}

// The full lists name no test: they are the test the student answered last,
// or the student's question-bank runs.
void getFullReviewInfo(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = signedInUser(request);
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    if (const auto answers = answersOf(request.storage().review().ofLatestTest(user.value()), response))
        replyRecords(response, *answers, fullListRecord);
}

void getFullDatabankInfo(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = signedInUser(request);
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    if (const auto answers = answersOf(request.storage().review().ofBankRuns(user.value()), response))
        replyRecords(response, *answers, fullListRecord);
}

void getQuestionsJump(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<TestAsked> asked = readTestAsked(request, response);
    if (!asked)
        return;
    const auto record = [](const ReviewedAnswer &answer, int) {
        return QString::number(answer.questionId) + protocol::fieldSeparator + answer.type.toUpper();
    };
    if (const auto answers = answersOf(request.storage().review().ofTest(asked->userId, asked->testId), response))
        replyRecords(response, *answers, record);
}

void getDatabankJump(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<TestAsked> asked = readTestAsked(request, response);
    if (!asked)
        return;
    const auto record = [](const ReviewedAnswer &answer, int) {
        return QString::number(answer.questionId) + protocol::fieldSeparator + sectionName(answer.section);
    };
    if (const auto answers = answersOf(request.storage().review().ofBankRuns(asked->userId), response))
        replyRecords(response, *answers, record);
}

// The session's finished tests and test names; nothing when it cannot be read.
std::optional<std::vector<OwnedTest>> ownedTests(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = signedInUser(request);
    if (!user.ok()) {
        replyError(response, user.error(), ReplyKind::Script);
        return std::nullopt;
    }
    Outcome<std::vector<OwnedTest>> tests = request.storage().ownedTests().ofUser(user.value());
    if (!tests.ok()) {
        replyError(response, tests.error(), ReplyKind::Script);
        return std::nullopt;
    }
    return std::move(tests.value());
}

void getDoneTestNum(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<QString> text = request.value(QStringLiteral("testid"));
    if (!text)
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const auto tests = ownedTests(request, response);
    if (!tests)
        return;
    const auto found = std::find_if(tests->begin(), tests->end(), [&text](const OwnedTest &test) {
        return test.taken() && finishedTestText(test) == *text;
    });
    if (found == tests->end())
        return replyScript(response, protocol::emptyWord);
    replyScript(response, protocol::resultTag + QString::number(found->id));
}

// The client shows this reply as the name and asks again only while it is
// empty, so an unknown test gets a word, never an empty reply.
void getTestName(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<int> testId = wholeNumber(request.value(QStringLiteral("test")));
    if (!testId)
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const auto tests = ownedTests(request, response);
    if (!tests)
        return;
    const auto found = std::find_if(tests->begin(), tests->end(),
                                    [&testId](const OwnedTest &test) { return test.id == *testId; });
    replyScript(response, found == tests->end() || found->name.isEmpty() ? protocol::emptyWord : found->name);
}

// The explanation of the comparison the game names by its reference.
void replyComparisonExplanation(const ScriptRequest &request, int number, httplib::Response &response)
{
    const auto stored = request.storage().games().comparisonNumbered(number);
    if (!stored.ok())
        return replyError(response, stored.error(), ReplyKind::Script);
    if (!stored.value())
        return replyScript(response, protocol::emptyWord);
    replyScript(response, protocol::resultTag + stored.value()->explanation);
}

// The explanation is the question's own; the client shows it only to a
// signed-in student, who is told "USERBAD" otherwise.
void getReviewHelp(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = signedInUser(request);
    if (!user.ok() && user.error() == ServiceError::NotSignedIn)
        return replyScript(response, protocol::signedOutWord);
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    const std::optional<int> question = wholeNumber(request.value(QStringLiteral("question")));
    // The comparisons game's form names its own questions with db instead of databank.
    const std::optional<QString> game = request.value(QStringLiteral("db"));
    if (game) {
        if (!question || *game != comparisonsGame || request.value(QStringLiteral("databank")))
            return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
        return replyComparisonExplanation(request, *question, response);
    }
    const std::optional<QString> databank = request.value(QStringLiteral("databank"));
    if (!question || !databank || (!databank->isEmpty() && *databank != bankRunFlag))
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const Outcome<std::optional<StoredQuestion>> stored = request.storage().questions().byNumber(*question);
    if (!stored.ok())
        return replyError(response, stored.error(), ReplyKind::Script);
    if (!stored.value())
        return replyScript(response, protocol::emptyWord);
    replyScript(response, protocol::resultTag + stored.value()->question.explanation);
}

} // namespace

void addReviewScripts(ScriptRouter &router)
{
    router.get("/get_done_test_num.asp", getDoneTestNum);
    router.get("/get_review_info.asp", getReviewInfo);
    router.get("/get_review_info_databank.asp", getReviewInfoDatabank);
    router.get("/get_full_review_info.asp", getFullReviewInfo);
    router.get("/get_full_databank_info.asp", getFullDatabankInfo);
    router.get("/get_review_info_questions_jump.asp", getQuestionsJump);
    router.get("/get_review_info_databank_jump.asp", getDatabankJump);
    router.get("/get_test_name.asp", getTestName);
    router.get("/get_review_help.asp", getReviewHelp);
}
