#pragma once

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
};

// Computes one section's score from its two tables in the program folder.
struct SectionScoreResult {
    std::optional<SectionScore> score;
    QString error;
};
SectionScoreResult Compute_Section_Score(const QList<ReviewRecord> &records, Section section);

struct ScoreReport {
    SectionScore quantitative;
    SectionScore verbal;
    Scaled overall;
};

// Both sections and the overall score from the five tables in the program
// folder; on the first table that is missing or malformed, its error.
struct ScoreReportResult {
    std::optional<ScoreReport> report;
    QString error;
};
ScoreReportResult computeScoreReport(const QList<ReviewRecord> &records);

// A number in its shortest decimal form, as the report shows it: 48, 12.5.
QString scoreText(double value);

} // namespace review
