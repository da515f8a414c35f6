/*
 * Records which tests each account owns in owned_tests, one row per account and test, and when
 * each was first taken. The grants use INSERT ... SELECT with ON CONFLICT DO NOTHING, so a
 * repeated grant adds only the pairs that are missing. The static methods run on the caller's
 * connection inside its transaction. The others take a connection from the Database.
 */
#include "storage/owned_tests_store.h"

#include "content/question_content.h"
#include "storage/database.h"
#include "storage/stored_values.h"

#include <QSqlQuery>

namespace {

// SQLite reads "ON CONFLICT" after an INSERT ... SELECT as part of a join
// unless the SELECT has a WHERE clause, so each of these has one.
const QString grantFree = QStringLiteral(
    "INSERT INTO owned_tests (user_id, test_id) SELECT u.id, t.test_id FROM users u, tests t"
    " WHERE t.type_code IN (?, ?)%1 ON CONFLICT (user_id, test_id) DO NOTHING");

// These are bound to grantFree's two type placeholders, in that order; any user-name value must
// come after them.
QVariantList freeTypes()
{
    return {QLatin1String(diagnosticType), QLatin1String(essayPracticeType)};
}

} // namespace

QString finishedTestText(const OwnedTest &test)
{
    // qstrlen gives 10 here, so a stored ISO time is cut to its date part.
    return QStringLiteral("%1 (%2)").arg(test.name, test.takenAt.left(int(qstrlen("yyyy-MM-dd"))));
}

Outcome<std::vector<OwnedTest>> OwnedTestsStore::ofUser(int userId)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    // A null taken_at comes back as "", which taken() reads as not yet taken. The join drops owned
    // rows whose test is no longer in tests.
    auto query = runSql(*db,
                        QStringLiteral("SELECT t.test_id, t.test_name, t.type_code, t.question_list,"
                                       " COALESCE(o.taken_at, '') FROM owned_tests o"
                                       " JOIN tests t ON t.test_id = o.test_id"
                                       " WHERE o.user_id = ? ORDER BY t.test_id"),
                        {userId});
    if (!query)
        return ServiceError::Storage;
    std::vector<OwnedTest> tests;
    while (query->next())
        tests.push_back(OwnedTest{query->value(0).toInt(), query->value(1).toString(), query->value(2).toString(),
                                  query->value(3).toString(), query->value(4).toString()});
    return tests;
}

Outcome<Done> OwnedTestsStore::grantEveryTest(int userId)
{
    const auto db = m_database.connection();
    if (!db
        || !runSql(*db,
                   QStringLiteral("INSERT INTO owned_tests (user_id, test_id) SELECT ?, test_id FROM tests"
                                  " WHERE true ON CONFLICT (user_id, test_id) DO NOTHING"),
                   {userId}))
        return ServiceError::Storage;
    return Done();
}

Outcome<Done> OwnedTestsStore::grantFreeTestsToEveryone()
{
    const auto db = m_database.connection();
    // An empty argument leaves grantFree with no user condition, so every account gets every free
    // test it lacks.
    if (!db || !runSql(*db, grantFree.arg(QString()), freeTypes()))
        return ServiceError::Storage;
    return Done();
}

bool OwnedTestsStore::grantFreeTests(const QSqlDatabase &db, const QString &userName)
{
    // The user-name condition's placeholder follows the two type placeholders, so userName is
    // appended after the free types.
    return runSql(db, grantFree.arg(QLatin1String(" AND u.user_name = ?")), freeTypes() << userName).has_value();
}

// "taken_at IS NULL" keeps the first time. A later call for a taken test matches no row and still
// counts as success.
const QString OwnedTestsStore::markTakenSql =
    QStringLiteral("UPDATE owned_tests SET taken_at = ? WHERE user_id = ? AND test_id = ? AND taken_at IS NULL");

bool OwnedTestsStore::markTaken(const QSqlDatabase &db, int userId, int testId)
{
    return runSql(db, markTakenSql, {storedNow(), userId, testId}).has_value();
}
