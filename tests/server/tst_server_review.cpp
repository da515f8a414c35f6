// The review scripts, fed by answers stored through set_question.asp as the
// client sends them: the review records of a test and of the question bank
// byte for byte and in the order asked, the full lists and jump lists, the
// finished test's number and name, explanations, and what one student may
// not see of another's answers.

#include "support/ServiceFixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The name of the demo user that init() configures and then signs in with.
const QByteArray demoName = "demo";

} // namespace

// Each test function gets a fresh directory, database and service over the pack with tests,
// configured with a demo user. m_demo answers through takeFullOne(); m_ann either answers for
// herself or asks about m_demo's answers.
class ServerReviewTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testRecordsInTheOrderAsked();
    void questionBankForms();
    void anotherStudentsAnswersStayHidden_data();
    void anotherStudentsAnswersStayHidden();
    void malformedRequests_data();
    void malformedRequests();
    void testNumberNamingNoTest_data();
    void testNumberNamingNoTest();
    void explanations_data();
    void explanations();

private:
    // Replaces %U% in the target with that user's id, sends that user's cookie and returns only
    // the body.
    QByteArray ask(const SignedIn &user, const QByteArray &target);
    // A multiple-choice answer as the test window sends it.
    QByteArray answer(const SignedIn &user, int testId, int question, int seconds, int choice, int changeCode,
                      const QByteArray &databank = "");
    // The day the user's answers were stored, as the records carry it.
    QByteArray answeredDay(const SignedIn &user);
    // Demo takes Full One in an order of its own, essay in the middle.
    void takeFullOne();
    QString dbPath() const { return m_dir->filePath("orax.db"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    SignedIn m_demo;
    SignedIn m_ann;
};

void ServerReviewTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // This pack supplies test 5, "Full One", and test 7, "Diagnostic", which the checks below
    // name.
    QVERIFY(FixturePack::withTests().writeTo(m_dir->filePath("pack")));
    m_service = std::make_unique<ServiceUnderTest>(testStorageUrl(dbPath()), m_dir->filePath("pack"),
                                                   [](ServiceOptions &options) {
                                                       // These are the credentials the demo sign-in below
                                                       // must use.
                                                       options.demoUser = DemoUser{"demo", "demo-pw"};
                                                   });
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = m_service->client();
    const auto demo = signIn(client, demoName, "demo-pw");
    const auto ann = signIn(client, "ann", "pw-ann");
    QVERIFY(demo && ann);
    m_demo = *demo;
    m_ann = *ann;
}

void ServerReviewTest::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

QByteArray ServerReviewTest::ask(const SignedIn &user, const QByteArray &target)
{
    auto client = m_service->client();
    return get(client, QByteArray(target).replace("%U%", QByteArray::number(user.userId)), user.cookie).body;
}

// correct_answer is sent as 1 every time, yet the records show other correct choices, such as 3
// for question 101, next to the service's own verdict.
QByteArray ServerReviewTest::answer(const SignedIn &user, int testId, int question, int seconds, int choice,
                                    int changeCode, const QByteArray &databank)
{
    // The client's own verdict is sent as "N" throughout: the records must
    // carry the service's verdict.
    return ask(user, "/set_question.asp?user_=%U%&question=" + QByteArray::number(question)
                         + "&test_num=" + QByteArray::number(testId) + "&answer_time=" + QByteArray::number(seconds)
                         + "&correct_answer=1&answer_correctornot=N&answer_chosen=" + QByteArray::number(choice)
                         + "&answer_type_change=" + QByteArray::number(changeCode) + "&databank=" + databank);
}

// MIN over the answered_at strings picks the earliest of the user's answers, and its first ten
// characters give the day. The expected records use this one day for every answer.
QByteArray ServerReviewTest::answeredDay(const SignedIn &user)
{
    DatabaseReader db(dbPath());
    return db.scalar("SELECT MIN(substr(answered_at, 1, 10)) FROM answers WHERE user_id = ?", {user.userId})
        .toString()
        .toUtf8();
}

void ServerReviewTest::takeFullOne()
{
    // Asked order: 102, the essay 901, 101, 201 (neither the list's order nor the ids').
    QCOMPARE(answer(m_demo, 5, 102, 30, 1, 2), QByteArray("QUESOK"));
    // An essay holding the reply's separators, escaped as the client escapes it.
    QCOMPARE(ask(m_demo, "/set_question.asp?user_=%U%&question=901&test_num=5&answer_time=600&correct_answer="
                         "&answer_correctornot=N&answer_chosen=Why~063%20A~~~B~~~~~~C%23%23%23%23D%23%23%23%23%23%23%23E''s&answer_type_change=0"
                         "&databank="),
             QByteArray("QUESOK"));
    // 101 is answered with choice 2 and change code 4; the records give its correct choice as 3,
    // so its verdict is N.
    QCOMPARE(answer(m_demo, 5, 101, 45, 2, 4), QByteArray("QUESOK"));
    // 201 is answered with choice 2, which the records give as its correct choice, so its verdict
    // is C.
    QCOMPARE(answer(m_demo, 5, 201, 8, 2, 0), QByteArray("QUESOK"));
}

void ServerReviewTest::testRecordsInTheOrderAsked()
{
    takeFullOne();
    const QByteArray day = answeredDay(m_demo);
    // Any other length means answered_at is missing or shaped otherwise, and every expected record
    // below would fail to match.
    QCOMPARE(day.size(), 10);

    // Fields: section, test, day, position, id, bank flag, seconds, correct,
    // verdict, chosen, change code, type, subject, difficulty.
    const QByteArray records = "RESULT:quantitative~~~5~~~" + day + "~~~1~~~102~~~~~~30~~~1~~~C~~~1~~~2~~~ds~~~Arithmetic~~~3"
                             "####awa~~~5~~~" + day + "~~~2~~~901~~~~~~600~~~~~~N~~~Why? A~~ ~B~~ ~~ ~ ~C### #D### ### #E's~~~0~~~Issue"
                             "~~~Analytical Writing~~~3"
                             "####quantitative~~~5~~~" + day + "~~~3~~~101~~~~~~45~~~3~~~N~~~2~~~4~~~ps~~~Algebra~~~2"
                             "####verbal~~~5~~~" + day + "~~~4~~~201~~~~~~8~~~2~~~C~~~2~~~0~~~cr~~~Critical Reasoning~~~1";
    // Positions run 1 to 4 in the order answered, not by id, and test answers leave the bank flag
    // empty. The essay has no correct choice, verdict N and change code 0. Its text has each run
    // of separator characters broken up by spaces, so neither "~~~" nor "####" appears inside it.
    QCOMPARE(ask(m_demo, "/get_review_info.asp?testnum=5&userid=%U%"), records);
    // The client's own empty databank key names a test, as no key does.
    QCOMPARE(ask(m_demo, "/get_review_info.asp?testnum=5&userid=%U%&databank="), records);

    // One section-and-id pair per answer, in the order asked.
    QCOMPARE(ask(m_demo, "/get_full_review_info.asp"),
             QByteArray("RESULT:quantitative~~~102####awa~~~901####quantitative~~~101####verbal~~~201"));
    // The jump list pairs each id with its type in capitals.
    QCOMPARE(ask(m_demo, "/get_review_info_questions_jump.asp?testnum=5&userid=%U%"),
             QByteArray("RESULT:102~~~DS####901~~~ISSUE####101~~~PS####201~~~CR"));
    QCOMPARE(ask(m_demo, "/get_test_name.asp?test=5"), QByteArray("Full One"));
    // A finished test is named by its name and its answer day in parentheses, percent-encoded for
    // the query.
    const QByteArray finished = QUrl::toPercentEncoding(QString::fromUtf8("Full One (" + day + ")"));
    QCOMPARE(ask(m_demo, "/get_done_test_num.asp?testid=" + finished), QByteArray("RESULT:5"));

    // Nothing of the bank or of tests not taken.
    QCOMPARE(ask(m_demo, "/get_review_info.asp?testnum=6&userid=%U%"), QByteArray("EMPTY"));
    // No bank answers exist yet, so both bank forms give EMPTY.
    QCOMPARE(ask(m_demo, "/get_review_info_databank.asp?testnum=0&userid=%U%"), QByteArray("EMPTY"));
    QCOMPARE(ask(m_demo, "/get_full_databank_info.asp"), QByteArray("EMPTY"));
    // Full Two with the same day was not taken, and Full One without its day names no finished
    // test.
    QCOMPARE(ask(m_demo, "/get_done_test_num.asp?testid=Full%20Two%20(" + day + ")"), QByteArray("EMPTY"));
    QCOMPARE(ask(m_demo, "/get_done_test_num.asp?testid=Full%20One"), QByteArray("EMPTY"));
}

void ServerReviewTest::questionBankForms()
{
    // Bank, diagnostic test, bank: the full review list is the test's alone.
    QCOMPARE(answer(m_ann, 0, 104, 10, 2, 0, "1"), QByteArray("QUESOK"));
    // Test 7 is answered between the two bank answers, without a databank flag.
    QCOMPARE(answer(m_ann, 7, 101, 20, 3, 1), QByteArray("QUESOK"));
    QCOMPARE(answer(m_ann, 0, 103, 600, 1, 3, "1"), QByteArray("QUESOK"));
    const QByteArray day = answeredDay(m_ann);

    // Bank records carry test 0 and bank flag 1. They are numbered 1 and 2 over bank answers only,
    // skipping the test 7 answer in between.
    const QByteArray bank = "RESULT:quantitative~~~0~~~" + day + "~~~1~~~104~~~1~~~10~~~2~~~C~~~2~~~0~~~ps~~~Algebra~~~1"
                          "####quantitative~~~0~~~" + day + "~~~2~~~103~~~1~~~600~~~2~~~N~~~1~~~3~~~ps~~~Geometry~~~4";
    // Both record endpoints must return the same bank records.
    QCOMPARE(ask(m_ann, "/get_review_info.asp?testnum=0&userid=%U%&databank=1"), bank);
    QCOMPARE(ask(m_ann, "/get_review_info_databank.asp?testnum=0&userid=%U%"), bank);
    QCOMPARE(ask(m_ann, "/get_full_databank_info.asp"),
             QByteArray("RESULT:quantitative~~~104####quantitative~~~103"));
    // Jump2 asks with the last test handled; the bank belongs to no test.
    QCOMPARE(ask(m_ann, "/get_review_info_databank_jump.asp?testnum=7&userid=%U%"),
             QByteArray("RESULT:104~~~quantitative####103~~~quantitative"));

    // Test 7's single record is at position 1, because positions count within one test.
    QCOMPARE(ask(m_ann, "/get_review_info.asp?testnum=7&userid=%U%"),
             "RESULT:quantitative~~~7~~~" + day + "~~~1~~~101~~~~~~20~~~3~~~C~~~3~~~1~~~ps~~~Algebra~~~2");
    // The full list holds the test answers alone, so 104 and 103 are absent.
    QCOMPARE(ask(m_ann, "/get_full_review_info.asp"), QByteArray("RESULT:quantitative~~~101"));
    QCOMPARE(ask(m_ann, "/get_review_info_questions_jump.asp?testnum=7&userid=%U%"), QByteArray("RESULT:101~~~PS"));
    // The name comes back bare, without the RESULT: tag the record lists use.
    QCOMPARE(ask(m_ann, "/get_test_name.asp?test=7"), QByteArray("Diagnostic"));
}

void ServerReviewTest::anotherStudentsAnswersStayHidden_data()
{
    // Ann asks about demo's finished Full One; %U% is ann, %D% demo, %T% its finished-test text.
    QTest::addColumn<QByteArray>("target");
    // The rows follow one pattern. Asking with m_ann's own id finds nothing of demo's and is
    // EMPTY; naming demo's id is DENIED; a request without a session is DENIED.
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("records of the test") << QByteArray("/get_review_info.asp?testnum=5&userid=%U%") << true
                                         << QByteArray("EMPTY");
    QTest::newRow("records named for the other student")
        << QByteArray("/get_review_info.asp?testnum=5&userid=%D%") << true << QByteArray("DENIED");
    QTest::newRow("records without a session")
        << QByteArray("/get_review_info.asp?testnum=5&userid=%D%") << false << QByteArray("DENIED");
    QTest::newRow("bank records named for the other student")
        << QByteArray("/get_review_info_databank.asp?testnum=0&userid=%D%") << true << QByteArray("DENIED");
    QTest::newRow("question jump list") << QByteArray("/get_review_info_questions_jump.asp?testnum=5&userid=%U%")
                                        << true << QByteArray("EMPTY");
    QTest::newRow("question jump list named for the other student")
        << QByteArray("/get_review_info_questions_jump.asp?testnum=5&userid=%D%") << true << QByteArray("DENIED");
    QTest::newRow("bank jump list named for the other student")
        << QByteArray("/get_review_info_databank_jump.asp?testnum=0&userid=%D%") << true << QByteArray("DENIED");
    QTest::newRow("full list") << QByteArray("/get_full_review_info.asp") << true << QByteArray("EMPTY");
    QTest::newRow("full list without a session") << QByteArray("/get_full_review_info.asp") << false
                                                 << QByteArray("DENIED");
    QTest::newRow("full bank list without a session") << QByteArray("/get_full_databank_info.asp") << false
                                                      << QByteArray("DENIED");
    QTest::newRow("number of the finished test") << QByteArray("/get_done_test_num.asp?testid=%T%") << true
                                                 << QByteArray("EMPTY");
    QTest::newRow("number without a session") << QByteArray("/get_done_test_num.asp?testid=%T%") << false
                                              << QByteArray("DENIED");
    // m_ann has no answers in test 5, so its name is EMPTY for her.
    QTest::newRow("name of a test not owned") << QByteArray("/get_test_name.asp?test=5") << true
                                              << QByteArray("EMPTY");
    QTest::newRow("name without a session") << QByteArray("/get_test_name.asp?test=7") << false
                                            << QByteArray("DENIED");
}

void ServerReviewTest::anotherStudentsAnswersStayHidden()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, withCookie);
    QFETCH(QByteArray, reply);
    // Demo's answers exist first, and the next check confirms demo can reach them, so an EMPTY for
    // m_ann comes from ownership rather than missing data.
    takeFullOne();
    const QByteArray finished = QUrl::toPercentEncoding(QString::fromUtf8("Full One (" + answeredDay(m_demo) + ")"));
    QCOMPARE(ask(m_demo, "/get_done_test_num.asp?testid=" + finished), QByteArray("RESULT:5"));
    // The substitutions run here, after demo's finished-test text is known.
    target.replace("%U%", QByteArray::number(m_ann.userId))
        .replace("%D%", QByteArray::number(m_demo.userId))
        .replace("%T%", finished);
    auto client = m_service->client();
    QCOMPARE(get(client, target, withCookie ? m_ann.cookie : QByteArray()).body, reply);
}

void ServerReviewTest::malformedRequests_data()
{
    QTest::addColumn<QByteArray>("target"); // %U% is demo
    // The databank values used elsewhere are empty and 1; 2 is refused.
    QTest::newRow("records with an unknown databank flag")
        << QByteArray("/get_review_info.asp?testnum=0&userid=%U%&databank=2");
    QTest::newRow("records without a user") << QByteArray("/get_review_info.asp?testnum=5");
    // The key is test instead of testid, so no finished test is named.
    QTest::newRow("number without a finished test") << QByteArray("/get_done_test_num.asp?test=Full%20One");
    QTest::newRow("name of a test that is no number") << QByteArray("/get_test_name.asp?test=Full%20One");
    // get_review_help needs both the question and the databank keys, even when databank is empty.
    QTest::newRow("explanation without a question") << QByteArray("/get_review_help.asp?databank=");
    QTest::newRow("explanation without the databank key") << QByteArray("/get_review_help.asp?question=101");
    QTest::newRow("explanation with an unknown databank flag")
        << QByteArray("/get_review_help.asp?question=101&databank=x");
}

void ServerReviewTest::malformedRequests()
{
    QFETCH(QByteArray, target);
    // Demo has answers, so a BAD here comes from the shape of the request, not from missing data.
    takeFullOne();
    auto client = m_service->client();
    const Reply reply =
        get(client, target.replace("%U%", QByteArray::number(m_demo.userId)), m_demo.cookie);
    QCOMPARE(reply.body, QByteArray("BAD"));
    // Every row must give exactly status 400.
    QCOMPARE(reply.status, 400);
}

// A test number that names no test is answered as a test with nothing to
// review, which the client tells as such, not as a refusal.
void ServerReviewTest::testNumberNamingNoTest_data()
{
    QTest::addColumn<QByteArray>("target"); // %U% is demo
    // A missing, empty, non-numeric or negative testnum is not refused, unlike a missing userid in
    // malformedRequests; the reply is EMPTY with status 200.
    QTest::newRow("records without a test number") << QByteArray("/get_review_info.asp?userid=%U%");
    QTest::newRow("records of an empty test number") << QByteArray("/get_review_info.asp?testnum=&userid=%U%");
    QTest::newRow("records of a test number that is no number")
        << QByteArray("/get_review_info.asp?testnum=five&userid=%U%");
    QTest::newRow("records of a negative test number") << QByteArray("/get_review_info.asp?testnum=-5&userid=%U%");
    QTest::newRow("jump list without a test number")
        << QByteArray("/get_review_info_questions_jump.asp?userid=%U%");
    QTest::newRow("bank jump list without a test number")
        << QByteArray("/get_review_info_databank_jump.asp?userid=%U%");
}

void ServerReviewTest::testNumberNamingNoTest()
{
    QFETCH(QByteArray, target);
    // Demo's answers exist, so the EMPTY here comes from the test number alone.
    takeFullOne();
    auto client = m_service->client();
    const Reply reply = get(client, target.replace("%U%", QByteArray::number(m_demo.userId)), m_demo.cookie);
    QCOMPARE(reply.body, QByteArray("EMPTY"));
    QCOMPARE(reply.status, 200);
}

void ServerReviewTest::explanations_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<QByteArray>("reply");
    // A test question is asked with an empty databank value and a bank question with 1; the reply
    // is the explanation after "RESULT:".
    QTest::newRow("a test's question") << QByteArray("/get_review_help.asp?question=101&databank=") << true
                                       << QByteArray("RESULT:4 - 1.");
    QTest::newRow("a bank question") << QByteArray("/get_review_help.asp?question=104&databank=1") << true
                                     << QByteArray("RESULT:Count.");
    // An essay topic has no explanation: the tag alone still ends the client's retries.
    QTest::newRow("an essay topic") << QByteArray("/get_review_help.asp?question=901&databank=") << true
                                    << QByteArray("RESULT:");
    // An unknown question gives EMPTY, not a bare "RESULT:".
    QTest::newRow("an unknown question") << QByteArray("/get_review_help.asp?question=999&databank=") << true
                                         << QByteArray("EMPTY");
    // Without a session this script answers USERBAD, not the DENIED the review lists use.
    QTest::newRow("signed out") << QByteArray("/get_review_help.asp?question=101&databank=") << false
                                << QByteArray("USERBAD");
}

void ServerReviewTest::explanations()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, withCookie);
    QFETCH(QByteArray, reply);
    auto client = m_service->client();
    // Only m_ann's cookie or none is sent; these checks need no stored answers, so takeFullOne()
    // is not called.
    QCOMPARE(get(client, target, withCookie ? m_ann.cookie : QByteArray()).body, reply);
}

QTEST_GUILESS_MAIN(ServerReviewTest)
#include "tst_server_review.moc"
