/*
 * Reads the score tables from the program folder and turns a student's review records into section
 * scores and an overall score. Each reader splits its file with readLines, parses every line
 * strictly with number or threeNumbers, and returns either the whole table or an error naming the
 * file and the first bad line. Compute_Section_Score reads a section's weight table, sums counted
 * answers in whole ten-thousandths through weightedSum, extrapolates a shortened section when
 * asked, and then maps the raw score through the scale table. computeScoreReport scores
 * quantitative, then verbal, then reads the overall table, stopping at the first error.
 */
#include "review/core/ScoreTables.h"

#include "core/ProgramFolder.h"
#include "protocol/Section.h"
#include "review/core/ReviewRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace review {

namespace {

// The tab separates the three fields of a conversion line; the percent sign is stripped only from
// the third field of the overall table.
const QString tab = QStringLiteral("\t");
const QString percentSign = QStringLiteral("%");

QString missingError(const QString &file)
{
    return QStringLiteral("The score table %1 is missing from the program folder, so the report "
                          "cannot show the scores.")
        .arg(file);
}

QString unreadableError(const QString &file)
{
    return QStringLiteral("The score table %1 cannot be read, so the report cannot show the scores.").arg(file);
}

QString emptyError(const QString &file)
{
    return QStringLiteral("The score table %1 is empty, so the report cannot show the scores.").arg(file);
}

// Callers pass i + 1, so the line number is 1-based and matches what a text editor shows.
QString lineError(const QString &file, qsizetype line, const QString &expected)
{
    return QStringLiteral("The score table %1 is damaged: line %2 is not %3, so the report cannot "
                          "show the scores.")
        .arg(file)
        .arg(line)
        .arg(expected);
}

// The lines of a table file. Lines end with CR LF (a lone LF is taken as
// well); the last line may lack its ending.
struct Lines {
    QStringList lines;
    QString error;
};

Lines readLines(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists())
        return {{}, missingError(name)};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, unreadableError(name)};
    // Splitting on LF and then chopping a trailing CR accepts both CR LF and lone LF endings; a
    // final ending leaves one empty element, which is dropped so it does not count as a blank
    // line.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (lines.isEmpty())
        return {{}, emptyError(name)};
    return {lines, {}};
}

// A plain decimal number: no blanks around it, no digit grouping ("1,5"
// is not one and a half), no infinity or "nan".
std::optional<double> number(const QString &text)
{
    // Comparing with the trimmed text rejects any leading or trailing whitespace, so " 12" fails
    // here rather than being left to the locale parser.
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    // Built once on first use; the C locale fixes '.' as the decimal point whatever the user's
    // locale, and RejectGroupSeparator makes a comma in the text a parse failure.
    static const QLocale plain = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    bool ok = false;
    const double value = plain.toDouble(text, &ok);
    // Only finite values pass, so no infinity or NaN ever reaches a table.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The three tab-separated numbers of a conversion line; the third may carry
// a trailing "%" when percentAllowed.
std::optional<std::array<double, 3>> threeNumbers(const QString &line, bool percentAllowed)
{
    // Exactly three fields are required, so a missing or an extra tab fails the whole line; empty
    // fields fail later in number.
    const QStringList parts = line.split(tab);
    if (parts.size() != 3)
        return std::nullopt;
    QString third = parts.at(2);
    // Removes the sign wherever it stands in the field, so "85%" becomes "85".
    if (percentAllowed)
        third.remove(percentSign);
    const std::optional<double> a = number(parts.at(0));
    const std::optional<double> b = number(parts.at(1));
    const std::optional<double> c = number(third);
    if (!a || !b || !c)
        return std::nullopt;
    return std::array<double, 3>{*a, *b, *c};
}

} // namespace

// Line i holds the weight of the (i+1)-th question asked in the section; the first line that is
// not a plain number aborts the read.
TableRead<QList<double>> readWeightTable(const QString &path)
{
    const Lines read = readLines(path);
    if (!read.error.isEmpty())
        return {std::nullopt, read.error};
    QList<double> weights;
    for (qsizetype i = 0; i < read.lines.size(); ++i) {
        const std::optional<double> weight = number(read.lines.at(i));
        if (!weight)
            return {std::nullopt, lineError(QFileInfo(path).fileName(), i + 1, QStringLiteral("a number"))};
        weights.append(*weight);
    }
    return {weights, {}};
}

TableRead<QList<ScaleLine>> readScaleTable(const QString &path)
{
    const Lines read = readLines(path);
    if (!read.error.isEmpty())
        return {std::nullopt, read.error};
    QList<ScaleLine> table;
    for (qsizetype i = 0; i < read.lines.size(); ++i) {
        const auto values = threeNumbers(read.lines.at(i), false);
        if (!values)
            return {std::nullopt,
                    lineError(QFileInfo(path).fileName(), i + 1,
                              QStringLiteral("a percentile, a score and a threshold separated by tabs"))};
        // Fields map in file order to percentile, scaled and threshold.
        table.append({(*values)[0], (*values)[1], (*values)[2]});
    }
    return {table, {}};
}

TableRead<QList<OverallLine>> readOverallTable(const QString &path)
{
    const Lines read = readLines(path);
    if (!read.error.isEmpty())
        return {std::nullopt, read.error};
    QList<OverallLine> table;
    for (qsizetype i = 0; i < read.lines.size(); ++i) {
        const auto values = threeNumbers(read.lines.at(i), true);
        if (!values)
            return {std::nullopt,
                    lineError(QFileInfo(path).fileName(), i + 1,
                              QStringLiteral("a score sum, an overall score and a percentile separated by tabs"))};
        // Fields map in file order to section sum, overall score and percentile.
        table.append({(*values)[0], (*values)[1], (*values)[2]});
    }
    return {table, {}};
}

SectionTables sectionTables(Section section)
{
    SectionTables tables;
    if (section == Section::Quantitative)
        tables = {QStringLiteral("quantitative"), 37, QStringLiteral("q_table_1.txt"), {}};
    else
        tables = {QStringLiteral("verbal"), 41, QStringLiteral("v_table_1.txt"), {}};
    // Derives the scale file from the weight file, so "q_table_1.txt" becomes "q_table_2.txt";
    // every "_1" in the name is replaced.
    tables.scaleFile = QString(tables.weightFile).replace(QStringLiteral("_1"), QStringLiteral("_2"));
    return tables;
}

namespace {

// Scores are added and compared in whole ten-thousandths. The tables carry
// weights of two decimals and thresholds of one; in binary floating point
// 65.6 built from such weights comes out a hair above the 65.6 of the table,
// and equality with a threshold would select the line above it. Halving a
// weight of up to three decimals stays exact in these units.
using Units = qint64;
constexpr double unitsPerPoint = 10000;

// Rounds to the nearest unit, halves away from zero: a weight of 0.35 becomes 3500 units.
Units toUnits(double value)
{
    return std::llround(value * unitsPerPoint);
}

double fromUnits(Units units)
{
    return double(units) / unitsPerPoint;
}

} // namespace

namespace {

// The Part's sum over the first `positions` places of a section: each record
// in order adds its place's weight when it counts; every place from the last
// record up to `positions` that was never asked costs half its weight.
std::optional<Units> weightedSum(const QList<ReviewRecord> &records, const QString &section,
                                 const QList<double> &weights, int positions)
{
    // asked counts the section's records in order, so the k-th record takes weight k whatever its
    // question is; a section with more records than weights yields nothing.
    Units raw = 0;
    qsizetype asked = 0;
    for (const ReviewRecord &record : records) {
        if (record.section != section)
            continue;
        ++asked;
        if (asked > weights.size())
            return std::nullopt;
        if (record.countsForScore())
            raw += toUnits(weights.at(asked - 1));
    }
    if (positions > weights.size())
        return std::nullopt;
    // Integer division truncates, so a 0.333 weight (3330 units) costs 1665. Example: weights 1,
    // 2, 3, 4 over four positions with three records, the first and third counting: 1 + 3 = 4,
    // minus half of 4 for the unasked fourth, gives 2.
    for (qsizetype position = asked + 1; position <= positions; ++position)
        raw -= toUnits(weights.at(position - 1)) / 2;
    // A raw sum pushed below zero by the penalties is reported as 0.
    return std::max<Units>(raw, 0);
}

// Callers make sure places does not exceed the number of weights.
Units weightOfPlaces(const QList<double> &weights, int places)
{
    Units total = 0;
    for (int k = 0; k < places; ++k)
        total += toUnits(weights.at(k));
    return total;
}

} // namespace

std::optional<double> rawScore(const QList<ReviewRecord> &records, const QString &section,
                               const QList<double> &weights, int questionCount)
{
    const std::optional<Units> raw = weightedSum(records, section, weights, questionCount);
    return raw ? std::optional<double>(fromUnits(*raw)) : std::nullopt;
}

std::optional<double> estimatedRawScore(const QList<ReviewRecord> &records, const QString &section,
                                        const QList<double> &weights, int questionCount, int placesInTest)
{
    // A placesInTest outside 1 to questionCount − 1 means a full section, scored without
    // extrapolation.
    if (placesInTest <= 0 || placesInTest >= questionCount)
        return rawScore(records, section, weights, questionCount);
    // Checked up front because weightOfPlaces below indexes the weights up to questionCount.
    if (questionCount > weights.size())
        return std::nullopt;
    const std::optional<Units> raw = weightedSum(records, section, weights, placesInTest);
    if (!raw)
        return std::nullopt;
    const Units asked = weightOfPlaces(weights, placesInTest);
    // The test's places all weigh nothing, so there is nothing to scale from.
    if (asked <= 0)
        return 0.0;
    // raw × full ÷ asked, to the nearest unit, halves up.
    const Units full = weightOfPlaces(weights, questionCount);
    // Example: raw 10 (100000 units), full 50 (500000), asked 25 (250000): (2·100000·500000 +
    // 250000) ÷ 500000 = 200000 units, that is 20.
    return fromUnits((2 * *raw * full + asked) / (2 * asked));
}

int placesInList(const QString &questionList, protocol::Section section)
{
    int places = 0;
    // Empty entries are skipped, so an empty list gives 0; an entry's section is decided by its
    // text before the first ':', or by the whole entry when it has no colon.
    for (const QString &entry : questionList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (protocol::sectionOfLetter(entry.section(QLatin1Char(':'), 0, 0)) == section)
            ++places;
    }
    return places;
}

QString shortWeightTableError(const QString &file, qsizetype lines, qsizetype needed)
{
    return QStringLiteral("The score table %1 has %2 lines but the report needs %3, so it cannot show the "
                          "scores.")
        .arg(file)
        .arg(lines)
        .arg(needed);
}

Scaled scaleRawScore(const QList<ScaleLine> &lines, double raw)
{
    Scaled result;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // Comparing in units makes a raw equal to a threshold match exactly. Example: thresholds
        // 70, 65.6, 60 and raw 65.6 match both pairs, and the later pair wins, giving the line
        // whose threshold is 65.6. A table of fewer than two lines, or a raw above the first
        // threshold or below the last, leaves both values 0.
        if (toUnits(lines.at(i).threshold) >= toUnits(raw) && toUnits(lines.at(i + 1).threshold) <= toUnits(raw))
            result = {lines.at(i).scaled, lines.at(i).percentile};
    }
    return result;
}

Scaled overallScore(const QList<OverallLine> &lines, const Scaled &quantitative, const Scaled &verbal)
{
    double key = verbal.scaled + quantitative.scaled;
    Scaled result{key, verbal.percentile + quantitative.percentile};
    for (const OverallLine &line : lines) {
        // Exact equality is why computeScoreReport builds the section scores from their shown
        // text. Example: 40 + 35 = 75 and a line "75, 650, 80%" give 650 and 80, and the key
        // becomes 650 for the lines after it; with no match the plain sums stay.
        if (line.sectionSum == key) {
            result = {line.overall, line.percentile};
            key = line.overall;
        }
    }
    return result;
}

SectionScoreResult Compute_Section_Score(const QList<ReviewRecord> &records, Section section, int placesInTest)
{
    const SectionTables tables = sectionTables(section);
    const auto weights = readWeightTable(programFolder::file(tables.weightFile));
    if (!weights.table)
        return {std::nullopt, weights.error};
    const std::optional<double> raw =
        estimatedRawScore(records, tables.recordSection, *weights.table, tables.questionCount, placesInTest);
    // The raw score fails only when the weights are too short, either for the section's records or
    // for the question count, so the error asks for the larger of the two.
    if (!raw) {
        qsizetype asked = 0;
        for (const ReviewRecord &record : records)
            asked += record.section == tables.recordSection ? 1 : 0;
        return {std::nullopt, shortWeightTableError(tables.weightFile, weights.table->size(),
                                                    std::max<qsizetype>(asked, tables.questionCount))};
    }
    const auto scale = readScaleTable(programFolder::file(tables.scaleFile));
    if (!scale.table)
        return {std::nullopt, scale.error};
    // Uses the same range as estimatedRawScore, so the flag is set exactly when the score was
    // extrapolated.
    const bool estimated = placesInTest > 0 && placesInTest < tables.questionCount;
    return {SectionScore{*raw, scaleRawScore(*scale.table, *raw), estimated}, {}};
}

// Errors come in a fixed order: quantitative weights, quantitative scale, verbal weights, verbal
// scale, then the overall table, which is read only once both sections have succeeded.
ScoreReportResult computeScoreReport(const QList<ReviewRecord> &records, const QString &questionList)
{
    const SectionScoreResult quantitative = Compute_Section_Score(
        records, Section::Quantitative, placesInList(questionList, protocol::Section::Quantitative));
    if (!quantitative.score)
        return {std::nullopt, quantitative.error};
    const SectionScoreResult verbal =
        Compute_Section_Score(records, Section::Verbal, placesInList(questionList, protocol::Section::Verbal));
    if (!verbal.score)
        return {std::nullopt, verbal.error};
    const auto overall = readOverallTable(programFolder::file(overallTableFile));
    if (!overall.table)
        return {std::nullopt, overall.error};
    // The report shows the section scores as text and reads them back for the
    // overall key, so the key is built from the shown values.
    const auto shown = [](const Scaled &s) {
        return Scaled{scoreText(s.scaled).toDouble(), scoreText(s.percentile).toDouble()};
    };
    return {ScoreReport{*quantitative.score, *verbal.score,
                        overallScore(*overall.table, shown(quantitative.score->result),
                                     shown(verbal.score->result))},
            {}};
}

QString scoreText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace review
