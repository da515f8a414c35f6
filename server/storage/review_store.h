#pragma once

#include "outcome.h"

#include <QString>

#include <vector>

class Database;

// One stored answer as a review shows it: the answer row and what the
// question says about itself. A question the pack has since dropped keeps its
// answer; its section, type, subject and level are then empty.
struct ReviewedAnswer {
    qint64 answerId = 0; // the order in which the questions were asked
    int questionId = 0;
    QString testId;      // "0": the question bank
    QString databank;    // "1" for a question-bank run
    QString answeredAt;  // UTC ISO time
    QString seconds;     // whole seconds; empty when the client sent none
    QString correctChoice;
    QString verdict;     // "C" or "N"
    QString chosen;      // the choice, or the whole essay
    QString changeCode;  // "0".."4", or ""
    QString section;     // "q", "v", "a"
    QString type;
    QString subject;
    QString level;
};

// Reads the answers a student gave, always of one student, in the order the
// questions were asked.
class ReviewStore final {
public:
    explicit ReviewStore(Database &database) : m_database(database) {}

    // The student's answers in the test (test 0: every question-bank answer).
    Outcome<std::vector<ReviewedAnswer>> ofTest(int userId, int testId);
    // The answers the student gave in question-bank runs.
    Outcome<std::vector<ReviewedAnswer>> ofBankRuns(int userId);
    // The answers of the test the student answered last (the bank aside);
    // none when the student has answered no test.
    Outcome<std::vector<ReviewedAnswer>> ofLatestTest(int userId);

private:
    Outcome<std::vector<ReviewedAnswer>> select(const QString &where, const QVariantList &values);

    Database &m_database;
};
