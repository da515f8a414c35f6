// The statistics report apart from the scores: the tallies and the per-type
// table of both sections, the question list with its chart counts, and the
// texts of the lists (times, letters, answer changes, difficulty).
#include "review/core/StatisticsReport.h"

#include <QtTest>

using review::ReviewRecord;
using review::TypeRow;

namespace {

// section, type, correct answer, chosen answer, seconds
ReviewRecord rec(const QString &section, const QString &type, const QString &correct, const QString &chosen,
                 int seconds, const QString &id = QStringLiteral("id"))
{
    ReviewRecord r;
    r.section = section;
    r.type = type;
    r.correctAnswer = correct;
    r.chosenAnswer = chosen;
    r.seconds = seconds;
    r.questionId = id;
    // The verdict never decides the tallies: mark every record the opposite
    // way to its answers.
    r.verdict = correct == chosen ? QStringLiteral("N") : QStringLiteral("C");
    return r;
}

QStringList cells(const TypeRow &row)
{
    return {row.heading, row.correct, row.correctPercent, row.wrong, row.wrongPercent, row.notAnswered,
            row.averageTime};
}

QList<QStringList> table(const QList<TypeRow> &rows)
{
    QList<QStringList> all;
    for (const TypeRow &row : rows)
        all << cells(row);
    return all;
}

} // namespace

class TestReviewReport final : public QObject
{
    Q_OBJECT
private slots:
    void quantitativeTable();
    void verbalTable();
    void sectionWithoutAnswers();
    void questionList();
    void convertSecondsToTime_data();
    void convertSecondsToTime();
    void smallTexts();
};

void TestReviewReport::quantitativeTable()
{
    // DS: 3 asked, 2 right, 100 s. PS: 2 asked, 1 right, 91 s. One more
    // quantitative record of no known type counts for the section only, and
    // the verbal and essay records count nowhere here.
    const QList<ReviewRecord> records{
        rec("quantitative", "ds", "1", "1", 30), rec("quantitative", "ds", "2", "2", 30),
        rec("quantitative", "ds", "3", "4", 40), rec("quantitative", "ps", "5", "5", 45),
        rec("quantitative", "ps", "5", "", 46),  rec("quantitative", "", "1", "1", 500),
        rec("verbal", "ps", "1", "1", 20),       rec("awa", "", "", "", 900)};
    const review::ReviewTallies t = review::tallyRecords(records);
    QCOMPARE(t.QuantCount, 6);
    QCOMPARE(t.QuantCorrect, 4);
    QCOMPARE(t.VerbalCount, 1);
    QCOMPARE(t.PsCount, 2);
    // 2/3 = 66.7% → 67%, 1/3 → 33%; 100/3 = 33.3 s. 1/2 = 50%; 91/2 = 45.5 s
    // rounds to the even 46. TOTAL: 3 right of 6 quantitative records = 50%,
    // 2 wrong of 6 = 33%; 37 − 6 = 31 unanswered; 191/5 = 38.2 s.
    const QList<QStringList> expected{{"DS", "2", "67%", "1", "33%", "", "00:33"},
                                      {"PS", "1", "50%", "1", "50%", "", "00:46"},
                                      {"TOTAL", "3", "50%", "2", "33%", "31", "00:38"}};
    QCOMPARE(table(review::typeReportRows(t, review::quantitativeTypes)), expected);
}

void TestReviewReport::verbalTable()
{
    // Rows come out CR, RC, SC whatever the type list's order. 1/8 = 12.5%
    // rounds up to 13%, 7/8 = 87.5% to 88%; an average of 62.5 s rounds to
    // the even 62 and 61.5 s to 62 as well. A "ds" record in the verbal
    // section counts in no row but in the section's count.
    QList<ReviewRecord> records;
    for (int i = 0; i < 8; ++i)
        records << rec("verbal", "cr", "1", i == 0 ? "1" : "2", i < 4 ? 62 : 63);
    records << rec("verbal", "rc", "3", "3", 61) << rec("verbal", "rc", "3", "3", 62);
    records << rec("verbal", "ds", "1", "1", 5);
    const review::ReviewTallies t = review::tallyRecords(records);
    QCOMPARE(t.VerbalCount, 11);
    QCOMPARE(t.VerbalCorrect, 4);
    // TOTAL: 3 right of 11 = 27%, 7 wrong of 11 = 64%; 41 − 11 = 30;
    // (500 + 123) / 10 = 62.3 s.
    const QList<QStringList> expected{{"CR", "1", "13%", "7", "88%", "", "01:02"},
                                      {"RC", "2", "100%", "0", "0%", "", "01:02"},
                                      {"SC", "0", "0%", "0", "0%", "", "00:00"},
                                      {"TOTAL", "3", "27%", "7", "64%", "30", "01:02"}};
    QCOMPARE(table(review::typeReportRows(t, review::verbalTypes)), expected);
    QVERIFY(review::typeReportRows(t, QStringLiteral("cr;rc;sc")).isEmpty());
}

void TestReviewReport::sectionWithoutAnswers()
{
    const review::ReviewTallies t = review::tallyRecords({rec("quantitative", "ds", "1", "2", 10)});
    const QList<QStringList> expected{{"CR", "0", "0%", "0", "0%", "", "00:00"},
                                      {"RC", "0", "0%", "0", "0%", "", "00:00"},
                                      {"SC", "0", "0%", "0", "0%", "", "00:00"},
                                      {"TOTAL", "0", "0%", "0", "0%", "41", "00:00"}};
    QCOMPARE(table(review::typeReportRows(t, review::verbalTypes)), expected);
}

void TestReviewReport::questionList()
{
    ReviewRecord first = rec("quantitative", "ds", "1", "3", 65, "Q1");
    first.subject = QStringLiteral("Geometry");
    first.changeCode = QStringLiteral("1");
    const QList<ReviewRecord> records{first,
                                      rec("verbal", "sc", "2", "2", 30, "V1"),
                                      rec("quantitative", "", "9", "9", 5, "Q2"),
                                      rec("awa", "", "", "", 900, "A1"),
                                      rec("quantitative", "ps", "5", "5", 600, "Q3"),
                                      rec("quantitative", "ps", "4", "", 3, "Q4")};
    // The type list decides, not the section: an empty type is in every list,
    // the essay never is.
    const review::QuestionList quantitative = review::questionList(records, review::quantitativeTypes);
    QStringList ids;
    QList<int> numbers;
    QList<bool> wrong;
    for (const review::QuestionRow &row : quantitative.rows) {
        ids << row.questionId;
        numbers << row.number;
        wrong << row.wrong;
    }
    QCOMPARE(ids, (QStringList{"Q1", "Q2", "Q3", "Q4"}));
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(wrong, (QList<bool>{true, false, false, true}));
    QCOMPARE(quantitative.wrong, 2);
    QCOMPARE(quantitative.correct, 2);
    const review::QuestionRow &row = quantitative.rows.first();
    QCOMPARE(row.type, QStringLiteral("DS"));
    QCOMPARE(row.subject, QStringLiteral("GEOMETRY"));
    QCOMPARE(row.correctLetter, QStringLiteral("A"));
    QCOMPARE(row.chosenLetter, QStringLiteral("C"));
    QCOMPARE(row.time, QStringLiteral("01:05"));
    QCOMPARE(row.answerChange, QStringLiteral("Right To Wrong"));
    QCOMPARE(quantitative.rows.at(1).correctLetter, QString()); // "9" is no choice

    const review::QuestionList verbal = review::questionList(records, review::verbalTypes);
    QCOMPARE(verbal.rows.size(), 2);
    QCOMPARE(verbal.rows.at(0).questionId, QStringLiteral("V1"));
    QCOMPARE(verbal.rows.at(1).questionId, QStringLiteral("Q2"));
    QCOMPARE(verbal.rows.at(1).number, 2);
}

void TestReviewReport::convertSecondsToTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    const QList<std::pair<int, const char *>> cases{{0, "00:00"},   {5, "00:05"},     {10, "00:10"},
                                                    {45, "00:45"},  {59, "00:59"},    {60, "01:00"},
                                                    {125, "02:05"}, {600, "10:00"},   {3600, "60:00"},
                                                    {6000, "100:00"}, {32767, "546:07"}, {-5, "00:00"}};
    for (const auto &[seconds, text] : cases)
        QTest::addRow("%d", seconds) << seconds << QString::fromLatin1(text);
}

void TestReviewReport::convertSecondsToTime()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(review::Convert_Seconds_To_Time(seconds), text);
}

void TestReviewReport::smallTexts()
{
    const QStringList codes{"", "0", "1", "2", "3", "4", "5", "6", "01", " 1"};
    QStringList letters, changes, difficulties;
    for (const QString &code : codes) {
        letters << review::answerLetter(code);
        changes << review::answerChangeText(code);
        difficulties << review::difficultyLabel(code);
    }
    QCOMPARE(letters, (QStringList{"", "", "A", "B", "C", "D", "E", "", "", ""}));
    QCOMPARE(changes, (QStringList{"", "Correct", "Right To Wrong", "Wrong To Right", "Wrong To Wrong", "Wrong",
                                   "", "", "", ""}));
    QCOMPARE(difficulties,
             (QStringList{"", "", "Easy", "Easy", "Medium", "Difficult", "Difficult", "", "", ""}));
}

QTEST_GUILESS_MAIN(TestReviewReport)
#include "tst_review_report.moc"
