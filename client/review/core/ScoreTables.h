#pragma once

#include "protocol/Section.h"

#include <QList>
#include <QString>

#include <optional>

// The score tables shipped in the program folder and the rules that turn a
// section's answers into a scaled score and a percentile, and the two
// sections into an overall score. Readers return the table or an error text
// that names the file; nothing here shows a message.
namespace review {

struct ReviewRecord;

// One line of a section's conversion table (q_table_2.txt, v_table_2.txt):
// "percentile<TAB>scaled<TAB>threshold".
struct ScaleLine {
    double percentile = 0;
    double scaled = 0;
    double threshold = 0;
};

// One line of the overall table (g_table.txt): "sum<TAB>overall<TAB>NN%".
struct OverallLine {
    double sectionSum = 0;
    double overall = 0;
    double percentile = 0;
};

template <typename T>
struct TableRead {
    std::optional<T> table;
    QString error; // set when table is empty
};

// Weight tables (q_table_1.txt, v_table_1.txt): one number per line; line k
// weighs the k-th question asked in the section.
TableRead<QList<double>> readWeightTable(const QString &path);
TableRead<QList<ScaleLine>> readScaleTable(const QString &path);
TableRead<QList<OverallLine>> readOverallTable(const QString &path);

enum class Section { Quantitative, Verbal };

// The fixed facts of a section: its name in the records, its question count
// and its two table files.
struct SectionTables {
    QString recordSection; // "quantitative" / "verbal"
    int questionCount = 0; // 37 / 41
    QString weightFile;    // "q_table_1.txt" / "v_table_1.txt"
    QString scaleFile;     // the weight file with "_1" replaced by "_2"
};
SectionTables sectionTables(Section section);

inline const QString overallTableFile = QStringLiteral("g_table.txt");

// The raw score of a section: each of the section's records in order adds
// the weight of its position when its verdict is "C"; every position from
// the last record up to the question count that was never asked costs half
// its weight; the result is at least 0. Nothing when the weights do not
// cover the question count or the section's records.
std::optional<double> rawScore(const QList<ReviewRecord> &records, const QString &section,
                               const QList<double> &weights, int questionCount);

// A section of a test shorter than the exam's (the diagnostic test asks 20
// questions where the exam asks 37 or 41) scored as the exam's would be: the
// same sum over the places the test has, then scaled by the weight of all
// the exam's places over the weight of the test's. Counting the exam's places
// the test never had as unasked would put every such test at the bottom of
// the table. placesInTest 0, or not below the question count, is rawScore.
std::optional<double> estimatedRawScore(const QList<ReviewRecord> &records, const QString &section,
                                        const QList<double> &weights, int questionCount, int placesInTest);

// The number of entries of a section in a test's question list
// ("q:1001,v:2001,..."); 0 for an empty list.
int placesInList(const QString &questionList, protocol::Section section);

// The weight-table error for a table too short for what it has to score.
QString shortWeightTableError(const QString &file, qsizetype lines, qsizetype needed);

struct Scaled {
    double scaled = 0;
    double percentile = 0;
};

// Walks neighbouring lines (i, i+1): a pair matches when line i's threshold is
// not below raw and line i+1's not above it; the last matching pair gives line
// i's score and percentile. Both 0 when no pair matches.
Scaled scaleRawScore(const QList<ScaleLine> &lines, double raw);

// The overall score: the key starts as the sum of the two section scores and
// the percentile as the sum of their percentiles; each line in order whose
// first value equals the key gives its score and percentile, and its score
// becomes the key for the lines after it.
Scaled overallScore(const QList<OverallLine> &lines, const Scaled &quantitative, const Scaled &verbal);

struct SectionScore {
    double raw = 0;
    Scaled result;
    bool estimated = false; // scored from a test shorter than the exam
};

// Computes one section's score from its two tables in the program folder.
struct SectionScoreResult {
    std::optional<SectionScore> score;
    QString error;
};
// placesInTest is the section's length in the test, when known and shorter
// than the exam's; 0 scores it as a full section.
SectionScoreResult Compute_Section_Score(const QList<ReviewRecord> &records, Section section, int placesInTest = 0);

struct ScoreReport {
    SectionScore quantitative;
    SectionScore verbal;
    Scaled overall;
    bool estimated() const { return quantitative.estimated || verbal.estimated; }
};

// Both sections and the overall score from the five tables in the program
// folder; on the first table that is missing or malformed, its error.
struct ScoreReportResult {
    std::optional<ScoreReport> report;
    QString error;
};
// The test's question list tells the length of its sections; without it
// every section is scored as the exam's.
ScoreReportResult computeScoreReport(const QList<ReviewRecord> &records, const QString &questionList = {});

// Said beside the scores of a test with a shortened section.
inline const QString estimatedScoresNote = QStringLiteral("These scores are estimates.");
inline const QString estimatedScoresWhy =
    QStringLiteral("This test asks fewer questions than the exam, so its scores are estimated from the "
                   "questions it has.");

// A number in its shortest decimal form, as the report shows it: 48, 12.5.
QString scoreText(double value);

} // namespace review
