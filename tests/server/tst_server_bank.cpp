// The question-bank scripts: get_question_status.asp (the allowance an
// account owns and has used, for the demo account, new accounts and accounts
// older than allowances), the subject counts of get_question_types_total.asp
// and get_question_types_done.asp, and get_question_type.asp.

#include "support/ServiceFixture.h"

#include "storage/accounts_store.h"
#include "storage/allowances_store.h"
#include "storage/storage.h"

#include <QTemporaryDir>
#include <QTest>

// Each test function gets a fresh pack with extra bank questions, a new database and the service
// running on it.
class ServerBankTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void allowancesOfDemoAndNewAccounts();
    void usedQuestionsAreCounted();
    void refusedStatusRequests_data();
    void refusedStatusRequests();
    void accountWithoutAllowanceIsEmpty();
    void accountsOlderThanAllowancesGetTheDefault();
    void subjectTotals_data();
    void subjectTotals();
    void bankAnswersAreDoneAndUsed();
    void refusedSubjectRequests_data();
    void refusedSubjectRequests();
    void subjectPermission_data();
    void subjectPermission();

private:
    // Kept apart from init so a test can stop the service and start it again on the same database.
    void startService();
    // Asks for the user's own status with their cookie and returns only the body,
    // "LEFT:owned~~~used" or "EMPTY".
    QByteArray status(const SignedIn &user);
    // Replaces %ME% in the target with the user's id, so one target string serves either account.
    QByteArray askAs(const SignedIn &user, const QByteArray &target);
    QString dbPath() const { return m_dir->filePath("orax.db"); }
    QString storageUrl() const { return testStorageUrl(dbPath()); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    SignedIn m_demo;
    SignedIn m_ann;
};

void ServerBankTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The test pack's questions plus free samples and a subject whose name only
    // looks free (the prefix is case-sensitive).
    FixturePack pack = FixturePack::withTests();
    // FREE Sample has questions at levels 1 and 5 but none at 3, and the only level-3 question
    // added is Freestyle. The subject totals rows depend on this.
    pack.files.insert(QStringLiteral("questions/bank.json"), R"([
 {"number": 301, "section": "q", "type": "ps", "subject": "FREE Sample", "level": 1,
  "text": "What is 3 + 3?", "choices": ["5", "6"], "correct": 2, "explanation": "Count."},
 {"number": 302, "section": "q", "type": "ps", "subject": "FREE Sample", "level": 5,
  "text": "What is 3 + 4?", "choices": ["7", "8"], "correct": 1, "explanation": "Count."},
 {"number": 303, "section": "q", "type": "ps", "subject": "Freestyle", "level": 3,
  "text": "What is 3 + 5?", "choices": ["8", "9"], "correct": 1, "explanation": "Count."}
])");
    QVERIFY(pack.writeTo(m_dir->filePath("pack")));
    startService();
}

void ServerBankTest::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

void ServerBankTest::startService()
{
    m_service = std::make_unique<ServiceUnderTest>(storageUrl(), m_dir->filePath("pack"), [](ServiceOptions &options) {
        options.demoUser = DemoUser{"demo", "demo-pw"};
    });
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = m_service->client();
    const auto demo = signIn(client, "demo", "demo-pw");
    const auto ann = signIn(client, "ann", "pw-ann");
    QVERIFY(demo && ann);
    m_demo = *demo;
    m_ann = *ann;
}

QByteArray ServerBankTest::status(const SignedIn &user)
{
    auto client = m_service->client();
    return get(client, "/get_question_status.asp?num=" + QByteArray::number(user.userId), user.cookie).body;
}

QByteArray ServerBankTest::askAs(const SignedIn &user, const QByteArray &target)
{
    auto client = m_service->client();
    QByteArray query = target;
    query.replace("%ME%", QByteArray::number(user.userId));
    return get(client, query, user.cookie).body;
}

void ServerBankTest::allowancesOfDemoAndNewAccounts()
{
    // The demo account gets 711 questions and a new account 100, with none used.
    QCOMPARE(status(m_demo), QByteArray("LEFT:711~~~0"));
    QCOMPARE(status(m_ann), QByteArray("LEFT:100~~~0"));
}

void ServerBankTest::usedQuestionsAreCounted()
{
    // Writes go through the service's own storage while it runs, not through the HTTP scripts.
    AllowancesStore allowances = m_service->service().storage().allowances();
    QVERIFY(allowances.addUsed(m_demo.userId, 3).ok());
    // 3 + 720 gives the 723 used below.
    QVERIFY(allowances.addUsed(m_demo.userId, 720).ok());
    QCOMPARE(status(m_demo), QByteArray("LEFT:711~~~723")); // more used than owned is reported as it is
    QCOMPARE(status(m_ann), QByteArray("LEFT:100~~~0"));
    // maxUserId is no account, so adding to it fails with NotFound instead of creating a row.
    QCOMPARE(allowances.addUsed(AccountsStore::maxUserId, 1).error(), ServiceError::NotFound);

    // A restart sets the demo account's allowance again but keeps what was used.
    m_service.reset();
    startService();
    QCOMPARE(status(m_demo), QByteArray("LEFT:711~~~723"));
}

void ServerBankTest::refusedStatusRequests_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("another account") << QByteArray("?num=%DEMO%") << true << QByteArray("DENIED");
    QTest::newRow("no cookie") << QByteArray("?num=%ANN%") << false << QByteArray("DENIED");
    QTest::newRow("no num") << QByteArray("?user=%ANN%") << true << QByteArray("BAD");
}

void ServerBankTest::refusedStatusRequests()
{
    QFETCH(QByteArray, query);
    QFETCH(bool, withCookie);
    QFETCH(QByteArray, reply);
    // The ids are known only after sign-in, so the placeholders are filled here.
    query.replace("%DEMO%", QByteArray::number(m_demo.userId)).replace("%ANN%", QByteArray::number(m_ann.userId));
    auto client = m_service->client();
    const Reply answer = get(client, "/get_question_status.asp" + query, withCookie ? m_ann.cookie : QByteArray());
    QCOMPARE(answer.body, reply);
    QVERIFY(answer.status >= 400);
}

void ServerBankTest::accountWithoutAllowanceIsEmpty()
{
    DatabaseReader db(dbPath());
    // With ann's allowance row deleted, the service answers "EMPTY" instead of making up a
    // default.
    QVERIFY(db.exec("DELETE FROM allowances WHERE user_id = ?", {m_ann.userId}));
    QCOMPARE(status(m_ann), QByteArray("EMPTY"));
}

void ServerBankTest::accountsOlderThanAllowancesGetTheDefault()
{
    // Turn the database back into one from before allowances, with ann's account in it.
    m_service.reset();
    {
        DatabaseReader db(dbPath());
        // Each statement must succeed, and a failure names the statement. Removing the
        // schema_version rows from 2 up leaves the database marked at an earlier version for the
        // restart.
        for (const char *sql : {"DROP TABLE my_cards", "DROP TABLE cards",
                                "DROP TABLE answers", "DROP TABLE owned_tests", "DROP TABLE tests",
                                "DROP TABLE questions", "DROP TABLE passages",
                                "DROP TABLE feedback", "DROP TABLE outbox", "DROP TABLE allowances",
                                "DROP INDEX users_by_name_key", "ALTER TABLE users DROP COLUMN name_key",
                                "DROP INDEX sessions_by_use", "DROP INDEX sessions_by_start",
                                "ALTER TABLE sessions DROP COLUMN used_at",
                                "DELETE FROM schema_version WHERE version >= 2"})
            QVERIFY2(db.exec(sql), sql);
    }
    startService();
    // After the restart, ann's older account gets the default 100, and the demo account still gets
    // 711.
    QCOMPARE(status(m_ann), QByteArray("LEFT:100~~~0"));
    QCOMPARE(status(m_demo), QByteArray("LEFT:711~~~0"));
}

void ServerBankTest::subjectTotals_data()
{
    QTest::addColumn<QByteArray>("levelAndFree");
    QTest::addColumn<QByteArray>("reply");
    // Essays (Analytical Writing) are never in the bank; subjects sort by name.
    QTest::newRow("all levels") << QByteArray("type_=4&free=0")
                                << QByteArray("RESULT:Algebra - 2~~~Arithmetic - 1~~~Critical Reasoning - 1"
                                              "~~~FREE Sample - 2~~~Freestyle - 1~~~Geometry - 1");
    // Only question 301, at level 1, of the free samples is easy.
    QTest::newRow("easy is levels 1 and 2")
        << QByteArray("type_=1&free=0") << QByteArray("RESULT:Algebra - 2~~~Critical Reasoning - 1~~~FREE Sample - 1");
    QTest::newRow("medium is level 3") << QByteArray("type_=2&free=0")
                                       << QByteArray("RESULT:Arithmetic - 1~~~Freestyle - 1");
    QTest::newRow("difficult is levels 4 and 5")
        << QByteArray("type_=3&free=0") << QByteArray("RESULT:FREE Sample - 1~~~Geometry - 1");
    // free=1 keeps subjects starting with "FREE"; Freestyle is left out because the match is
    // case-sensitive.
    QTest::newRow("free samples only") << QByteArray("type_=4&free=1") << QByteArray("RESULT:FREE Sample - 2");
    // Level 3 has only Freestyle, which is not free, so nothing is left.
    QTest::newRow("no free sample at the level") << QByteArray("type_=2&free=1") << QByteArray("EMPTY");
}

void ServerBankTest::subjectTotals()
{
    QFETCH(QByteArray, levelAndFree);
    QFETCH(QByteArray, reply);
    // Totals take the id as user, but done takes it as num. The refused rows show that done
    // refuses user.
    QCOMPARE(askAs(m_ann, "/get_question_types_total.asp?" + levelAndFree + "&user=%ME%"), reply);
    // Nothing is done yet, at any level.
    QCOMPARE(askAs(m_ann, "/get_question_types_done.asp?" + levelAndFree + "&num=%ME%"), QByteArray("EMPTY"));
}

void ServerBankTest::bankAnswersAreDoneAndUsed()
{
    // ann answers 104 (Algebra, level 1) and 301 (FREE Sample) in a bank run,
    // and 101 (Algebra, level 2) in a test she owns.
    QVERIFY(askAs(m_ann, "/set_question.asp?user_=%ME%&question=104&test_num=0&answer_time=12&correct_answer=2"
                         "&answer_correctornot=C&answer_chosen=2&answer_type_change=0&databank=1")
            == "QUESOK");
    QVERIFY(askAs(m_ann, "/set_question.asp?user_=%ME%&question=301&test_num=0&answer_time=5&correct_answer=2"
                         "&answer_correctornot=N&answer_chosen=1&answer_type_change=0&databank=1")
            == "QUESOK");
    // Test 7 with an empty databank is an ordinary test answer, yet it still counts as done below.
    QVERIFY(askAs(m_ann, "/set_question.asp?user_=%ME%&question=101&test_num=7&answer_time=30&correct_answer=3"
                         "&answer_correctornot=C&answer_chosen=3&answer_type_change=0&databank=")
            == "QUESOK");

    // Stored like any answer, marked as the bank's.
    DatabaseReader db(dbPath());
    // test_id comes back as the text "0".
    QCOMPARE(db.row("SELECT test_id, databank, verdict FROM answers WHERE user_id = ? AND question_id = 104",
                    {m_ann.userId}),
             QVariantList({"0", "1", "C"}));

    // Only the bank answers outside the free samples use the allowance; every
    // answered question is done, since the bank does not offer it again.
    QCOMPARE(status(m_ann), QByteArray("LEFT:100~~~1"));
    // Algebra - 2 is 104 and 101; FREE Sample - 1 is 301.
    QCOMPARE(askAs(m_ann, "/get_question_types_done.asp?type_=4&free=0&num=%ME%"),
             QByteArray("RESULT:Algebra - 2~~~FREE Sample - 1"));
    // Easy and free: only 301, at level 1.
    QCOMPARE(askAs(m_ann, "/get_question_types_done.asp?type_=1&free=1&num=%ME%"),
             QByteArray("RESULT:FREE Sample - 1"));
    QCOMPARE(askAs(m_ann, "/get_question_types_done.asp?type_=3&free=0&num=%ME%"), QByteArray("EMPTY"));
    // Answers are counted per account, and the demo account has answered nothing.
    QCOMPARE(askAs(m_demo, "/get_question_types_done.asp?type_=4&free=0&num=%ME%"), QByteArray("EMPTY"));
}

void ServerBankTest::refusedSubjectRequests_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("totals of another account")
        << QByteArray("/get_question_types_total.asp?type_=4&free=0&user=%DEMO%") << true << QByteArray("DENIED");
    QTest::newRow("done of another account")
        << QByteArray("/get_question_types_done.asp?type_=4&free=0&num=%DEMO%") << true << QByteArray("DENIED");
    QTest::newRow("totals signed out") << QByteArray("/get_question_types_total.asp?type_=4&free=0&user=%ANN%")
                                       << false << QByteArray("DENIED");
    QTest::newRow("done keyed by user") << QByteArray("/get_question_types_done.asp?type_=4&free=0&user=%ANN%")
                                        << true << QByteArray("BAD");
    // type_ is accepted only from 1 to 4.
    QTest::newRow("level 5") << QByteArray("/get_question_types_total.asp?type_=5&free=0&user=%ANN%") << true
                             << QByteArray("BAD");
    QTest::newRow("free 2") << QByteArray("/get_question_types_done.asp?type_=4&free=2&num=%ANN%") << true
                            << QByteArray("BAD");
    QTest::newRow("no free flag") << QByteArray("/get_question_types_total.asp?type_=4&user=%ANN%") << true
                                  << QByteArray("BAD");
    QTest::newRow("no subject") << QByteArray("/get_question_type.asp?type_=") << true << QByteArray("BAD");
}

void ServerBankTest::refusedSubjectRequests()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, withCookie);
    QFETCH(QByteArray, reply);
    target.replace("%DEMO%", QByteArray::number(m_demo.userId)).replace("%ANN%", QByteArray::number(m_ann.userId));
    auto client = m_service->client();
    const Reply answer = get(client, target, withCookie ? m_ann.cookie : QByteArray());
    QCOMPARE(answer.body, reply);
    QVERIFY(answer.status >= 400);
}

void ServerBankTest::subjectPermission_data()
{
    QTest::addColumn<QByteArray>("subject");
    QTest::addColumn<QByteArray>("reply");
    // The space in the subject is percent-encoded in the target, and the reply gives the subject
    // name decoded.
    QTest::newRow("a bank subject") << QByteArray("Critical%20Reasoning") << QByteArray("RESULT:Critical Reasoning");
    QTest::newRow("a free sample") << QByteArray("FREE%20Sample") << QByteArray("RESULT:FREE Sample");
    // Analytical Writing exists only as essays, so it is not a bank subject.
    QTest::newRow("essays only") << QByteArray("Analytical%20Writing") << QByteArray("EMPTY");
    // Subject names must match in case, so "algebra" finds nothing.
    QTest::newRow("case matters") << QByteArray("algebra") << QByteArray("EMPTY");
    QTest::newRow("unknown") << QByteArray("Astronomy") << QByteArray("EMPTY");
}

void ServerBankTest::subjectPermission()
{
    QFETCH(QByteArray, subject);
    QFETCH(QByteArray, reply);
    QCOMPARE(askAs(m_ann, "/get_question_type.asp?type_=" + subject), reply);
}

QTEST_GUILESS_MAIN(ServerBankTest)
#include "tst_server_bank.moc"
