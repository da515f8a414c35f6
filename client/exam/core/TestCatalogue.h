#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The test center's catalogue: the three kinds of run its menu offers and
// the service's replies that list a student's tests, describe a test's
// structure and list the finished ones. Plain data and readers, no requests.
namespace catalogue {

// One kind of run: the menu element that opens its list, the type code the
// service knows it by, and what the center writes before listing it.
struct TestKind {
    int menuIndex = 0;       // element of `Info2`
    QString typeCode;        // `type_` of the list requests
    QString diagnosticFlag;  // `DiagnosticFlag` while its list is open
    bool essay = false;      // started in the essay practice window, not the test window
    QString headText;        // `Head_Txt` above its lists
};

// The kind of a menu element (0 diagnostic, 1 essay practice, 2 full
// simulation); nothing for any other element.
std::optional<TestKind> testKind(int menuIndex);

// The menu element whose list is opened again after a test window closes:
// the diagnostic list while DiagnosticFlag is set, else the full tests.
int kindAfterTest(const QString &diagnosticFlag);

// The script paths and query keys of the center's requests, in key order.
QString testListPath(const QString &userId, const QString &typeCode);
QString testStructurePath(const QString &testName);
QString doneTestsPath(const QString &userId, const QString &typeCode);

// A reply to the student's test list.
struct TestList {
    enum class Outcome {
        Listed,   // "TESTS:" (possibly without a single complete pair)
        NoTests,  // exactly "NOTESTS": the student owns no test of the kind
        NoReply,  // the empty reply
        Other,    // anything else: nothing is listed, nothing is said
    };
    Outcome outcome = Outcome::Other;
    QStringList toTake; // names whose flag is "0", in reply order
    QStringList taken;  // names with any other flag
};

// Reads "TESTS:" followed by name;flag pairs. Only complete pairs count, so a
// trailing ";" or a name without its flag adds nothing.
TestList readTestList(const QString &reply);

// Whether the "no tests" notice shows: only for "NOTESTS", and never on the
// diagnostic kind.
bool noticeShown(const TestList &list, const QString &diagnosticFlag);

// A reply to a test's structure.
struct TestStructure {
    enum class Outcome {
        Content,  // "CONTENT:" with a test id and a question list
        NoList,   // "CONTENT:" without any "@": there is no list to run
        Empty,    // exactly "EMPTY": the service has no such test
        NoReply,  // the empty reply
        Other,    // anything else: nothing starts and nothing is said
    };
    Outcome outcome = Outcome::Other;
    QString testId;       // the text before the first "@" (or the whole reply), every "CONTENT:" taken out
    QString questionList; // the text between the first "@" and the next one (or the end)
};

// Reads "CONTENT:<test id>@<question list>[@...]".
TestStructure readTestStructure(const QString &reply);

// A reply to the list of finished tests.
struct DoneTests {
    enum class Outcome { Listed, Empty, NoReply, Other };
    Outcome outcome = Outcome::Other;
    QStringList items; // the non-empty "~~~" pieces after "RESULT:", in order
};

// Reads "RESULT:" followed by finished-test texts separated by "~~~".
DoneTests readDoneTests(const QString &reply);

// The test's name in a finished test's text, "Name (2026-12-01)": the text
// before its last " (", or the whole text when it has none.
QString finishedTestName(const QString &finishedTest);

} // namespace catalogue
