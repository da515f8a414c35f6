/*
 * Describes the three kinds of test by menu position and reads the service's replies about tests:
 * which tests a user may take or has taken, a test's question list, and the tests already done.
 * Each path function builds a request for one service script. Each read function classifies a
 * reply by its tag or word, and leaves the outcome at its default when the reply is neither
 * recognised nor empty.
 */
#include "exam/core/TestCatalogue.h"

#include "core/Replies.h"
#include "core/ServiceAddress.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"

namespace catalogue {

namespace {

const QString pairSeparator = QStringLiteral(";");
const QString listMark = QStringLiteral("@");
const QString notYetTaken = QStringLiteral("0");

// The lines of a kind's text are joined by a carriage return and a line feed.
QString lines(std::initializer_list<const char *> texts)
{
    // Each text is read as UTF-8.
    QStringList joined;
    for (const char *text : texts)
        joined << QString::fromUtf8(text);
    return joined.join(QStringLiteral("\r\n"));
}

} // namespace

std::optional<TestKind> testKind(int menuIndex)
{
    switch (menuIndex) {
    case 0:
        return TestKind{0, QStringLiteral("3"), QStringLiteral("1"), false,
                        lines({"Take the Brightvale diagnostic test to analyze your initial level.",
                               "In the diagnostic test you will have to answer 20 questions of each section.",
                               "To start the test, choose it from the box below and press ''Begin''."})};
    case 1:
        return TestKind{1, QStringLiteral("4"), QString(), true,
                        lines({"Take the Brightvale Essay writing practice to improve your essay writing skills.",
                               "To start the practice, choose ''Issue'' or ''Argument'' from the box below and "
                               "press ''Begin''."})};
    case 2:
        return TestKind{2, QStringLiteral("0"), QString(), false,
                        lines({"Choose a test to take a full comprehensive ORAX simulation.",
                               "These exams were specifically designed to maximize your potential and ignificantly "
                               "boost your test score.",
                               "After finishing a test, you will be able to review your answers and receive a full "
                               "statistical analysis of your performance."})};
    // Menu positions outside 0 to 2 give no kind.
    default:
        return std::nullopt;
    }
}

int kindAfterTest(const QString &diagnosticFlag)
{
    // An empty diagnostic flag returns to kind 2, and any other flag to kind 0.
    return diagnosticFlag.isEmpty() ? 2 : 0;
}

QString testListPath(const QString &userId, const QString &typeCode)
{
    return service::requestPath(QStringLiteral("list_tests_for_user.asp"),
                                {{QStringLiteral("Uname"), userId}, {QStringLiteral("type_"), typeCode}});
}

QString testStructurePath(const QString &testName)
{
    return service::requestPath(QStringLiteral("list_test_structure.asp"), {{QStringLiteral("test"), testName}});
}

QString doneTestsPath(const QString &userId, const QString &typeCode)
{
    return service::requestPath(QStringLiteral("get_done_test.asp"),
                                {{QStringLiteral("userid"), userId}, {QStringLiteral("type_"), typeCode}});
}

TestList readTestList(const QString &reply)
{
    TestList list;
    if (const std::optional<QString> payload = replies::payload(reply, protocol::testsTag)) {
        list.outcome = TestList::Outcome::Listed;
        const QStringList pieces = replies::plainSplit(*payload, pairSeparator);
        // Pieces come in name;status pairs: status "0" goes to toTake, any other to taken, and an
        // odd trailing piece is dropped. "T1;0;T2;3" gives toTake T1 and taken T2.
        for (qsizetype i = 0; i + 1 < pieces.size(); i += 2)
            (pieces.at(i + 1) == notYetTaken ? list.toTake : list.taken) << pieces.at(i);
    } else if (replies::isWord(reply, protocol::noTestsWord)) {
        list.outcome = TestList::Outcome::NoTests;
    } else if (reply.isEmpty()) {
        list.outcome = TestList::Outcome::NoReply;
    }
    return list;
}

bool noticeShown(const TestList &list, const QString &diagnosticFlag)
{
    // The notice shows only for NoTests, and never when the diagnostic flag is "1".
    return list.outcome == TestList::Outcome::NoTests && diagnosticFlag != QLatin1String("1");
}

TestStructure readTestStructure(const QString &reply)
{
    TestStructure structure;
    if (replies::hasTag(reply, protocol::contentTag)) {
        // The text before the first "@", with every occurrence of the tag text removed, is the
        // test id; the next piece is the question list, and later pieces are ignored.
        const QStringList pieces = replies::plainSplit(reply, listMark);
        structure.testId = QString(pieces.at(0)).remove(protocol::contentTag);
        // A tagged reply without "@" keeps its id but reports NoList.
        if (pieces.size() < 2) {
            structure.outcome = TestStructure::Outcome::NoList;
            return structure;
        }
        structure.outcome = TestStructure::Outcome::Content;
        structure.questionList = pieces.at(1);
    } else if (replies::isWord(reply, protocol::emptyWord)) {
        structure.outcome = TestStructure::Outcome::Empty;
    } else if (reply.isEmpty()) {
        structure.outcome = TestStructure::Outcome::NoReply;
    }
    return structure;
}

DoneTests readDoneTests(const QString &reply)
{
    DoneTests done;
    if (const std::optional<QString> payload = replies::payload(reply, protocol::resultTag)) {
        done.outcome = DoneTests::Outcome::Listed;
        for (const QString &piece : replies::plainSplit(*payload, protocol::fieldSeparator)) {
            // Empty pieces, such as the one after a trailing separator, are dropped.
            if (!piece.isEmpty())
                done.items << piece;
        }
    } else if (replies::isWord(reply, protocol::emptyWord)) {
        done.outcome = DoneTests::Outcome::Empty;
    } else if (reply.isEmpty()) {
        done.outcome = DoneTests::Outcome::NoReply;
    }
    return done;
}

QString finishedTestName(const QString &finishedTest)
{
    const qsizetype open = finishedTest.lastIndexOf(QStringLiteral(" ("));
    // Cuts at the last " (" only when the text ends in ")": "Test 3 (done)" gives "Test 3", and a
    // name lacking the ")" stays whole.
    return open < 0 || !finishedTest.endsWith(QLatin1Char(')')) ? finishedTest : finishedTest.left(open);
}

} // namespace catalogue
