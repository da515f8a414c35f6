// The test catalogue's readers and tables: the student's test list with its
// pairs and the "no tests" notice, a test's structure, the finished tests,
// the three kinds and the request lines they make.
#include "exam/core/TestCatalogue.h"

#include <QtTest>

using catalogue::DoneTests;
using catalogue::TestList;
using catalogue::TestStructure;

// Drives the catalogue readers with table-driven Qt tests. Each _data slot lists raw service
// replies with the outcome and fields that readTestList, readTestStructure or readDoneTests must
// give, and its paired slot fetches one row, parses the reply and compares every field. The
// metatype declarations let the three Outcome enums travel through QTest columns. Beyond the
// readers, noticeShown is checked against a parsed list and a diagnostic flag, the three menu
// kinds are checked field by field, and the request paths are checked for how names are put into
// the query.
Q_DECLARE_METATYPE(TestList::Outcome)
Q_DECLARE_METATYPE(TestStructure::Outcome)
Q_DECLARE_METATYPE(DoneTests::Outcome)

class TestCatalogueTables final : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs each _data slot before its namesake, and runs the namesake once for every row
    // added there.
    void testLists_data();
    void testLists();
    void notice_data();
    void notice();
    void structures_data();
    void structures();
    void doneTests_data();
    void doneTests();
    void kinds();
    void requestPaths();
};

void TestCatalogueTables::testLists_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<TestList::Outcome>("outcome");
    QTest::addColumn<QStringList>("toTake");
    QTest::addColumn<QStringList>("taken");
    // Pairs are name;flag and a trailing separator is tolerated, so T1;0 lands in toTake and T2;1
    // in taken.
    QTest::newRow("two pairs, trailing separator") << "TESTS:T1;0;T2;1;" << TestList::Outcome::Listed
                                                   << QStringList{"T1"} << QStringList{"T2"};
    QTest::newRow("only the tag") << "TESTS:" << TestList::Outcome::Listed << QStringList{} << QStringList{};
    // A name left without its flag, T2 here, is dropped rather than filed under either list.
    QTest::newRow("incomplete pair ignored") << "TESTS:T1;0;T2" << TestList::Outcome::Listed << QStringList{"T1"}
                                             << QStringList{};
    // Only "0" is still to take; any other flag, even an empty one, was taken.
    QTest::newRow("flags other than 0") << "TESTS:A;2;B;;C;00;D;0" << TestList::Outcome::Listed
                                        << QStringList{"D"} << QStringList{"A", "B", "C"};
    // Names are not trimmed, and an @ has no special meaning in a list reply.
    QTest::newRow("names kept as sent") << "TESTS: Full Test 1 ;0;Issue@1;0" << TestList::Outcome::Listed
                                        << QStringList{" Full Test 1 ", "Issue@1"} << QStringList{};
    // Tags are matched exactly: NOTESTS alone is NoTests, while a trailing line break is not
    // trimmed and makes the reply Other.
    QTest::newRow("no tests") << "NOTESTS" << TestList::Outcome::NoTests << QStringList{} << QStringList{};
    QTest::newRow("no tests with a line break") << "NOTESTS\n" << TestList::Outcome::Other << QStringList{}
                                                << QStringList{};
    // Both a missing colon and the wrong case give Other, so the tag must be TESTS: exactly.
    QTest::newRow("tag cut short") << "TESTS" << TestList::Outcome::Other << QStringList{} << QStringList{};
    QTest::newRow("lower-case tag") << "tests:T1;0" << TestList::Outcome::Other << QStringList{} << QStringList{};
    // An empty string is NoReply, kept apart from Other.
    QTest::newRow("empty reply") << "" << TestList::Outcome::NoReply << QStringList{} << QStringList{};
}

// All three fields are compared, so a wrong outcome cannot pass behind matching lists.
void TestCatalogueTables::testLists()
{
    QFETCH(QString, reply);
    QFETCH(TestList::Outcome, outcome);
    QFETCH(QStringList, toTake);
    QFETCH(QStringList, taken);
    const TestList list = catalogue::readTestList(reply);
    QCOMPARE(list.outcome, outcome);
    QCOMPARE(list.toTake, toTake);
    QCOMPARE(list.taken, taken);
}

void TestCatalogueTables::notice_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("diagnosticFlag");
    QTest::addColumn<bool>("shown");
    // In these rows the notice shows only for NOTESTS with an empty diagnostic flag; flag 1 or any
    // other outcome hides it.
    QTest::newRow("no tests, full or essay") << "NOTESTS" << "" << true;
    QTest::newRow("no tests, diagnostic") << "NOTESTS" << "1" << false;
    QTest::newRow("tests listed") << "TESTS:" << "" << false;
    QTest::newRow("no reply") << "" << "" << false;
}

void TestCatalogueTables::notice()
{
    QFETCH(QString, reply);
    QFETCH(QString, diagnosticFlag);
    QFETCH(bool, shown);
    // noticeShown takes the parsed list, not the raw reply, so each row goes through readTestList
    // first.
    QCOMPARE(catalogue::noticeShown(catalogue::readTestList(reply), diagnosticFlag), shown);
}

void TestCatalogueTables::structures_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<TestStructure::Outcome>("outcome");
    QTest::addColumn<QString>("testId");
    QTest::addColumn<QString>("questionList");
    // CONTENT:id@list splits at the first @ into testId and questionList, and the list stays one
    // string, not split at its commas.
    QTest::newRow("full simulation") << "CONTENT:27@a:11,a:12,q:305,v:902" << TestStructure::Outcome::Content
                                     << "27" << "a:11,a:12,q:305,v:902";
    // Only the text between the first and second @ becomes the list; the later pieces are
    // discarded.
    QTest::newRow("text after a second @ dropped") << "CONTENT:27@q:1,q:2@extra@more"
                                                   << TestStructure::Outcome::Content << "27" << "q:1,q:2";
    // Every CONTENT: occurrence is removed from the id, not just the leading one, so 3CONTENT:1
    // becomes 31.
    QTest::newRow("every tag taken out of the id") << "CONTENT:3CONTENT:1@q:1" << TestStructure::Outcome::Content
                                                   << "31" << "q:1";
    // An @ with nothing after it is still Content, with an empty list.
    QTest::newRow("empty list after @") << "CONTENT:27@" << TestStructure::Outcome::Content << "27" << "";
    // Without any @ the outcome is NoList, though the id is still filled in.
    QTest::newRow("no @") << "CONTENT:27" << TestStructure::Outcome::NoList << "27" << "";
    // The bare tag gives NoList with both fields empty.
    QTest::newRow("only the tag") << "CONTENT:" << TestStructure::Outcome::NoList << "" << "";
    QTest::newRow("unknown test") << "EMPTY" << TestStructure::Outcome::Empty << "" << "";
    // As with NOTESTS, line endings are not trimmed, so EMPTY\r\n is Other.
    QTest::newRow("EMPTY with a line break") << "EMPTY\r\n" << TestStructure::Outcome::Other << "" << "";
    // The colon belongs to the tag: CONTENT27 is Other and fills no field.
    QTest::newRow("tag cut short") << "CONTENT27@q:1" << TestStructure::Outcome::Other << "" << "";
    QTest::newRow("empty reply") << "" << TestStructure::Outcome::NoReply << "" << "";
}

void TestCatalogueTables::structures()
{
    QFETCH(QString, reply);
    QFETCH(TestStructure::Outcome, outcome);
    QFETCH(QString, testId);
    QFETCH(QString, questionList);
    const TestStructure structure = catalogue::readTestStructure(reply);
    QCOMPARE(structure.outcome, outcome);
    QCOMPARE(structure.testId, testId);
    QCOMPARE(structure.questionList, questionList);
}

void TestCatalogueTables::doneTests_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<DoneTests::Outcome>("outcome");
    QTest::addColumn<QStringList>("items");
    // Items are separated by ~~~ and kept verbatim, spaces and parentheses included.
    QTest::newRow("three tests") << "RESULT:Full Test 1 (12/03)~~~Full Test 2~~~Diagnostic"
                                 << DoneTests::Outcome::Listed
                                 << QStringList{"Full Test 1 (12/03)", "Full Test 2", "Diagnostic"};
    // Empty pieces from leading, doubled or trailing ~~~ are skipped, so ~~~A~~~~~~B~~~ gives just
    // A and B.
    QTest::newRow("empty pieces skipped") << "RESULT:~~~A~~~~~~B~~~" << DoneTests::Outcome::Listed
                                          << QStringList{"A", "B"};
    // RESULT: alone is Listed with no items, while EMPTY has an outcome of its own.
    QTest::newRow("only the tag") << "RESULT:" << DoneTests::Outcome::Listed << QStringList{};
    QTest::newRow("none finished") << "EMPTY" << DoneTests::Outcome::Empty << QStringList{};
    // RESULT without its colon is Other.
    QTest::newRow("unknown reply") << "RESULT" << DoneTests::Outcome::Other << QStringList{};
    QTest::newRow("empty reply") << "" << DoneTests::Outcome::NoReply << QStringList{};
}

void TestCatalogueTables::doneTests()
{
    QFETCH(QString, reply);
    QFETCH(DoneTests::Outcome, outcome);
    QFETCH(QStringList, items);
    const DoneTests done = catalogue::readDoneTests(reply);
    QCOMPARE(done.outcome, outcome);
    QCOMPARE(done.items, items);
}

void TestCatalogueTables::kinds()
{
    // One row per menu index; lines is the number of CRLF-joined lines that headText must have.
    struct Expected {
        int index;
        const char *typeCode;
        const char *diagnosticFlag;
        bool essay;
        int lines;
    };
    // Index 0 is the kind with type code 3 and diagnostic flag 1, index 1 the essay kind with code
    // 4, and index 2 the kind with code 0.
    for (const Expected &expected : {Expected{0, "3", "1", false, 3}, Expected{1, "4", "", true, 2},
                                     Expected{2, "0", "", false, 3}}) {
        const std::optional<catalogue::TestKind> kind = catalogue::testKind(expected.index);
        QVERIFY(kind);
        QCOMPARE(kind->menuIndex, expected.index);
        QCOMPARE(kind->typeCode, QString::fromLatin1(expected.typeCode));
        QCOMPARE(kind->diagnosticFlag, QString::fromLatin1(expected.diagnosticFlag));
        QCOMPARE(kind->essay, expected.essay);
        // Lines are joined by a carriage return and a line feed, never a bare one.
        QCOMPARE(kind->headText.split(QStringLiteral("\r\n")).size(), expected.lines);
        QCOMPARE(kind->headText.count(QLatin1Char('\n')), expected.lines - 1);
    }
    // Indices past either end give an empty optional.
    QVERIFY(!catalogue::testKind(3));
    QVERIFY(!catalogue::testKind(-1));

    // The texts as the student reads them, typos and doubled apostrophes included.
    QVERIFY(catalogue::testKind(0)->headText.endsWith("choose it from the box below and press ''Begin''."));
    QVERIFY(catalogue::testKind(1)->headText.contains("choose ''Issue'' or ''Argument'' from the box below"));
    QVERIFY(catalogue::testKind(2)->headText.contains("potential and ignificantly boost your test score.\r\n"));

    // kindAfterTest maps a diagnostic flag back to a menu index: flag 1 gives index 0 and an empty
    // flag gives index 2.
    QCOMPARE(catalogue::kindAfterTest("1"), 0);
    QCOMPARE(catalogue::kindAfterTest(""), 2);
}

void TestCatalogueTables::requestPaths()
{
    // Arguments go in as given, even a negative user id, under the Uname and type_ keys.
    QCOMPARE(catalogue::testListPath("-7", "3"), QStringLiteral("list_tests_for_user.asp?Uname=-7&type_=3"));
    QCOMPARE(catalogue::doneTestsPath("42", "0"), QStringLiteral("get_done_test.asp?userid=42&type_=0"));
    // The test name is percent-encoded, so each space becomes %20.
    QCOMPARE(catalogue::testStructurePath("Full Test 1"),
             QStringLiteral("list_test_structure.asp?test=Full%20Test%201"));
    // A name that would cut the query apart reaches the service whole.
    QCOMPARE(catalogue::testStructurePath("A&B=C"), QStringLiteral("list_test_structure.asp?test=A%26B%3DC"));
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestCatalogueTables)

#include "tst_exam_catalogue.moc"
