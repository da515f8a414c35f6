/*
 * Builds the statistics report's tables from review records. tallyRecords counts each section and
 * each question type in one pass, typeReportRows turns those tallies into per-type rows plus a
 * TOTAL row, and questionList builds the numbered question table. Smaller helpers format times,
 * percentages, answer letters, answer-change texts and difficulty labels. Percentages and average
 * times are rounded in integer arithmetic.
 */
#include "review/core/StatisticsReport.h"

#include "review/core/ScoreTables.h"

#include <algorithm>

namespace review {

namespace {

const QString quantitativeSection = QStringLiteral("quantitative");
const QString verbalSection = QStringLiteral("verbal");
const QString essaySection = QStringLiteral("awa");
const QString noTime = QStringLiteral("00:00");

QString percentText(int value)
{
    return QString::number(value) + QStringLiteral("%");
}

// seconds ÷ count rounded to whole seconds, halves to even.
int averageSeconds(int seconds, int count)
{
    // count must not be zero; callers pass it only when it is positive. Example: 7 ÷ 2 gives 3
    // remainder 1, a tie with an odd quotient, so 4; 5 ÷ 2 keeps 2.
    int quotient = seconds / count;
    const int remainder = seconds % count;
    if (2 * remainder > count || (2 * remainder == count && quotient % 2 == 1))
        ++quotient;
    return quotient;
}

// count and correct cover every record of the type, while seconds sums only the records that carry
// a time and timed counts those records, so the average time divides by timed.
struct TypeTally {
    const char *heading;
    int count;
    int correct;
    int seconds;
    int timed;
};

TypeRow typeRow(const TypeTally &tally)
{
    TypeRow row;
    row.heading = QString::fromLatin1(tally.heading);
    const int wrong = tally.count - tally.correct;
    row.correct = QString::number(tally.correct);
    row.wrong = QString::number(wrong);
    // With no records of the type, both percentages show 0% instead of dividing by zero.
    if (tally.count == 0) {
        row.correctPercent = percentText(0);
        row.wrongPercent = percentText(0);
    } else {
        row.correctPercent = percentText(percent(tally.correct, tally.count));
        row.wrongPercent = percentText(percent(wrong, tally.count));
    }
    row.averageTime = tally.timed == 0 ? noTime : Convert_Seconds_To_Time(averageSeconds(tally.seconds, tally.timed));
    return row;
}

// The TOTAL row: counts summed from the type rows, percentages over every
// record of the section (types outside the rows included), the unanswered
// questions out of the section's question count.
TypeRow totalRow(const QList<TypeTally> &types, int sectionCount, int questionCount)
{
    int correct = 0, wrong = 0, seconds = 0, timed = 0;
    for (const TypeTally &type : types) {
        correct += type.correct;
        wrong += type.count - type.correct;
        seconds += type.seconds;
        timed += type.timed;
    }
    TypeRow row;
    row.heading = QStringLiteral("TOTAL");
    row.correct = QString::number(correct);
    row.wrong = QString::number(wrong);
    // A correct or wrong count above zero implies records in the section, so sectionCount is never
    // zero when percent is called.
    row.correctPercent = percentText(correct == 0 ? 0 : percent(correct, sectionCount));
    row.wrongPercent = percentText(wrong <= 0 ? 0 : percent(wrong, sectionCount));
    row.notAnswered = QString::number(questionCount - sectionCount);
    row.averageTime = timed == 0 ? noTime : Convert_Seconds_To_Time(averageSeconds(seconds, timed));
    return row;
}

void addTo(int &count, int &correct, int &seconds, int &timed, const ReviewRecord &record)
{
    ++count;
    if (record.seconds) {
        seconds += *record.seconds;
        ++timed;
    }
    if (record.answeredCorrectly())
        ++correct;
}

} // namespace

int percent(int part, int whole)
{
    return (200 * part + whole) / (2 * whole);
}

ReviewTallies tallyRecords(const QList<ReviewRecord> &records)
{
    ReviewTallies t;
    // Records of other sections are skipped; a record of an unlisted type still counts in its
    // section's totals.
    for (const ReviewRecord &record : records) {
        const bool correct = record.answeredCorrectly();
        if (record.section == quantitativeSection) {
            ++t.QuantCount;
            t.QuantCorrect += correct ? 1 : 0;
            if (record.type == QLatin1String("ds"))
                addTo(t.DsCount, t.DsCorrect, t.DsSeconds, t.DsTimed, record);
            else if (record.type == QLatin1String("ps"))
                addTo(t.PsCount, t.PsCorrect, t.PsSeconds, t.PsTimed, record);
        } else if (record.section == verbalSection) {
            ++t.VerbalCount;
            t.VerbalCorrect += correct ? 1 : 0;
            if (record.type == QLatin1String("cr"))
                addTo(t.CrCount, t.CrCorrect, t.CrSeconds, t.CrTimed, record);
            else if (record.type == QLatin1String("rc"))
                addTo(t.RcCount, t.RcCorrect, t.RcSeconds, t.RcTimed, record);
            else if (record.type == QLatin1String("sc"))
                addTo(t.ScCount, t.ScCorrect, t.ScSeconds, t.ScTimed, record);
        }
    }
    return t;
}

QList<TypeRow> typeReportRows(const ReviewTallies &t, const QString &typeList, int placesInTest)
{
    QList<TypeTally> types;
    int sectionCount = 0;
    int questionCount = 0;
    // typeList must equal one of the two type lists exactly; anything else yields no rows.
    if (typeList == quantitativeTypes) {
        types = {{"DS", t.DsCount, t.DsCorrect, t.DsSeconds, t.DsTimed}, {"PS", t.PsCount, t.PsCorrect, t.PsSeconds, t.PsTimed}};
        sectionCount = t.QuantCount;
        questionCount = sectionTables(Section::Quantitative).questionCount;
    } else if (typeList == verbalTypes) {
        types = {{"CR", t.CrCount, t.CrCorrect, t.CrSeconds, t.CrTimed},
                 {"RC", t.RcCount, t.RcCorrect, t.RcSeconds, t.RcTimed},
                 {"SC", t.ScCount, t.ScCorrect, t.ScSeconds, t.ScTimed}};
        sectionCount = t.VerbalCount;
        questionCount = sectionTables(Section::Verbal).questionCount;
    } else {
        return {};
    }
    // A shortened section counts its unanswered questions out of the test's length instead of the
    // exam's.
    if (placesInTest > 0)
        questionCount = std::min(questionCount, placesInTest);
    QList<TypeRow> rows;
    for (const TypeTally &type : types)
        rows.append(typeRow(type));
    rows.append(totalRow(types, sectionCount, questionCount));
    return rows;
}

QuestionList questionList(const QList<ReviewRecord> &records, const QString &typeList)
{
    QuestionList list;
    for (const ReviewRecord &record : records) {
        // A record is kept when its type occurs as text within typeList; essay records are always
        // left out.
        if (!typeList.contains(record.type) || record.section == essaySection)
            continue;
        QuestionRow row;
        row.questionId = record.questionId;
        // Numbers run from 1 over the kept records only.
        row.number = static_cast<int>(list.rows.size()) + 1;
        row.type = record.type.toUpper();
        row.subject = record.subject.toUpper();
        row.correctLetter = answerLetter(record.correctAnswer);
        row.chosenLetter = answerLetter(record.chosenAnswer);
        row.time = recordTimeText(record.seconds);
        row.answerChange = answerChangeText(record.changeCode);
        row.wrong = !record.answeredCorrectly();
        list.rows.append(row);
        if (row.wrong)
            ++list.wrong;
        else
            ++list.correct;
    }
    return list;
}

QString Convert_Seconds_To_Time(int seconds)
{
    // Negative times show as 00:00; minutes are not carried into hours, so 3725 seconds show as
    // "62:05".
    if (seconds < 0)
        seconds = 0;
    const auto twoDigits = [](int part) { return QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0')); };
    return twoDigits(seconds / 60) + QStringLiteral(":") + twoDigits(seconds % 60);
}

QString recordTimeText(const std::optional<int> &seconds)
{
    return seconds ? Convert_Seconds_To_Time(*seconds) : QStringLiteral("--:--");
}

QString answerLetter(const QString &choice)
{
    static const QStringList choices = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                        QStringLiteral("4"), QStringLiteral("5")};
    const qsizetype index = choices.indexOf(choice);
    // Answers "1" to "5" become A to E; anything else, the empty text included, gives an empty
    // letter.
    return index < 0 ? QString() : QString(QLatin1Char(static_cast<char>('A' + index)));
}

QString answerChangeText(const QString &code)
{
    static const QStringList texts = {QStringLiteral("Correct"), QStringLiteral("Right To Wrong"),
                                      QStringLiteral("Wrong To Right"), QStringLiteral("Wrong To Wrong"),
                                      QStringLiteral("Wrong")};
    static const QStringList codes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("4")};
    // The codes match the texts by position; an unknown code gives empty text.
    const qsizetype index = codes.indexOf(code);
    return index < 0 ? QString() : texts.at(index);
}

QString difficultyLabel(const QString &difficulty)
{
    // Only "1" to "5" have labels; any other value gives empty text.
    if (difficulty == QLatin1String("1") || difficulty == QLatin1String("2"))
        return QStringLiteral("Easy");
    if (difficulty == QLatin1String("3"))
        return QStringLiteral("Medium");
    if (difficulty == QLatin1String("4") || difficulty == QLatin1String("5"))
        return QStringLiteral("Difficult");
    return {};
}

} // namespace review
