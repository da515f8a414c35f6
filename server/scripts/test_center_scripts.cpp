// The test center: the student's tests of one kind and the question list of
// a test to run.
//
//   list_tests_for_user.asp  Uname, type_   "TESTS:" name;flag;name;flag... or "NOTESTS"
//   list_test_structure.asp  test           "CONTENT:" id "@" question list, or "EMPTY"

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "storage/owned_tests_store.h"
#include "storage/storage.h"

#include <httplib.h>

#include <algorithm>

namespace {

// Between the names and flags of a "TESTS:" reply.
const QString testListSeparator = QStringLiteral(";");
const QString toTakeFlag = QStringLiteral("0");
const QString takenFlag = QStringLiteral("1");
void listTestsForUser(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("Uname"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    const std::optional<QString> kind = request.value(QStringLiteral("type_"));
    if (!kind)
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const Outcome<std::vector<OwnedTest>> tests = request.storage().ownedTests().ofUser(user.value());
    if (!tests.ok())
        return replyError(response, tests.error(), ReplyKind::Script);
    QStringList pairs;
    for (const OwnedTest &test : tests.value()) {
        if (test.typeCode == *kind)
            pairs << test.name << (test.taken() ? takenFlag : toTakeFlag);
    }
    if (pairs.isEmpty())
        return replyScript(response, QStringLiteral("NOTESTS"));
    replyScript(response, QStringLiteral("TESTS:") + pairs.join(testListSeparator));
}

// Named exactly as the test list shows it.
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
    const auto named = [&name](const OwnedTest &test) { return test.name == *name; };
    const auto found = std::find_if(tests.value().begin(), tests.value().end(), named);
    if (found == tests.value().end())
        return replyScript(response, QStringLiteral("EMPTY"));
    replyScript(response,
                QStringLiteral("CONTENT:") + QString::number(found->id) + QLatin1Char('@') + found->questionList);
}

} // namespace

void addTestCenterScripts(ScriptRouter &router)
{
    router.get("/list_tests_for_user.asp", listTestsForUser);
    router.get("/list_test_structure.asp", listTestStructure);
}
