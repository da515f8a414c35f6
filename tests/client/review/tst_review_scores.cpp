// Score conversion: the raw sum with its weights and the half-weight cost of
// questions never asked, the pair rule of the conversion tables, the walk of
// the overall table, a score worked out by hand from the installed tables,
// and the messages for tables that are missing or damaged.
#include "core/ProgramFolder.h"
#include "review/core/ReviewRecord.h"
#include "review/core/ScoreTables.h"

#include <QtTest>

using review::OverallLine;
using review::ReviewRecord;
using review::ScaleLine;
using review::Scaled;

Q_DECLARE_METATYPE(review::ReviewRecord)
Q_DECLARE_METATYPE(review::OverallLine)

namespace {

ReviewRecord answer(const QString &section, bool counts, const QString &id = QStringLiteral("q"))
{
    ReviewRecord r;
    r.section = section;
    r.questionId = id;
    r.verdict = counts ? QStringLiteral("C") : QStringLiteral("N");
    return r;
}

QList<ReviewRecord> answers(const QString &section, int count, bool counts)
{
    QList<ReviewRecord> list;
    for (int i = 0; i < count; ++i)
        list << answer(section, counts);
    return list;
}

// Weights 1, 2, 3, ... so that a sum names the positions that went into it.
QList<double> positions(int count)
{
    QList<double> weights;
    for (int k = 1; k <= count; ++k)
        weights << k;
    return weights;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestReviewScores final : public QObject
{
    Q_OBJECT
private slots:
    void rawSums_data();
    void rawSums();
    void weightsTooShort();
    void pairRule_data();
    void pairRule();
    void overallWalk_data();
    void overallWalk();
    void tableReaders();
    void installedTablesByHand();
    void rawOnInstalledThreshold();
    void shortTestScoredAsEstimate();
    void badTables_data();
    void badTables();
};

void TestReviewScores::rawSums_data()
{
    QTest::addColumn<QList<ReviewRecord>>("records");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("questionCount");
    QTest::addColumn<double>("raw");
    // 1 + 2 + ... + 37 and 1 + ... + 41.
    QTest::newRow("37 quantitative, all C") << answers("quantitative", 37, true) << "quantitative" << 37 << 703.0;
    QTest::newRow("41 verbal, all C") << answers("verbal", 41, true) << "verbal" << 41 << 861.0;
    QTest::newRow("none counted") << answers("verbal", 41, false) << "verbal" << 41 << 0.0;
    // −703 / 2 clamps to 0.
    QTest::newRow("no record of the section") << answers("verbal", 41, true) << "quantitative" << 37 << 0.0;
    // Positions 1..30 all count (465); positions 31..37 were never asked and
    // cost half their weight: (31 + ... + 37) / 2 = 119.
    QTest::newRow("unasked cost half") << answers("quantitative", 30, true) << "quantitative" << 37 << 346.0;
    // Asking more than the count subtracts nothing: 1 + ... + 39.
    QTest::newRow("more than the count") << answers("quantitative", 39, true) << "quantitative" << 37 << 780.0;
    // Other sections' records take no position: the quantitative ones are
    // positions 1, 2, 3, of which 1 and 3 count.
    QList<ReviewRecord> mixed{answer("quantitative", true), answer("verbal", true), answer("awa", true),
                              answer("quantitative", false), answer("verbal", false), answer("quantitative", true)};
    QTest::newRow("other sections ignored") << mixed << "quantitative" << 3 << 4.0;
    // The same question twice still takes two positions.
    QList<ReviewRecord> twice{answer("verbal", false, "V1"), answer("verbal", true, "V1")};
    QTest::newRow("duplicate ids") << twice << "verbal" << 2 << 2.0;
}

void TestReviewScores::rawSums()
{
    QFETCH(QList<ReviewRecord>, records);
    QFETCH(QString, section);
    QFETCH(int, questionCount);
    QFETCH(double, raw);
    const std::optional<double> computed = review::rawScore(records, section, positions(50), questionCount);
    QVERIFY(computed);
    QCOMPARE(*computed, raw);
}

void TestReviewScores::weightsTooShort()
{
    // Too few lines for the question count, and too few for the records.
    QVERIFY(!review::rawScore({}, "quantitative", positions(36), 37));
    QVERIFY(!review::rawScore(answers("quantitative", 38, true), "quantitative", positions(37), 37));
    QVERIFY(review::rawScore(answers("quantitative", 37, true), "quantitative", positions(37), 37));
}

void TestReviewScores::pairRule_data()
{
    QTest::addColumn<double>("raw");
    QTest::addColumn<double>("scaled");
    QTest::addColumn<double>("percentile");
    QTest::newRow("top threshold exactly") << 50.0 << 60.0 << 99.0;
    QTest::newRow("above the first line") << 50.5 << 0.0 << 0.0;
    QTest::newRow("between the first two") << 45.0 << 60.0 << 99.0;
    // Lines 2 and 3 share threshold 40: the later one wins.
    QTest::newRow("shared threshold") << 40.0 << 45.0 << 80.0;
    QTest::newRow("just under shared") << 39.9 << 45.0 << 80.0;
    QTest::newRow("line 4 exactly") << 20.0 << 30.0 << 50.0;
    // The final line is never chosen, even at its own threshold.
    QTest::newRow("final threshold") << 0.0 << 30.0 << 50.0;
    QTest::newRow("below the final line") << -0.5 << 0.0 << 0.0;
}

void TestReviewScores::pairRule()
{
    QFETCH(double, raw);
    QFETCH(double, scaled);
    QFETCH(double, percentile);
    const QList<ScaleLine> table{{99, 60, 50}, {90, 50, 40}, {80, 45, 40}, {50, 30, 20}, {10, 10, 0}};
    const Scaled result = review::scaleRawScore(table, raw);
    QCOMPARE(result.scaled, scaled);
    QCOMPARE(result.percentile, percentile);
}

void TestReviewScores::overallWalk_data()
{
    QTest::addColumn<QList<OverallLine>>("lines");
    QTest::addColumn<double>("score");
    QTest::addColumn<double>("percentile");
    // Quantitative 40 at 30%, verbal 60 at 40%: the key starts at 100.
    QTest::newRow("one match") << QList<OverallLine>{{99, 590, 60}, {100, 600, 70}, {101, 610, 72}} << 600.0
                               << 70.0;
    // A match's score becomes the key for the lines after it.
    QTest::newRow("chained") << QList<OverallLine>{{100, 600, 70}, {600, 650, 80}} << 650.0 << 80.0;
    QTest::newRow("chain only forwards") << QList<OverallLine>{{600, 650, 80}, {100, 600, 70}} << 600.0 << 70.0;
    QTest::newRow("no match: the sums") << QList<OverallLine>{{99, 590, 60}} << 100.0 << 70.0;
    QTest::newRow("empty table") << QList<OverallLine>{} << 100.0 << 70.0;
}

void TestReviewScores::overallWalk()
{
    QFETCH(QList<OverallLine>, lines);
    QFETCH(double, score);
    QFETCH(double, percentile);
    const Scaled overall = review::overallScore(lines, Scaled{40, 30}, Scaled{60, 40});
    QCOMPARE(overall.scaled, score);
    QCOMPARE(overall.percentile, percentile);
}

void TestReviewScores::tableReaders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // CR LF endings, the last line without one; a lone LF is read too.
    writeFile(dir.filePath("w.txt"), "1\r\n1.25\n-0.5");
    writeFile(dir.filePath("s.txt"), "99\t60\t50\r\n0\t0\t-1\r\n");
    writeFile(dir.filePath("g.txt"), "100\t600\t85%\r\n101\t610\t86\r\n");
    const auto weights = review::readWeightTable(dir.filePath("w.txt"));
    QVERIFY2(weights.table, qPrintable(weights.error));
    QCOMPARE(*weights.table, (QList<double>{1, 1.25, -0.5}));
    const auto scale = review::readScaleTable(dir.filePath("s.txt"));
    QVERIFY2(scale.table, qPrintable(scale.error));
    QCOMPARE(scale.table->size(), 2);
    QCOMPARE(scale.table->at(1).threshold, -1.0);
    const auto overall = review::readOverallTable(dir.filePath("g.txt"));
    QVERIFY2(overall.table, qPrintable(overall.error));
    QCOMPARE(overall.table->at(0).percentile, 85.0);
    QCOMPARE(overall.table->at(1).overall, 610.0);
}

void TestReviewScores::installedTablesByHand()
{
    programFolder::setPath(QStringLiteral(ORAX_PROGRAM_DIR));
    // Quantitative: 35 asked, the 2nd and 5th not counted. The installed
    // weights are 1 + 0.05 (k − 1), so 1..35 sum to 64.75; less 1.05 and 1.2
    // is 62.5; less half of 2.75 + 2.8 for the two never asked is 59.725.
    // The smallest threshold not below it is 59.8: scaled 51 at 89%.
    QList<ReviewRecord> records;
    for (int k = 1; k <= 35; ++k)
        records << answer("quantitative", k != 2 && k != 5);
    // Verbal, between them: 41 asked, the first 11 not counted. Weights
    // 1 + 0.04 (k − 1) sum to 73.8, less 13.2 for 1..11: 60.6, whose line is
    // threshold 61.5: scaled 50 at 96%.
    for (int k = 1; k <= 41; ++k)
        records.insert(k, answer("verbal", k > 11));
    records << answer("awa", true);
    const review::ScoreReportResult result = review::computeScoreReport(records);
    QVERIFY2(result.report, qPrintable(result.error));
    const review::ScoreReport &report = *result.report;
    QVERIFY(qAbs(report.quantitative.raw - 59.725) < 1e-9);
    QCOMPARE(report.quantitative.result.scaled, 51.0);
    QCOMPARE(report.quantitative.result.percentile, 89.0);
    QVERIFY(qAbs(report.verbal.raw - 60.6) < 1e-9);
    QCOMPARE(report.verbal.result.scaled, 50.0);
    QCOMPARE(report.verbal.result.percentile, 96.0);
    // 51 + 50 = 101 in g_table.txt: 710 at 94%.
    QCOMPARE(report.overall.scaled, 710.0);
    QCOMPARE(report.overall.percentile, 94.0);
    QCOMPARE(review::scoreText(report.overall.scaled), QStringLiteral("710"));
    QCOMPARE(review::scoreText(report.verbal.raw), QStringLiteral("60.6"));

    // Nothing answered: both sections clamp to raw 0, whose line is the one
    // above the final one; the overall table still has a line for the sum.
    const review::ScoreReportResult nothing = review::computeScoreReport({});
    QVERIFY2(nothing.report, qPrintable(nothing.error));
    QCOMPARE(nothing.report->quantitative.raw, 0.0);
    QCOMPARE(nothing.report->quantitative.result.scaled, 0.0);
    QCOMPARE(nothing.report->overall.scaled, 200.0);
}

// All 37 quantitative asked, the 20th and 36th not counted: 70.3 less 1.95
// and 2.75 is exactly 65.6, a threshold of q_table_2.txt, so its own line
// gives the score (56 at 94%), not the line above (57 at 95%). Added up in
// binary floating point the same weights come to 65.60000000000001.
void TestReviewScores::rawOnInstalledThreshold()
{
    programFolder::setPath(QStringLiteral(ORAX_PROGRAM_DIR));
    QList<ReviewRecord> records;
    for (int k = 1; k <= 37; ++k)
        records << answer("quantitative", k != 20 && k != 36);
    // Verbal 60.6 as above: scaled 50.
    for (int k = 1; k <= 41; ++k)
        records << answer("verbal", k > 11);
    const review::ScoreReportResult result = review::computeScoreReport(records);
    QVERIFY2(result.report, qPrintable(result.error));
    QCOMPARE(review::scoreText(result.report->quantitative.raw), QStringLiteral("65.6"));
    QCOMPARE(result.report->quantitative.result.scaled, 56.0);
    QCOMPARE(result.report->quantitative.result.percentile, 94.0);
    // 56 + 50 = 106 in g_table.txt: 730 (107 would be 740).
    QCOMPARE(result.report->overall.scaled, 730.0);
}

namespace {

QString listOf(int quantitative, int verbal)
{
    QStringList entries;
    for (int k = 1; k <= quantitative; ++k)
        entries << QStringLiteral("q:%1").arg(1000 + k);
    for (int k = 1; k <= verbal; ++k)
        entries << QStringLiteral("v:%1").arg(2000 + k);
    return entries.join(QLatin1Char(','));
}

} // namespace

// A 20-question section, 14 right (the 3rd, 6th, ... 18th wrong), scored as
// the exam's section would be. Quantitative: the 20 places weigh 29.5 and the
// 14 right 20.65; 20.65 x 70.3 / 29.5 = 49.21, whose line is threshold 49.6:
// 43 at 69%. Verbal: 19.32 of 27.6, x 73.8 = 51.66: 42 at 87%. 43 + 42 = 85
// in g_table.txt: 630 at 81%.
void TestReviewScores::shortTestScoredAsEstimate()
{
    programFolder::setPath(QStringLiteral(ORAX_PROGRAM_DIR));
    QList<ReviewRecord> records;
    for (const char *section : {"quantitative", "verbal"}) {
        for (int k = 1; k <= 20; ++k)
            records << answer(section, k % 3 != 0 || k > 18);
    }
    const review::ScoreReportResult result = review::computeScoreReport(records, listOf(20, 20));
    QVERIFY2(result.report, qPrintable(result.error));
    const review::ScoreReport &report = *result.report;
    QVERIFY(report.estimated());
    QCOMPARE(review::scoreText(report.quantitative.raw), QStringLiteral("49.21"));
    QCOMPARE(report.quantitative.result.scaled, 43.0);
    QCOMPARE(report.quantitative.result.percentile, 69.0);
    QCOMPARE(review::scoreText(report.verbal.raw), QStringLiteral("51.66"));
    QCOMPARE(report.verbal.result.scaled, 42.0);
    QCOMPARE(report.verbal.result.percentile, 87.0);
    QCOMPARE(report.overall.scaled, 630.0);
    QCOMPARE(report.overall.percentile, 81.0);

    // Every place right is the top of the scale, as a full section all right.
    QList<ReviewRecord> allRight = answers("quantitative", 20, true);
    const auto top = review::Compute_Section_Score(allRight, review::Section::Quantitative, 20);
    QVERIFY2(top.score, qPrintable(top.error));
    QCOMPARE(review::scoreText(top.score->raw), QStringLiteral("70.3"));

    // Two places of the 20 never asked cost half their weight, as in the exam.
    const auto quit = review::Compute_Section_Score(answers("quantitative", 18, true), review::Section::Quantitative, 20);
    QVERIFY2(quit.score, qPrintable(quit.error));
    QVERIFY(quit.score->raw < top.score->raw);

    // A full test is scored by the exam's rule alone, list or no list: the
    // same answers as a full test's first 20 lose half the weight of the 17
    // and 21 places never asked (raw 0.25 and 0), which is 1 + 0: 210.
    const review::ScoreReportResult full = review::computeScoreReport(records, listOf(37, 41));
    const review::ScoreReportResult unlisted = review::computeScoreReport(records);
    QVERIFY(full.report && unlisted.report);
    QVERIFY(!full.report->estimated());
    QCOMPARE(full.report->quantitative.raw, unlisted.report->quantitative.raw);
    QCOMPARE(full.report->overall.scaled, unlisted.report->overall.scaled);
    QCOMPARE(full.report->overall.scaled, 210.0);
}

void TestReviewScores::badTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // null: the file is removed
    QTest::addColumn<int>("quantitativeRecords");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing weights") << "q_table_1.txt" << QByteArray() << 0
                                     << "The score table q_table_1.txt is missing from the program folder, so "
                                        "the report cannot show the scores.";
    QTest::newRow("missing overall") << "g_table.txt" << QByteArray() << 0
                                     << "The score table g_table.txt is missing from the program folder, so the "
                                        "report cannot show the scores.";
    QTest::newRow("weight not a number") << "v_table_1.txt" << QByteArray("1\r\n1.04\r\none\r\n") << 0
                                         << "The score table v_table_1.txt is damaged: line 3 is not a number, so "
                                            "the report cannot show the scores.";
    QTest::newRow("digit grouping") << "q_table_1.txt" << QByteArray("1\r\n1,050\r\n") << 0
                                   << "The score table q_table_1.txt is damaged: line 2 is not a number, so "
                                      "the report cannot show the scores.";
    QTest::newRow("blank line among weights") << "q_table_1.txt" << QByteArray("1\r\n\r\n1.1\r\n") << 0
                                              << "The score table q_table_1.txt is damaged: line 2 is not a "
                                                 "number, so the report cannot show the scores.";
    QTest::newRow("spaces for tabs") << "v_table_2.txt" << QByteArray("99\t60\t80\r\n96 59 70\r\n") << 0
                                     << "The score table v_table_2.txt is damaged: line 2 is not a percentile, a "
                                        "score and a threshold separated by tabs, so the report cannot show the "
                                        "scores.";
    QTest::newRow("overall line cut short") << "g_table.txt" << QByteArray("0\t200\t1%\r\n1\t210\r\n") << 0
                                            << "The score table g_table.txt is damaged: line 2 is not a score "
                                               "sum, an overall score and a percentile separated by tabs, so the "
                                               "report cannot show the scores.";
    QTest::newRow("empty conversion table") << "q_table_2.txt" << QByteArray("") << 0
                                            << "The score table q_table_2.txt is empty, so the report cannot show "
                                               "the scores.";
    QByteArray thirtySix;
    for (int k = 0; k < 36; ++k)
        thirtySix += "1\r\n";
    QTest::newRow("fewer weights than questions") << "q_table_1.txt" << thirtySix << 0
                                                  << "The score table q_table_1.txt has 36 lines but the report "
                                                     "needs 37, so it cannot show the scores.";
    QTest::newRow("fewer weights than records") << "q_table_1.txt" << thirtySix + "1\r\n" << 38
                                                << "The score table q_table_1.txt has 37 lines but the report "
                                                   "needs 38, so it cannot show the scores.";
}

void TestReviewScores::badTables()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, quantitativeRecords);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"q_table_1.txt", "q_table_2.txt", "v_table_1.txt", "v_table_2.txt", "g_table.txt"})
        QVERIFY(QFile::copy(QDir(ORAX_PROGRAM_DIR).filePath(name), dir.filePath(name)));
    QVERIFY(QFile::remove(dir.filePath(file)));
    if (!content.isNull())
        writeFile(dir.filePath(file), content);
    programFolder::setPath(dir.path());
    const review::ScoreReportResult result =
        review::computeScoreReport(answers("quantitative", quantitativeRecords, true));
    QVERIFY(!result.report);
    QCOMPARE(result.error, message);
}

QTEST_GUILESS_MAIN(TestReviewScores)
#include "tst_review_scores.moc"
