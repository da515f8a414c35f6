#pragma once

#include "content/question_content.h"
#include "outcome.h"
#include "storage/timed_cache.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

class Database;
struct ContentPack;

// A question ready to be sent: the question plus its passage text when it
// belongs to a passage set.
struct StoredQuestion {
    ContentQuestion question;
    QString passageText;
};

// What a request asks for when it names no question: empty fields match anything.
struct QuestionPick {
    QString section;
    QString type;
    QString subject;
    int lowestLevel = 1;
    int highestLevel = 5;
    bool bankOnly = false;      // leave out what the bank cannot show (passage sets, essays)
    bool firstOfSetOnly = false; // passage sets start at their first question
};

// How many question-bank questions one subject has (or the student has done).
struct SubjectCount {
    QString subject;
    int count = 0;
};

// Which bank questions a subject count takes in: a band of levels, and
// either every subject or only the free samples.
struct BankSubjectFilter {
    int lowestLevel = 1;
    int highestLevel = 5;
    bool freeOnly = false;
};

// The content pack's questions, reading passages and tests, and the queries
// that choose a question for a request. Each question comes with its passage
// when it is in a set.
// Questions by number, found lately. The pack's questions change only when a
// service loads a pack, so a minute's staleness is harmless.
using QuestionCache = TimedCache<int, std::optional<StoredQuestion>>;
// The question ids a pick's conditions select, by the statement and its values.
using CandidateCache = TimedCache<QString, QList<int>>;
inline constexpr std::chrono::seconds questionCacheLife{60};
inline constexpr qsizetype questionCacheLimit = 40000;

class QuestionsStore final {
public:
    QuestionsStore(Database &database, QuestionCache &cache, CandidateCache &candidates)
        : m_database(database)
        , m_cache(cache)
        , m_candidates(candidates)
    {
    }

    Outcome<std::optional<StoredQuestion>> byNumber(int number);
    Outcome<std::optional<StoredQuestion>> inPassage(int passageId, int position);
    // A random question matching the pick that the user has not answered yet.
    Outcome<std::optional<StoredQuestion>> pick(const QuestionPick &wanted, int userId);

    // The bank's subjects with their question counts in the filter, by name;
    // subjects without questions there are left out.
    Outcome<std::vector<SubjectCount>> bankSubjects(const BankSubjectFilter &filter);
    // The same, counting only the questions the user has answered. Any answer
    // counts, since pick() never offers an answered question again.
    Outcome<std::vector<SubjectCount>> bankSubjectsDone(const BankSubjectFilter &filter, int userId);
    // Whether the bank holds any question of this subject.
    Outcome<bool> bankHasSubject(const QString &subject);

    // Stores the pack's passages, questions and tests inside the caller's
    // transaction, removing those the pack no longer has. False on any failure.
    static bool storePackQuestions(const QSqlDatabase &db, const ContentPack &pack);

private:
    Database &m_database;
    QuestionCache &m_cache;
    CandidateCache &m_candidates;
};
