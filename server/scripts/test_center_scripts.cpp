// The test center: the student's tests of one kind, the question list of a
// test to run, and the tests the student has finished.
//
//   list_tests_for_user.asp  Uname, type_   "TESTS:" name;flag;name;flag... or "NOTESTS"
//   list_test_structure.asp  test           "CONTENT:" id "@" question list, or "EMPTY"
//   get_done_test.asp        userid, type_  "RESULT:" finished-test texts joined by "~~~", or "EMPTY"

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "content/question_content.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"
#include "storage/owned_tests_store.h"
#include "storage/storage.h"

#include <httplib.h>

#include <algorithm>
#include <optional>

namespace {

// Between the names and flags of a "TESTS:" reply.
const QString testListSeparator = QStringLiteral(";");
const QString toTakeFlag = QStringLiteral("0");
const QString takenFlag = QStringLiteral("1");
// The statistics center asks for the finished tests of this kind: the tests
// that have scored sections, full simulations and diagnostic tests.
const QString scoredKinds = QStringLiteral("10");

bool ofKind(const OwnedTest &test, const QString &kind)
{
    if (kind == scoredKinds)
        return test.typeCode == QLatin1String(fullSimulationType) || test.typeCode == QLatin1String(diagnosticType);
    return test.typeCode == kind;
}

// A request for one kind of the student's tests: the student named by
// userKey (the session's own), the kind asked for, and the tests the student
// owns. Nothing when the request is refused; the reply then says why.
struct KindRequest {
    QString kind;
    std::vector<OwnedTest> tests;
};

std::optional<KindRequest> readKindRequest(const ScriptRequest &request, httplib::Response &response,
                                           const QString &userKey)
{
    const Outcome<int> user = requireUser(request, userKey);
    if (!user.ok()) {
        replyError(response, user.error(), ReplyKind::Script);
        return std::nullopt;
    }
    const std::optional<QString> kind = request.value(QStringLiteral("type_"));
    if (!kind) {
        replyError(response, ServiceError::BadRequest, ReplyKind::Script);
        return std::nullopt;
    }
    const Outcome<std::vector<OwnedTest>> tests = request.storage().ownedTests().ofUser(user.value());
    if (!tests.ok()) {
        replyError(response, tests.error(), ReplyKind::Script);
        return std::nullopt;
    }
    return KindRequest{*kind, tests.value()};
}

void listTestsForUser(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<KindRequest> asked = readKindRequest(request, response, QStringLiteral("Uname"));
    if (!asked)
        return;
    QStringList pairs;
    for (const OwnedTest &test : asked->tests) {
        if (test.typeCode == asked->kind)
            pairs << test.name << (test.taken() ? takenFlag : toTakeFlag);
    }
    if (pairs.isEmpty())
        return replyScript(response, protocol::noTestsWord);
    replyScript(response, protocol::testsTag + pairs.join(testListSeparator));
}

// Named as the test list shows it, or as the list of finished tests does
// (the statistics center asks with that text).
void listTestStructure(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = signedInUser(request);
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    const std::optional<QString> name = request.value(QStringLiteral("test"));
    if (!name)
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const Outcome<std::vector<OwnedTest>> tests = request.storage().ownedTests().ofUser(user.value());
    if (!tests.ok())
        return replyError(response, tests.error(), ReplyKind::Script);
    const auto named = [&name](const OwnedTest &test) {
        return test.name == *name || (test.taken() && finishedTestText(test) == *name);
    };
    const auto found = std::find_if(tests.value().begin(), tests.value().end(), named);
    if (found == tests.value().end())
        return replyScript(response, protocol::emptyWord);
    replyScript(response,
                protocol::contentTag + QString::number(found->id) + QLatin1Char('@') + found->questionList);
}

void getDoneTest(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<KindRequest> asked = readKindRequest(request, response, QStringLiteral("userid"));
    if (!asked)
        return;
    std::vector<OwnedTest> done;
    std::copy_if(asked->tests.begin(), asked->tests.end(), std::back_inserter(done),
                 [&asked](const OwnedTest &test) { return test.taken() && ofKind(test, asked->kind); });
    if (done.empty())
        return replyScript(response, protocol::emptyWord);
    // In the order they were taken.
    std::stable_sort(done.begin(), done.end(),
                     [](const OwnedTest &a, const OwnedTest &b) { return a.takenAt < b.takenAt; });
    QStringList texts;
    for (const OwnedTest &test : done)
        texts << finishedTestText(test);
    replyScript(response, protocol::resultTag + texts.join(protocol::fieldSeparator));
}

} // namespace

void addTestCenterScripts(ScriptRouter &router)
{
    router.get("/list_tests_for_user.asp", listTestsForUser);
    router.get("/list_test_structure.asp", listTestStructure);
    router.get("/get_done_test.asp", getDoneTest);
}
