// The review reply reader: the outcomes of whole replies, every field in its
// place, and malformed records skipped and counted without losing the rest.
#include "review/core/ReviewRecord.h"
#include "review/core/ScoreTables.h"
#include "review/core/StatisticsReport.h"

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
    void unknownTimes();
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
    QCOMPARE(r.seconds.value_or(-1), 75);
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
    // Unreadable seconds lose the time, not the record (see unknownTimes).
    QTest::newRow("seconds not a number") << "RESULT:" + record("A", "7s") + sep + record("B", "")
                                              + sep + record("C", "-3") + sep + record("D", "0")
                                          << ReviewReply::Outcome::Records << QStringList{"A", "B", "C", "D"} << 0;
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

// A record whose seconds are out of range keeps its place in the section, so
// every later question keeps its score weight; its time shows as unknown and
// stays out of the average.
void TestReviewRecords::unknownTimes()
{
    const QString sep = QStringLiteral("####");
    const ReviewReply read = review::readReviewReply(
        "RESULT:" + record("A", "-3") + sep + record("B", "40") + sep + record("C", "70000"));
    QCOMPARE(read.records.size(), 3);
    QVERIFY(!read.records.at(0).seconds);
    QCOMPARE(read.records.at(1).seconds.value_or(-1), 40);
    QVERIFY(!read.records.at(2).seconds);

    // Weights 1, 2, 3; every record here counts: 6, where dropping the first
    // would have scored the other two as positions 1 and 2 less half of 3.
    QCOMPARE(review::rawScore(read.records, "quantitative", {1, 2, 3}, 3).value_or(-1), 6.0);

    const QList<review::TypeRow> rows = review::typeReportRows(review::tallyRecords(read.records),
                                                               review::quantitativeTypes);
    // PS, then TOTAL: three answered, the average over the one known time.
    QCOMPARE(rows.at(1).heading, QStringLiteral("PS"));
    QCOMPARE(rows.at(1).wrong, QStringLiteral("3"));
    QCOMPARE(rows.at(1).averageTime, QStringLiteral("00:40"));
    QCOMPARE(rows.last().averageTime, QStringLiteral("00:40"));
    const review::QuestionList list = review::questionList(read.records, review::quantitativeTypes);
    QCOMPARE(list.rows.size(), 3);
    QCOMPARE(list.rows.at(0).time, QStringLiteral("--:--"));
    QCOMPARE(list.rows.at(1).time, QStringLiteral("00:40"));
}

QTEST_GUILESS_MAIN(TestReviewRecords)
#include "tst_review_records.moc"
