#pragma once

#include "review/core/ReviewRecord.h"
#include "review/core/ScoreTables.h"

#include <QList>
#include <QString>
#include <QStringList>

// The student's progress over every finished test: the scaled scores of each
// test in the order the tests were taken, and the share of correct answers
// per question type over all of them, so that the weakest type stands out.
namespace review {

// One finished test as the service lists it, with its review records (none
// when the service has nothing to review for it).
struct FinishedTestRecords {
    QString test;
    QList<ReviewRecord> records;
    QString questionList; // the test's, for the length of its sections
};

// The scores of one finished test; position counts every finished test from
// 1, scored or not, so gaps stay visible on the chart.
struct ScorePoint {
    int position = 0;
    QString test;
    ScoreReport scores;
};

// Answers of one question type over all tests. The answer is correct when the
// chosen answer is the correct one, as in the report's table; a type counts
// only within its own section, as the report's tallies do.
struct TypeShare {
    QString heading; // "DS", "PS", "CR", "RC", "SC"
    int answered = 0;
    int correct = 0;
    int percent = 0; // correct ÷ answered × 100, halves away from zero; 0 when none answered
};

struct ScoreProgress {
    QList<ScorePoint> points;
    // Tests without a score: no quantitative or verbal answer (an essay, or
    // nothing to review), or every test when the score tables cannot be read.
    QStringList unscored;
    // Every type, quantitative first, whether answered or not.
    QList<TypeShare> shares;
    // The answered type with the lowest share (the first of equals); "" when
    // no type was answered.
    QString practiseNext;
    // Set when a score table is missing or malformed; it names the file.
    QString scoreError;
};

// A test has a score when it holds a quantitative or a verbal answer.
bool hasScore(const QList<ReviewRecord> &records);

// Scores come from the score tables of the program folder, test by test, by
// the same rules as the statistics report.
ScoreProgress scoreProgress(const QList<FinishedTestRecords> &tests);

} // namespace review
