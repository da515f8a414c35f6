#pragma once

#include "review/core/ReviewRecord.h"

#include <QList>
#include <QString>

#include <optional>

// What the statistics report shows besides the scores: the tallies per
// section and type, the per-type table, the question list of a section and
// its chart counts, and the small texts of the lists.
namespace review {

// Counts and second sums over one test's records; every field starts at 0.
// *Timed counts the records whose time is known, which the averages divide by.
struct ReviewTallies {
    int QuantCount = 0, QuantCorrect = 0;
    int DsCount = 0, DsCorrect = 0, DsSeconds = 0, DsTimed = 0;
    int PsCount = 0, PsCorrect = 0, PsSeconds = 0, PsTimed = 0;
    int VerbalCount = 0, VerbalCorrect = 0;
    int CrCount = 0, CrCorrect = 0, CrSeconds = 0, CrTimed = 0;
    int RcCount = 0, RcCorrect = 0, RcSeconds = 0, RcTimed = 0;
    int ScCount = 0, ScCorrect = 0, ScSeconds = 0, ScTimed = 0;
};

// A record is correct here when its chosen answer is the correct one. A type
// outside its section ("ds" among verbal records) counts for the section
// only.
ReviewTallies tallyRecords(const QList<ReviewRecord> &records);

// The type lists the report's section choice passes around.
inline const QString quantitativeTypes = QStringLiteral("ds;ps");
inline const QString verbalTypes = QStringLiteral("rc;cr;sc");

// One row of the per-type table, every cell as shown.
struct TypeRow {
    QString heading;
    QString correct;
    QString correctPercent;
    QString wrong;
    QString wrongPercent;
    QString notAnswered; // empty in the type rows
    QString averageTime;
};

// The rows for a type list: "DS", "PS", "TOTAL" for quantitativeTypes, "CR",
// "RC", "SC", "TOTAL" for verbalTypes; no rows for any other list.
// placesInTest: the section's length in the test when it is shorter than
// the exam's (a diagnostic test), for the TOTAL row's unanswered count; 0
// for the exam's.
QList<TypeRow> typeReportRows(const ReviewTallies &tallies, const QString &typeList, int placesInTest = 0);

// One item of a section's question list.
struct QuestionRow {
    QString questionId;    // hidden column, read back by a double click
    int number = 0;        // running number from 1
    QString type;          // upper-cased
    QString subject;       // upper-cased
    QString correctLetter;
    QString chosenLetter;
    QString time;
    QString answerChange;
    bool wrong = false;    // the chosen answer differs from the correct one
};

struct QuestionList {
    QList<QuestionRow> rows;
    int wrong = 0;   // the chart's "Wrong" bar
    int correct = 0; // the chart's "Correct" bar
};

// The records, in order, whose type occurs in the type list as a substring
// (so an empty type is in every list) and whose section is not "awa".
QuestionList questionList(const QList<ReviewRecord> &records, const QString &typeList);

// part ÷ whole × 100 as a whole number, halves away from zero; whole > 0.
int percent(int part, int whole);

// Whole seconds as minutes:seconds, each part at least two digits; a
// negative count shows as 00:00.
QString Convert_Seconds_To_Time(int seconds);
// A record's time as the lists show it; an unknown time as "--:--".
QString recordTimeText(const std::optional<int> &seconds);

// "1" to "5" as "A" to "E"; anything else the empty text.
QString answerLetter(const QString &choice);
// The answer-change code "0" to "4" as its text; anything else the empty text.
QString answerChangeText(const QString &code);
// "1"/"2" Easy, "3" Medium, "4"/"5" Difficult; anything else the empty text.
QString difficultyLabel(const QString &difficulty);

} // namespace review
