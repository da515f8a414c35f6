// get_question_status.asp: the question-bank allowance an account owns and
// has used, for the demo account, new accounts and accounts older than
// allowances.

#include "support/ServiceFixture.h"

#include "storage/accounts_store.h"
#include "storage/allowances_store.h"
#include "storage/storage.h"

#include <QTemporaryDir>
#include <QTest>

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

private:
    void startService();
    QByteArray status(const SignedIn &user);
    QString dbPath() const { return m_dir->filePath("orax.db"); }
    QString storageUrl() const { return QStringLiteral("sqlite:") + dbPath(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    SignedIn m_demo;
    SignedIn m_ann;
};

void ServerBankTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(FixturePack::standard().writeTo(m_dir->filePath("pack")));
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

void ServerBankTest::allowancesOfDemoAndNewAccounts()
{
    QCOMPARE(status(m_demo), QByteArray("LEFT:711~~~0"));
    QCOMPARE(status(m_ann), QByteArray("LEFT:100~~~0"));
}

void ServerBankTest::usedQuestionsAreCounted()
{
    AllowancesStore allowances = m_service->service().storage().allowances();
    QVERIFY(allowances.addUsed(m_demo.userId, 3).ok());
    QVERIFY(allowances.addUsed(m_demo.userId, 720).ok());
    QCOMPARE(status(m_demo), QByteArray("LEFT:711~~~723")); // more used than owned is reported as it is
    QCOMPARE(status(m_ann), QByteArray("LEFT:100~~~0"));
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
    query.replace("%DEMO%", QByteArray::number(m_demo.userId)).replace("%ANN%", QByteArray::number(m_ann.userId));
    auto client = m_service->client();
    const Reply answer = get(client, "/get_question_status.asp" + query, withCookie ? m_ann.cookie : QByteArray());
    QCOMPARE(answer.body, reply);
    QVERIFY(answer.status >= 400);
}

void ServerBankTest::accountWithoutAllowanceIsEmpty()
{
    DatabaseReader db(dbPath());
    QVERIFY(db.exec("DELETE FROM allowances WHERE user_id = ?", {m_ann.userId}));
    QCOMPARE(status(m_ann), QByteArray("EMPTY"));
}

void ServerBankTest::accountsOlderThanAllowancesGetTheDefault()
{
    // Turn the database back into one from before allowances, with ann's account in it.
    m_service.reset();
    {
        DatabaseReader db(dbPath());
        for (const char *sql : {"DROP TABLE my_cards", "DROP TABLE cards",
                                "DROP TABLE owned_tests", "DROP TABLE answers", "DROP TABLE tests",
                                "DROP TABLE questions", "DROP TABLE passages",
                                "DROP TABLE feedback", "DROP TABLE outbox", "DROP TABLE allowances",
                                "DELETE FROM schema_version WHERE version >= 2"})
            QVERIFY2(db.exec(sql), sql);
    }
    startService();
    QCOMPARE(status(m_ann), QByteArray("LEFT:100~~~0"));
    QCOMPARE(status(m_demo), QByteArray("LEFT:711~~~0"));
}

QTEST_GUILESS_MAIN(ServerBankTest)
#include "tst_server_bank.moc"
