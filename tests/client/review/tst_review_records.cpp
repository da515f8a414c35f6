// The review reply reader: the outcomes of whole replies, every field in its
// place, and malformed records skipped and counted without losing the rest.
#include "review/core/ReviewRecord.h"

#include <QtTest>

using review::ReviewReply;

Q_DECLARE_METATYPE(ReviewReply::Outcome)

namespace {

// A record of 14 fields; the question id and seconds vary per case.
QString record(const QString &id, const QString &seconds = QStringLiteral("75"))
{
    return QStringList{"quantitative", "x1", "2026-03-01", "x3", id, "x5", seconds, "2", "C", "4", "3", "ps",
                       "algebra", "5"}
        .join(QStringLiteral("~~~"));
}

} // namespace

class TestReviewRecords final : public QObject
{
    Q_OBJECT
private slots:
    void fieldsInPlace();
    void replies_data();
    void replies();
};

void TestReviewRecords::fieldsInPlace()
{
    const ReviewReply reply = review::readReviewReply(QStringLiteral("RESULT:") + record("Q17"));
    QCOMPARE(reply.outcome, ReviewReply::Outcome::Records);
    QCOMPARE(reply.records.size(), 1);
    const review::ReviewRecord &r = reply.records.first();
    QCOMPARE(r.section, QStringLiteral("quantitative"));
    QCOMPARE(r.answeredOn, QStringLiteral("2026-03-01"));
    QCOMPARE(r.questionId, QStringLiteral("Q17"));
    QCOMPARE(r.seconds, 75);
    QCOMPARE(r.correctAnswer, QStringLiteral("2"));
    QCOMPARE(r.verdict, QStringLiteral("C"));
    QCOMPARE(r.chosenAnswer, QStringLiteral("4"));
    QCOMPARE(r.changeCode, QStringLiteral("3"));
    QCOMPARE(r.type, QStringLiteral("ps"));
    QCOMPARE(r.subject, QStringLiteral("algebra"));
    QCOMPARE(r.difficulty, QStringLiteral("5"));
    // The verdict decides the score, the answers decide the lists.
    QVERIFY(r.countsForScore());
    QVERIFY(!r.answeredCorrectly());
}

void TestReviewRecords::replies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<ReviewReply::Outcome>("outcome");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<int>("skipped");
    const QString sep = QStringLiteral("####");
    QTest::newRow("two records in order") << "RESULT:" + record("B") + sep + record("A")
                                          << ReviewReply::Outcome::Records << QStringList{"B", "A"} << 0;
    QTest::newRow("duplicate ids both kept") << "RESULT:" + record("A") + sep + record("A")
                                             << ReviewReply::Outcome::Records << QStringList{"A", "A"} << 0;
    QTest::newRow("trailing separator") << "RESULT:" + record("A") + sep << ReviewReply::Outcome::Records
                                        << QStringList{"A"} << 1;
    QTest::newRow("short record between good ones")
        << "RESULT:" + record("A") + sep + "verbal~~~1~~~2~~~3~~~Z" + sep + record("C")
        << ReviewReply::Outcome::Records << QStringList{"A", "C"} << 1;
    // Thirteen fields: the difficulty is missing.
    QTest::newRow("one field short") << "RESULT:" + record("A").section(QStringLiteral("~~~"), 0, 12)
                                     << ReviewReply::Outcome::Records << QStringList{} << 1;
    QTest::newRow("extra fields are fine") << "RESULT:" + record("A") + "~~~more" << ReviewReply::Outcome::Records
                                           << QStringList{"A"} << 0;
    QTest::newRow("seconds not a number") << "RESULT:" + record("A", "7s") + sep + record("B", "")
                                              + sep + record("C", "-3") + sep + record("D", "0")
                                          << ReviewReply::Outcome::Records << QStringList{"D"} << 3;
    QTest::newRow("only the tag") << "RESULT:" << ReviewReply::Outcome::Records << QStringList{} << 0;
    QTest::newRow("empty") << "EMPTY" << ReviewReply::Outcome::Empty << QStringList{} << 0;
    QTest::newRow("no reply") << "" << ReviewReply::Outcome::NoReply << QStringList{} << 0;
    QTest::newRow("other text") << "ERROR" << ReviewReply::Outcome::Other << QStringList{} << 0;
    QTest::newRow("lower-case tag") << "result:" + record("A") << ReviewReply::Outcome::Other << QStringList{}
                                    << 0;
}

void TestReviewRecords::replies()
{
    QFETCH(QString, reply);
    QFETCH(ReviewReply::Outcome, outcome);
    QFETCH(QStringList, ids);
    QFETCH(int, skipped);
    const ReviewReply read = review::readReviewReply(reply);
    QCOMPARE(read.outcome, outcome);
    QStringList readIds;
    for (const review::ReviewRecord &r : read.records)
        readIds << r.questionId;
    QCOMPARE(readIds, ids);
    QCOMPARE(read.skipped, skipped);
}

QTEST_GUILESS_MAIN(TestReviewRecords)
#include "tst_review_records.moc"
