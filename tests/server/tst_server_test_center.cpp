// The test center's scripts: list_tests_for_user.asp by kind for the demo
// account (owns every test) and a new account (owns the diagnostic tests and
// essay practices), list_test_structure.asp for owned, not owned and unknown
// tests, get_done_test.asp, and the answer that marks a test taken.

#include "support/ServiceFixture.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Made the demo account by the DemoUser option in startService, with the password "demo-pw".
const QByteArray demoName = "demo";
// Signed in with "pw-ann" in startService. The rows treat it as an account that owns only the
// diagnostic tests and essay practices.
const QByteArray newName = "ann";

} // namespace

// init and cleanup run around each test function, so each function gets a fresh folder, pack,
// database and service. Within one function, the state built by earlier steps carries on.
class ServerTestCenterTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testListsByKindAndOwner_data();
    void testListsByKindAndOwner();
    void structureOnlyOfOwnedTests_data();
    void structureOnlyOfOwnedTests();
    void firstAnswerMarksTheTestTaken();
    void finishedTestsByKind();
    void newTestsOfAPackReachTheirOwners();
    void userChecks_data();
    void userChecks();
    void namesTheRepliesCannotCarryAreRefused_data();
    void namesTheRepliesCannotCarryAreRefused();

private:
    // Starts the service with the demo user set, then signs both accounts in and stores their ids
    // and cookies. It is called again after a restart on the same database, which refreshes m_demo
    // and m_ann.
    void startService(const QString &packDir);
    // Any name other than demoName selects ann.
    const SignedIn &account(const QByteArray &name) const { return name == demoName ? m_demo : m_ann; }
    // Puts the user's id in place of each "%U%", sends the user's session cookie and returns only
    // the body; the status is not checked.
    QByteArray ask(const SignedIn &user, const QByteArray &target);
    // A multiple-choice answer as the test window sends it.
    QByteArray answer(const SignedIn &user, int testId, int question, int choice);
    // The finished-test text the service lists for a taken test: its name and
    // the day it was taken, checked against the stored time.
    QByteArray finishedText(const SignedIn &user, int testId, const QByteArray &name);
    // Stays the same across restarts within one test function, so accounts and taken tests live on
    // when the service is rebuilt.
    QString dbPath() const { return m_dir->filePath("orax.db"); }

    // Held by pointer so that init can make a fresh folder for each test function and cleanup can
    // remove it after the service is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    SignedIn m_demo;
    SignedIn m_ann;
};

void ServerTestCenterTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(FixturePack::withTests().writeTo(m_dir->filePath("pack")));
    startService(m_dir->filePath("pack"));
}

void ServerTestCenterTest::cleanup()
{
    // The service is dropped before the folder that holds its database.
    m_service.reset();
    m_dir.reset();
}

void ServerTestCenterTest::startService(const QString &packDir)
{
    // Only the demo user option is changed; everything else stays at the fixture's defaults.
    m_service = std::make_unique<ServiceUnderTest>(testStorageUrl(dbPath()), packDir,
                                                   [](ServiceOptions &options) {
                                                       options.demoUser = DemoUser{"demo", "demo-pw"};
                                                   });
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = m_service->client();
    const auto demo = signIn(client, demoName, "demo-pw");
    const auto ann = signIn(client, newName, "pw-ann");
    // Both sign-ins must succeed before the accounts are stored, or the test stops here.
    QVERIFY(demo && ann);
    m_demo = *demo;
    m_ann = *ann;
}

QByteArray ServerTestCenterTest::ask(const SignedIn &user, const QByteArray &target)
{
    auto client = m_service->client();
    // The target is copied first because replace changes the array in place and the parameter is
    // const.
    return get(client, QByteArray(target).replace("%U%", QByteArray::number(user.userId)), user.cookie).body;
}

QByteArray ServerTestCenterTest::answer(const SignedIn &user, int testId, int question, int choice)
{
    // Time, correct answer and the N mark are fixed. An empty databank marks an answer given
    // inside a test, not in the question bank.
    return ask(user, "/set_question.asp?user_=%U%&question=" + QByteArray::number(question) + "&test_num="
                         + QByteArray::number(testId) + "&answer_time=12&correct_answer=1&answer_correctornot=N"
                         + "&answer_chosen=" + QByteArray::number(choice) + "&answer_type_change=4&databank=");
}

QByteArray ServerTestCenterTest::finishedText(const SignedIn &user, int testId, const QByteArray &name)
{
    // Reads taken_at straight from the database instead of from a reply, so the expected text does
    // not depend on the service's own formatting.
    DatabaseReader db(dbPath());
    const QString takenAt =
        db.scalar("SELECT taken_at FROM owned_tests WHERE user_id = ? AND test_id = ?", {user.userId, testId})
            .toString();
    const QDateTime taken = QDateTime::fromString(takenAt, Qt::ISODate);
    // A time that does not parse, or lies more than 60 seconds from now, gives a text that matches
    // no reply, so the comparison fails and shows the stored value.
    if (!taken.isValid() || qAbs(taken.secsTo(QDateTime::currentDateTimeUtc())) > 60)
        return "taken at an unexpected time: " + takenAt.toUtf8();
    // The day is taken in UTC, giving a text of the form "Diagnostic (<day>)".
    return name + " (" + taken.toUTC().toString("yyyy-MM-dd").toUtf8() + ")";
}

void ServerTestCenterTest::testListsByKindAndOwner_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("reply");
    // A reply lists "name;flag" pairs in order, with flag 0 for a test not yet taken, or is
    // NOTESTS when nothing matches. Kind 7 and the statistics kind 10 list nothing here.
    QTest::newRow("demo, full simulations") << demoName << QByteArray("0") << QByteArray("TESTS:Full One;0;Full Two;0");
    QTest::newRow("demo, diagnostic") << demoName << QByteArray("3") << QByteArray("TESTS:Diagnostic;0");
    QTest::newRow("demo, essay practice") << demoName << QByteArray("4") << QByteArray("TESTS:Issue;0;Argument;0");
    // The new account owns no full simulations, while its diagnostic and essay lists are the same
    // as the demo account's.
    QTest::newRow("new account, full simulations") << newName << QByteArray("0") << QByteArray("NOTESTS");
    QTest::newRow("new account, diagnostic") << newName << QByteArray("3") << QByteArray("TESTS:Diagnostic;0");
    QTest::newRow("new account, essay practice")
        << newName << QByteArray("4") << QByteArray("TESTS:Issue;0;Argument;0");
    QTest::newRow("a kind that does not exist") << demoName << QByteArray("7") << QByteArray("NOTESTS");
    QTest::newRow("the statistics kind") << demoName << QByteArray("10") << QByteArray("NOTESTS");
}

void ServerTestCenterTest::testListsByKindAndOwner()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, reply);
    QCOMPARE(ask(account(user), "/list_tests_for_user.asp?Uname=%U%&type_=" + kind), reply);
}

void ServerTestCenterTest::structureOnlyOfOwnedTests_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("test");
    QTest::addColumn<QByteArray>("reply");
    // The structure reply is CONTENT:<test id>@ followed by "kind:question" entries. It is EMPTY
    // for a test the account does not own, an unknown name, a name in another case, a
    // finished-test text before the test is taken, and an empty name.
    QTest::newRow("full simulation: essays, quantitative, verbal")
        << demoName << QByteArray("Full%20One") << QByteArray("CONTENT:5@a:901,q:101,q:102,v:201");
    QTest::newRow("diagnostic") << newName << QByteArray("Diagnostic") << QByteArray("CONTENT:7@q:101,v:201");
    QTest::newRow("essay practice") << newName << QByteArray("Argument") << QByteArray("CONTENT:9@a:902");
    QTest::newRow("a test the account does not own") << newName << QByteArray("Full%20One") << QByteArray("EMPTY");
    QTest::newRow("unknown name") << demoName << QByteArray("Full%20Three") << QByteArray("EMPTY");
    QTest::newRow("names are exact") << demoName << QByteArray("full%20one") << QByteArray("EMPTY");
    QTest::newRow("a finished-test text before the test is taken")
        << demoName << QByteArray("Full%20One%20(2020-01-01)") << QByteArray("EMPTY");
    QTest::newRow("empty name") << demoName << QByteArray("") << QByteArray("EMPTY");
}

void ServerTestCenterTest::structureOnlyOfOwnedTests()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, test);
    QFETCH(QByteArray, reply);
    // Test names travel percent-encoded in the query, as "Full%20One" shows.
    QCOMPARE(ask(account(user), "/list_test_structure.asp?test=" + test), reply);
}

void ServerTestCenterTest::firstAnswerMarksTheTestTaken()
{
    // Before any answer, the account has no finished diagnostic test.
    QCOMPARE(ask(m_ann, "/get_done_test.asp?userid=%U%&type_=3"), QByteArray("EMPTY"));
    // Answering question 101 of test 7 is what marks the diagnostic test taken.
    QCOMPARE(answer(m_ann, 7, 101, 3), QByteArray("QUESOK"));
    // The flag after the name becomes 1 once the test is taken.
    QCOMPARE(ask(m_ann, "/list_tests_for_user.asp?Uname=%U%&type_=3"), QByteArray("TESTS:Diagnostic;1"));
    const QByteArray done = finishedText(m_ann, 7, "Diagnostic");
    // A finished test is reported as "RESULT:" followed by the text that finishedText builds from
    // the stored time.
    QCOMPARE(ask(m_ann, "/get_done_test.asp?userid=%U%&type_=3"), "RESULT:" + done);

    // The second answer keeps the day it was taken; the other account's tests are untouched.
    QCOMPARE(answer(m_ann, 7, 201, 2), QByteArray("QUESOK"));
    QCOMPARE(finishedText(m_ann, 7, "Diagnostic"), done);
    // The demo account owns the same test id, but ann's answer does not mark it.
    QCOMPARE(ask(m_demo, "/list_tests_for_user.asp?Uname=%U%&type_=3"), QByteArray("TESTS:Diagnostic;0"));
    QCOMPARE(ask(m_demo, "/get_done_test.asp?userid=%U%&type_=3"), QByteArray("EMPTY"));

    // The statistics center names the test by its finished-test text.
    QCOMPARE(ask(m_ann, "/list_test_structure.asp?test=" + QUrl::toPercentEncoding(QString::fromUtf8(done))),
             QByteArray("CONTENT:7@q:101,v:201"));
    // Still to take: a question bank answer marks nothing.
    QCOMPARE(ask(m_ann, "/set_question.asp?user_=%U%&question=104&test_num=0&answer_time=3&correct_answer=2"
                        "&answer_correctornot=C&answer_chosen=2&answer_type_change=0&databank=1"),
             QByteArray("QUESOK"));
    // The question bank answer changes nothing: the essay list still shows both tests untaken.
    QCOMPARE(ask(m_ann, "/list_tests_for_user.asp?Uname=%U%&type_=4"), QByteArray("TESTS:Issue;0;Argument;0"));
}

void ServerTestCenterTest::finishedTestsByKind()
{
    // The demo account answers tests 5, 7 and 9, one of each kind, so each kind has exactly one
    // finished test.
    QCOMPARE(answer(m_demo, 5, 101, 1), QByteArray("QUESOK"));
    QCOMPARE(answer(m_demo, 7, 201, 2), QByteArray("QUESOK"));
    // The essay practice's own form of the request.
    QCOMPARE(ask(m_demo, "/set_question.asp?user_=%U%&question=902&test_num=9&answer_time=&answer_chosen=Some%20text"),
             QByteArray("QUESOK"));
    const QByteArray full = finishedText(m_demo, 5, "Full One");
    const QByteArray diagnostic = finishedText(m_demo, 7, "Diagnostic");
    const QByteArray essay = finishedText(m_demo, 9, "Argument");

    QCOMPARE(ask(m_demo, "/get_done_test.asp?userid=%U%&type_=0"), "RESULT:" + full);
    QCOMPARE(ask(m_demo, "/get_done_test.asp?userid=%U%&type_=3"), "RESULT:" + diagnostic);
    QCOMPARE(ask(m_demo, "/get_done_test.asp?userid=%U%&type_=4"), "RESULT:" + essay);
    // The statistics center lists the scored kinds; taken in the same second,
    // so only the set is certain.
    const QByteArray scored = ask(m_demo, "/get_done_test.asp?userid=%U%&type_=10");
    QVERIFY2(scored.startsWith("RESULT:"), scored.constData());
    // The text after "RESULT:" is split on "~~~" and sorted, so the comparison does not depend on
    // the order. The essay practice is not in the statistics list.
    QStringList texts = QString::fromUtf8(scored.mid(int(qstrlen("RESULT:")))).split(QStringLiteral("~~~"));
    texts.sort();
    QCOMPARE(texts, (QStringList{QString::fromUtf8(diagnostic), QString::fromUtf8(full)}));
    // Only the full simulation that got an answer shows as taken.
    QCOMPARE(ask(m_demo, "/list_tests_for_user.asp?Uname=%U%&type_=0"), QByteArray("TESTS:Full One;1;Full Two;0"));
}

void ServerTestCenterTest::newTestsOfAPackReachTheirOwners()
{
    QCOMPARE(answer(m_ann, 7, 101, 3), QByteArray("QUESOK"));
    // The service is dropped before it is restarted on the same database with a bigger pack.
    m_service.reset();
    FixturePack bigger = FixturePack::withTests();
    QByteArray tests = bigger.files.value("tests/tests.json");
    // Relies on tests.json closing its array with a newline and "]". If that text is missing,
    // replace changes nothing and the new tests never appear, so the checks below fail.
    tests.replace("\n]", R"(,
 {"id": 10, "name": "Diagnostic Two", "kind": "diagnostic", "quantitative": [104]},
 {"id": 11, "name": "Full Three", "kind": "simulation", "quantitative": [104]}
])");
    bigger.files.insert("tests/tests.json", tests);
    QTemporaryDir pack;
    QVERIFY(bigger.writeTo(pack.path()));
    // startService signs both accounts in again, so m_demo and m_ann carry fresh cookies.
    startService(pack.path());

    // Every account gets the new diagnostic test and keeps what it has taken;
    // only the demo account gets the new full simulation.
    QCOMPARE(ask(m_ann, "/list_tests_for_user.asp?Uname=%U%&type_=3"),
             QByteArray("TESTS:Diagnostic;1;Diagnostic Two;0"));
    // ann still owns no full simulation, even though "Full Three" was added.
    QCOMPARE(ask(m_ann, "/list_tests_for_user.asp?Uname=%U%&type_=0"), QByteArray("NOTESTS"));
    QCOMPARE(ask(m_demo, "/list_tests_for_user.asp?Uname=%U%&type_=0"),
             QByteArray("TESTS:Full One;0;Full Two;0;Full Three;0"));
}

void ServerTestCenterTest::userChecks_data()
{
    // DENIED is for another account's id or a missing session; BAD is for a wrong or missing
    // parameter name.
    QTest::addColumn<QByteArray>("target"); // %U% is ann, %D% the demo account
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("tests of another account") << QByteArray("/list_tests_for_user.asp?Uname=%D%&type_=0") << true
                                              << QByteArray("DENIED");
    QTest::newRow("tests without a session") << QByteArray("/list_tests_for_user.asp?Uname=%U%&type_=0") << false
                                             << QByteArray("DENIED");
    QTest::newRow("tests named by UserId") << QByteArray("/list_tests_for_user.asp?UserId=%U%&type_=0") << true
                                           << QByteArray("BAD");
    QTest::newRow("tests without a kind") << QByteArray("/list_tests_for_user.asp?Uname=%U%") << true
                                          << QByteArray("BAD");
    QTest::newRow("structure without a session") << QByteArray("/list_test_structure.asp?test=Diagnostic") << false
                                                 << QByteArray("DENIED");
    QTest::newRow("structure without a test") << QByteArray("/list_test_structure.asp?name=Diagnostic") << true
                                              << QByteArray("BAD");
    QTest::newRow("finished tests of another account") << QByteArray("/get_done_test.asp?userid=%D%&type_=0") << true
                                                       << QByteArray("DENIED");
    QTest::newRow("finished tests without a session") << QByteArray("/get_done_test.asp?userid=%U%&type_=0") << false
                                                      << QByteArray("DENIED");
    QTest::newRow("finished tests without a kind") << QByteArray("/get_done_test.asp?userid=%U%") << true
                                                   << QByteArray("BAD");
}

void ServerTestCenterTest::userChecks()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, withCookie);
    QFETCH(QByteArray, reply);
    // Both placeholders are replaced here, because ask knows only %U%.
    target.replace("%U%", QByteArray::number(m_ann.userId)).replace("%D%", QByteArray::number(m_demo.userId));
    auto client = m_service->client();
    // An empty cookie stands for a request without a session.
    const Reply answer = get(client, target, withCookie ? m_ann.cookie : QByteArray());
    QCOMPARE(answer.body, reply);
    // Besides the exact body, every refusal must carry an error status.
    QVERIFY(answer.status >= 400);
}

void ServerTestCenterTest::namesTheRepliesCannotCarryAreRefused_data()
{
    QTest::addColumn<QByteArray>("name");
    // Names holding the test list's ";" or the finished-test list's "~~~" would break the replies'
    // formats, so the pack has to be refused.
    QTest::newRow("the test list's separator") << QByteArray("Issue;2");
    QTest::newRow("the finished-test list's separator") << QByteArray("Issue~~~2");
}

void ServerTestCenterTest::namesTheRepliesCannotCarryAreRefused()
{
    QFETCH(QByteArray, name);
    // m_service is dropped so that a second service can start on the same database; cleanup's
    // reset then has nothing left to drop.
    m_service.reset();
    FixturePack bad = FixturePack::withTests();
    // Swaps every quoted "Issue" in tests.json for the bad name.
    bad.files.insert("tests/tests.json", bad.files.value("tests/tests.json").replace(R"("Issue")", '"' + name + '"'));
    QTemporaryDir pack;
    QVERIFY(bad.writeTo(pack.path()));
    ServiceUnderTest service(testStorageUrl(dbPath()), pack.path());
    const std::optional<QString> error = service.start();
    // start must fail, and its message must name the file and the "name" field.
    QVERIFY(error);
    QVERIFY2(error->contains("tests.json") && error->contains("\"name\""), qPrintable(*error));
    DatabaseReader db(dbPath());
    // Test 8 is still stored as "Issue", so a refused pack leaves the stored tests as the first
    // start wrote them.
    QCOMPARE(db.scalar("SELECT test_name FROM tests WHERE test_id = 8").toString(), QStringLiteral("Issue"));
}

QTEST_GUILESS_MAIN(ServerTestCenterTest)
#include "tst_server_test_center.moc"
