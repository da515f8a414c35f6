// The storage's shared write transactions and kept statements, on the
// database the suite runs against (SQLite, or PostgreSQL when configured).

#include "support/ServiceFixture.h"
#include "storage/database.h"
#include "storage/storage_url.h"

#include <QSqlQuery>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class DatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void groupedWritesKeepOnlyWhatEachChangeKept();
    void changesForOneStudentFollowOneAnother();
    void nestedRunOfTheSameStatementReadsItsOwnRows();
    void closedScopeLeavesNoOldReadBehind();
    void writeFollowsAnUnfinishedKeptRead_data();
    void writeFollowsAnUnfinishedKeptRead();
    void transactionWhoseLocksFailDoesNotBegin();
    void connectionsTheServerEndedAreOpenedAgain();
    void placeholdersAreNumberedOutsideQuotes_data();
    void placeholdersAreNumberedOutsideQuotes();
    void statementsSentTogetherLeaveTheConnectionToQt();
    void logSyncFailsOnlyTheRoundThatCouldNotOpenTheLog();
    void newSqliteFilesAreForTheirOwnerOnly();

private:
    // Adds a row through another thread's connection; true when it is stored.
    bool insertElsewhere(int id, int owner);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_database;
};

void DatabaseTest::init()
{
    const QString path = m_dir.filePath(QStringLiteral("db-%1.sqlite").arg(QTest::currentTestFunction()));
    const std::optional<StorageUrl> url = parseStorageUrl(testStorageUrl(path));
    QVERIFY(url);
    m_database = std::make_unique<Database>(*url);
    const auto db = m_database->connection();
    QVERIFY(db);
    QVERIFY(runSql(*db, QStringLiteral("DROP TABLE IF EXISTS items")));
    QVERIFY(runSql(*db, QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, owner INTEGER NOT NULL)")));
    for (int id = 1; id <= 3; ++id)
        QVERIFY(runSql(*db, QStringLiteral("INSERT INTO items (id, owner) VALUES (?, 0)"), {id}));
}

void DatabaseTest::cleanup()
{
    m_database.reset();
}

void DatabaseTest::groupedWritesKeepOnlyWhatEachChangeKept()
{
    // Many threads hand in changes at once, so they are run in groups. Every
    // fifth change inserts and then asks to be undone: only its own row goes.
    constexpr int threads = 12;
    constexpr int changesEach = 40;
    std::atomic<int> failures{0};
    // By id; each is written by its own thread only. A change may run twice.
    std::vector<char> openingFailed(threads * changesEach, 0);
    std::atomic<int> wrongRows{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            for (int c = 0; c < changesEach; ++c) {
                const int id = 1000 + t * changesEach + c;
                const bool keep = id % 5 != 0;
                bool committed = false;
                if (id % 2 == 0) {
                    committed = m_database->write(t + 1, [&](const QSqlDatabase &db) {
                        return runSql(db, QStringLiteral("INSERT INTO items (id, owner) VALUES (?, ?)"), {id, t + 1})
                            && keep;
                    });
                } else {
                    // Half begin with an opening, and every seventh of those
                    // fails: its id is taken. It alone is left out.
                    const int inserted = id % 7 == 0 ? 1 : id;
                    const Statement opening{QStringLiteral("INSERT INTO items (id, owner) VALUES (?, ?) RETURNING id"),
                                            {inserted, t + 1}};
                    committed =
                        m_database->write(t + 1, opening, [&](const QSqlDatabase &, const std::optional<Rows> &rows) {
                            if (!rows)
                                openingFailed[size_t(id - 1000)] = 1;
                            else if (rows->size() != 1 || rows->front().value(0).toInt() != id)
                                ++wrongRows;
                            return rows && keep;
                        });
                }
                if (!committed)
                    ++failures;
            }
        });
    for (std::thread &writer : writers)
        writer.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(wrongRows.load(), 0);

    int kept = 0;
    int failing = 0;
    for (int id = 1000; id < 1000 + threads * changesEach; ++id) {
        const bool fails = id % 2 == 1 && id % 7 == 0;
        failing += fails ? 1 : 0;
        kept += id % 5 != 0 && !fails ? 1 : 0;
    }
    QCOMPARE(int(std::count(openingFailed.begin(), openingFailed.end(), 1)), failing);
    const auto db = m_database->connection();
    QVERIFY(db);
    auto count = runSql(*db, QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN id % 5 = 0 OR (id % 2 = 1 AND id % 7 = 0)"
                                            " THEN 1 ELSE 0 END) FROM items WHERE id >= ?"),
                        {1000});
    QVERIFY(count && count->next());
    QCOMPARE(count->value(0).toInt(), kept);
    QCOMPARE(count->value(1).toInt(), 0);
}

void DatabaseTest::changesForOneStudentFollowOneAnother()
{
    // Each change reads a student's count and writes it back one higher, as
    // the stores read, decide and write. Groups for different students may
    // commit side by side (several writers on PostgreSQL), but two changes
    // for one student must not both read the same count.
    constexpr int students = 3;
    constexpr int threadsEach = 4;
    constexpr int changesEach = 25;
    const auto db = m_database->connection();
    QVERIFY(db);
    QVERIFY(runSql(*db, QStringLiteral("DROP TABLE IF EXISTS counts")));
    QVERIFY(runSql(*db, QStringLiteral("CREATE TABLE counts (student INTEGER PRIMARY KEY, n INTEGER NOT NULL)")));
    for (int student = 1; student <= students; ++student)
        QVERIFY(runSql(*db, QStringLiteral("INSERT INTO counts (student, n) VALUES (?, 0)"), {student}));
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < students * threadsEach; ++t)
        writers.emplace_back([&, student = t % students + 1] {
            for (int c = 0; c < changesEach; ++c) {
                if (c % 2 == 1) {
                    // Half count up in their opening, which on PostgreSQL
                    // goes with the BEGIN, ahead of the group's other changes.
                    const Statement opening{
                        QStringLiteral("UPDATE counts SET n = n + 1 WHERE student = ? RETURNING n"), {student}};
                    const bool committed =
                        m_database->write(student, opening, [](const QSqlDatabase &, const std::optional<Rows> &rows) {
                            return rows && rows->size() == 1;
                        });
                    if (!committed)
                        ++failures;
                    continue;
                }
                const bool committed = m_database->write(student, [&](const QSqlDatabase &db) {
                    auto read = runSql(db, QStringLiteral("SELECT n FROM counts WHERE student = ?"), {student});
                    if (!read || !read->next())
                        return false;
                    const int n = read->value(0).toInt();
                    read->finish();
                    return runSql(db, QStringLiteral("UPDATE counts SET n = ? WHERE student = ?"), {n + 1, student})
                        .has_value();
                });
                if (!committed)
                    ++failures;
            }
        });
    for (std::thread &writer : writers)
        writer.join();
    QCOMPARE(failures.load(), 0);
    auto counts = runSql(*db, QStringLiteral("SELECT student, n FROM counts ORDER BY student"));
    QVERIFY(counts);
    for (int student = 1; student <= students; ++student) {
        QVERIFY(counts->next());
        QCOMPARE(counts->value(1).toInt(), threadsEach * changesEach);
    }
}

void DatabaseTest::nestedRunOfTheSameStatementReadsItsOwnRows()
{
    if (testingOnPostgres())
        QSKIP("A PostgreSQL connection streams one forward-only result at a time; the stores never nest reads.");
    const auto db = m_database->connection();
    QVERIFY(db);
    const StatementScope scope;
    const QString sql = QStringLiteral("SELECT id FROM items WHERE owner = ? ORDER BY id");
    auto outer = runSql(*db, sql, {0});
    QVERIFY(outer);
    QList<int> outerIds;
    QList<int> innerIds;
    while (outer->next()) {
        outerIds << outer->value(0).toInt();
        auto inner = runSql(*db, sql, {0});
        QVERIFY(inner);
        while (inner->next())
            innerIds << inner->value(0).toInt();
    }
    QCOMPARE(outerIds, (QList<int>{1, 2, 3}));
    QCOMPARE(innerIds, (QList<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
}

bool DatabaseTest::insertElsewhere(int id, int owner)
{
    bool stored = false;
    std::thread([&] {
        const auto other = m_database->connection();
        stored = other && runSql(*other, QStringLiteral("INSERT INTO items (id, owner) VALUES (?, ?)"), {id, owner})
            && m_database->settle();
    }).join();
    return stored;
}

void DatabaseTest::closedScopeLeavesNoOldReadBehind()
{
    const auto db = m_database->connection();
    QVERIFY(db);
    {
        const StatementScope scope;
        auto partly = runSql(*db, QStringLiteral("SELECT id FROM items WHERE owner = ?"), {0});
        QVERIFY(partly && partly->next()); // two rows left unread
    }
    // Another connection adds a row; this one must see it at once.
    QVERIFY(insertElsewhere(50, 7));
    auto count = runSql(*db, QStringLiteral("SELECT COUNT(*) FROM items WHERE owner = ?"), {7});
    QVERIFY(count && count->next());
    QCOMPARE(count->value(0).toInt(), 1);
}

void DatabaseTest::writeFollowsAnUnfinishedKeptRead_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("a transaction") << true;
    QTest::newRow("a write on its own") << false;
}

void DatabaseTest::writeFollowsAnUnfinishedKeptRead()
{
    QFETCH(bool, inTransaction);
    const auto db = m_database->connection();
    QVERIFY(db);
    const StatementScope scope;
    auto partly = runSql(*db, QStringLiteral("SELECT id FROM items WHERE owner = ?"), {0});
    QVERIFY(partly && partly->next());
    QVERIFY(insertElsewhere(60, 8));
    // The unfinished read would pin an old snapshot, on which SQLite refuses
    // to write at once.
    const QString move = QStringLiteral("UPDATE items SET owner = ? WHERE id = ?");
    if (inTransaction) {
        Transaction transaction(*db);
        QVERIFY(transaction.begun());
        QVERIFY(runSql(*db, move, {9, 60}));
        QVERIFY(transaction.commit());
    } else {
        QVERIFY(runSql(*db, move, {9, 60}));
    }
    auto moved = runSql(*db, QStringLiteral("SELECT COUNT(*) FROM items WHERE owner = ?"), {9});
    QVERIFY(moved && moved->next());
    QCOMPARE(moved->value(0).toInt(), 1);
}

void DatabaseTest::transactionWhoseLocksFailDoesNotBegin()
{
    if (!testingOnPostgres())
        QSKIP("the locks are PostgreSQL's; SQLite's transactions take none");
    const auto db = m_database->connection();
    QVERIFY(db);
    // The statement that takes the students' locks goes with the BEGIN; when
    // it is missing, the BEGIN has run and the transaction must be undone.
    QVERIFY(runSql(*db, QStringLiteral("DEALLOCATE orax_student_locks")));
    {
        const Transaction failed(*db, {4});
        QVERIFY(!failed.begun());
    }
    // Not left in an aborted transaction: the next statement runs, on its own.
    QVERIFY(runSql(*db, QStringLiteral("INSERT INTO items (id, owner) VALUES (?, ?)"), {70, 4}));
    QVERIFY(insertElsewhere(71, 4));
    {
        auto count = runSql(*db, QStringLiteral("SELECT COUNT(*) FROM items WHERE owner = ?"), {4});
        QVERIFY(count && count->next());
        QCOMPARE(count->value(0).toInt(), 2);
    }
    // Gone with the connection: a new one prepares the statement again.
    QSqlDatabase::database(db->connectionName(), false).close();
    const auto reopened = m_database->connection();
    QVERIFY(reopened);
    Transaction again(*reopened, {4});
    QVERIFY(again.begun());
    QVERIFY(again.commit());
}

void DatabaseTest::connectionsTheServerEndedAreOpenedAgain()
{
    if (!testingOnPostgres())
        QSKIP("a SQLite connection is a file, which no server ends");
    // The statements kept on a lost connection are let go with it, not
    // freed one by one on a session that is gone.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM items WHERE owner = ?");
    // Through this thread's connection, with the statement kept on it; -1
    // when the read fails.
    const auto owned = [&] {
        const StatementScope statements;
        const auto db = m_database->connection();
        auto read = db ? runSql(*db, count, {5}) : std::nullopt;
        return read && read->next() ? read->value(0).toInt() : -1;
    };
    const auto insert = [this](int id) {
        return m_database->write(5, [id](const QSqlDatabase &db) {
            return runSql(db, QStringLiteral("INSERT INTO items (id, owner) VALUES (?, 5)"), {id}).has_value();
        });
    };
    // This thread's connection and a writer's.
    QCOMPARE(owned(), 0);
    QVERIFY(insert(80));

    // As a restart of the server or an operator would: every session on the
    // database but the one asking ends.
    DatabaseReader admin(m_dir.filePath(QStringLiteral("db-%1.sqlite").arg(QTest::currentTestFunction())));
    const QVariant ended = admin.scalar(
        QStringLiteral("SELECT COUNT(*) FILTER (WHERE pg_terminate_backend(pid, 5000)) FROM pg_stat_activity"
                       " WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    QVERIFY2(ended.toInt() >= 2, qPrintable(ended.toString()));

    // The very next read and write succeed, on connections opened again.
    QCOMPARE(owned(), 1);
    QVERIFY(insert(81));
    QCOMPARE(admin.scalar(count, {5}).toInt(), 2);
}

void DatabaseTest::placeholdersAreNumberedOutsideQuotes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("numbered");
    QTest::newRow("none") << "SELECT 1" << "SELECT 1";
    QTest::newRow("in order") << "a = ? AND b = ?" << "a = $1 AND b = $2";
    QTest::newRow("in a literal") << "a = '?' AND b = ?" << "a = '?' AND b = $1";
    QTest::newRow("doubled quote") << "'it''s ?' || ?" << "'it''s ?' || $1";
    QTest::newRow("in a name") << "\"x?\" = ?" << "\"x?\" = $1";
    QTest::newRow("ten and more") << "?,?,?,?,?,?,?,?,?,?,?" << "$1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11";
}

void DatabaseTest::placeholdersAreNumberedOutsideQuotes()
{
    QFETCH(QString, sql);
    QFETCH(QString, numbered);
    QCOMPARE(numberedPlaceholders(sql), numbered);
}

void DatabaseTest::statementsSentTogetherLeaveTheConnectionToQt()
{
    if (!testingOnPostgres())
        QSKIP("statements go to SQLite one by one, within the process");
    const auto db = m_database->connection();
    QVERIFY(db);
    const Statement plusOne{QStringLiteral("SELECT CAST(? AS integer) + 1"), {41}};
    const Statement texts{QStringLiteral("SELECT CAST(? AS text) IS NULL, CAST(? AS text)"),
                          {QVariant(), QStringLiteral("d\u00e8 '?'")}};
    Statement insert{QStringLiteral("INSERT INTO items (id, owner) VALUES (?, ?) RETURNING id"), {1, 0}};
    const Statement count{QStringLiteral("SELECT COUNT(*) FROM items"), {}};

    // The insert fails (the id is taken), and the server skips what follows it.
    auto results = runPipelined(*db, {&plusOne, &texts, &insert, &count});
    QVERIFY(results);
    QCOMPARE(results->size(), size_t(4));
    QVERIFY(results->at(0));
    QCOMPARE(*results->at(0), Rows{{QStringLiteral("42")}});
    QVERIFY(results->at(1));
    QCOMPARE(*results->at(1), (Rows{{QStringLiteral("t"), QStringLiteral("d\u00e8 '?'")}}));
    QVERIFY(!results->at(2));
    QVERIFY(!results->at(3));

    // Qt goes on using the connection, and nothing of the failed run is left.
    {
        auto counted = runSql(*db, count.sql);
        QVERIFY(counted && counted->next());
        QCOMPARE(counted->value(0).toInt(), 3);
    }
    // Again, with statements already prepared and one never prepared before.
    insert.values = {80, 0};
    results = runPipelined(*db, {&insert, &count, &plusOne});
    QVERIFY(results);
    QVERIFY(results->at(0));
    QCOMPARE(*results->at(0), Rows{{QStringLiteral("80")}});
    QVERIFY(results->at(1));
    QCOMPARE(*results->at(1), Rows{{QStringLiteral("4")}});
    QVERIFY(results->at(2));
}

void DatabaseTest::logSyncFailsOnlyTheRoundThatCouldNotOpenTheLog()
{
    const QString folder = m_dir.filePath(QStringLiteral("later"));
    LogSync sync(folder + QStringLiteral("/orax.db-wal"));
    const uint64_t lost = sync.committed();
    QVERIFY(!sync.waitDurable(lost)); // neither the log nor the file exists
    // A writer waiting for that round to begin goes on, though the round failed.
    sync.waitSyncBegun(lost);
    QVERIFY(QDir().mkpath(folder));
    QFile log(folder + QStringLiteral("/orax.db-wal"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("frames");
    log.close();

    // The writer waits for the sync of its commit to begin on another thread.
    const uint64_t kept = sync.committed();
    std::atomic<bool> begun{false};
    std::thread writer([&] {
        sync.waitSyncBegun(kept);
        begun = true;
    });
    QVERIFY(sync.waitDurable(kept));
    writer.join();
    QVERIFY(begun);

    std::vector<std::thread> waiters;
    std::atomic<int> synced{0};
    for (int i = 0; i < 8; ++i)
        waiters.emplace_back([&] { synced += sync.waitDurable() ? 1 : 0; });
    for (std::thread &waiter : waiters)
        waiter.join();
    QCOMPARE(synced.load(), 8);
}

void DatabaseTest::newSqliteFilesAreForTheirOwnerOnly()
{
    if (testingOnPostgres())
        QSKIP("PostgreSQL keeps its own files.");
    // A usual umask would leave a new file readable by everyone.
    const mode_t previousMask = ::umask(022);
    const QString path = m_dir.filePath(QStringLiteral("private/orax.db"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        Database database(*parseStorageUrl(QStringLiteral("sqlite:") + path));
        const auto db = database.connection();
        QVERIFY(db);
        QVERIFY(runSql(*db, QStringLiteral("CREATE TABLE kept (id INTEGER PRIMARY KEY)")));
        QVERIFY(runSql(*db, QStringLiteral("INSERT INTO kept (id) VALUES (1)")));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QFileInfo file(path + suffix);
            QVERIFY2(file.exists(), qPrintable(file.fileName()));
            QVERIFY2(!(file.permissions() & others), qPrintable(file.fileName()));
            QVERIFY(file.permissions() & QFileDevice::ReadOwner);
        }
    }
    ::umask(previousMask);
}

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_server_database.moc"
