// set_question.asp: one confirmed answer, or one piece of an essay, in either
// of the forms the client sends:
//
//   test window     user_[, update], question, test_num, answer_time, correct_answer,
//                   answer_correctornot, answer_chosen, answer_type_change, databank
//   essay practice  user_[, update], question, test_num, answer_time, answer_chosen
//
// "QUESOK" goes out only once the piece is committed. The verdict stored is
// the service's own, from its correct choice: correct_answer and
// answer_correctornot are accepted but not believed. test_num "0" is the
// question bank; any other test must be one the student owns and must list
// the question.

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "content/question_content.h"
#include "http/escaped_text.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "protocol/BankSubjects.h"
#include "protocol/ReplyWords.h"
#include "protocol/ReviewFields.h"
#include "storage/answers_store.h"
#include "storage/owned_tests_store.h"
#include "storage/questions_store.h"
#include "storage/storage.h"

#include <httplib.h>

#include <algorithm>

namespace {

constexpr int questionBankTest = 0;
const QString continuesFlag = QStringLiteral("1");
const QString bankRunFlag = QStringLiteral("1");
const QStringList changeCodes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("4")};

std::optional<int> wholeNumber(const QString &text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber ? std::optional<int>(number) : std::nullopt;
}

QString text(const ScriptRequest &request, const char *key)
{
    return request.value(QLatin1String(key)).value_or(QString());
}

// The keys of the request, checked; BadRequest when one is missing or malformed.
Outcome<AnswerPiece> readPiece(const ScriptRequest &request, int userId)
{
    const std::optional<int> question = wholeNumber(text(request, "question"));
    const std::optional<int> test = wholeNumber(text(request, "test_num"));
    const std::optional<QString> chosen = request.value(QStringLiteral("answer_chosen"));
    const std::optional<QString> update = request.value(QStringLiteral("update"));
    if (!question || !test || *test < 0 || !chosen || (update && *update != continuesFlag))
        return ServiceError::BadRequest;

    AnswerPiece piece;
    piece.userId = userId;
    piece.questionId = *question;
    piece.testId = *test;
    piece.continues = update.has_value();
    piece.received = *chosen;
    piece.text = unescapeText(*chosen);
    piece.databank = text(request, "databank");
    piece.changeCode = text(request, "answer_type_change");
    // The essay practice sends an empty time.
    const QString seconds = text(request, "answer_time");
    if (!seconds.isEmpty()) {
        piece.seconds = wholeNumber(seconds);
        if (!piece.seconds || *piece.seconds < 0 || *piece.seconds > protocol::reviewField::maxAnswerSeconds)
            return ServiceError::BadRequest;
    }
    if ((!piece.databank.isEmpty() && piece.databank != bankRunFlag)
        || (!piece.changeCode.isEmpty() && !changeCodes.contains(piece.changeCode)))
        return ServiceError::BadRequest;
    return piece;
}

bool listsQuestion(const OwnedTest &test, int questionId)
{
    const QString number = QString::number(questionId);
    const QStringList entries = test.questionList.split(QLatin1Char(','));
    return std::any_of(entries.begin(), entries.end(),
                       [&number](const QString &entry) { return entry.section(QLatin1Char(':'), 1, 1) == number; });
}

// Fills in what the service knows better than the request: the correct
// choice, and what the answer means for the student's tests and allowance.
Outcome<Done> judgePiece(Storage &storage, AnswerPiece &piece)
{
    const Outcome<std::optional<StoredQuestion>> question = storage.questions().byNumber(piece.questionId);
    if (!question.ok())
        return question.error();
    if (!question.value())
        return ServiceError::BadRequest;
    piece.correctChoice = correctChoiceText(question.value()->question);
    if (piece.testId == questionBankTest) {
        // Free samples are there to be tried without an allowance.
        piece.usesAllowance = piece.databank == bankRunFlag
            && !question.value()->question.subject.startsWith(protocol::freeSubjectPrefix);
        return Done();
    }
    const Outcome<std::vector<OwnedTest>> owned = storage.ownedTests().ofUser(piece.userId);
    if (!owned.ok())
        return owned.error();
    const auto test = std::find_if(owned.value().begin(), owned.value().end(),
                                   [&piece](const OwnedTest &candidate) { return candidate.id == piece.testId; });
    if (test == owned.value().end())
        return ServiceError::WrongUser;
    if (!listsQuestion(*test, piece.questionId))
        return ServiceError::BadRequest;
    piece.marksTestTaken = true;
    return Done();
}

void setQuestion(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("user_"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    Outcome<AnswerPiece> piece = readPiece(request, user.value());
    if (!piece.ok())
        return replyError(response, piece.error(), ReplyKind::Script);
    const Outcome<Done> judged = judgePiece(request.storage(), piece.value());
    if (!judged.ok())
        return replyError(response, judged.error(), ReplyKind::Script);
    const Outcome<PieceStored> stored = request.storage().answers().store(piece.value());
    if (!stored.ok())
        return replyError(response, stored.error(), ReplyKind::Script);
    replyScript(response, protocol::answerStoredWord);
}

} // namespace

void addAnswerScripts(ScriptRouter &router)
{
    router.get("/set_question.asp", setQuestion);
}
