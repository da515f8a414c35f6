/*
 * Reads one student's stored answers for review, each joined with what its question says about
 * itself. The three public queries pass select() a WHERE fragment and its values. select() puts
 * the fragment into the shared statement, runs it and turns each row into a ReviewedAnswer through
 * readAnswer(). The user id is always the first value bound, because it fills the statement's
 * first placeholder.
 */
#include "storage/review_store.h"

#include "storage/database.h"

#include <QSqlQuery>

namespace {

// The LEFT JOIN keeps answers whose question is gone; COALESCE then yields '' or 0 for its fields.
const QString selectAnswers = QStringLiteral(
    "SELECT a.id, a.question_id, a.test_id, a.databank, a.answered_at, COALESCE(a.answer_seconds, -1),"
    " a.correct_answer, a.verdict, a.answer_chosen, a.change_code,"
    " COALESCE(q.section, ''), COALESCE(q.question_type, ''), COALESCE(q.subject, ''), COALESCE(q.level, 0)"
    " FROM answers a LEFT JOIN questions q ON q.question_id = a.question_id"
    " WHERE a.user_id = ? AND %1 ORDER BY a.id");

ReviewedAnswer readAnswer(const QSqlQuery &query)
{
    ReviewedAnswer answer;
    answer.answerId = query.value(0).toLongLong();
    answer.questionId = query.value(1).toInt();
    answer.testId = query.value(2).toString();
    answer.databank = query.value(3).toString();
    answer.answeredAt = query.value(4).toString();
    const int seconds = query.value(5).toInt();
    // A NULL answer_seconds arrives as -1 and becomes an empty string.
    answer.seconds = seconds < 0 ? QString() : QString::number(seconds);
    answer.correctChoice = query.value(6).toString();
    answer.verdict = query.value(7).toString();
    answer.chosen = query.value(8).toString();
    answer.changeCode = query.value(9).toString();
    answer.section = query.value(10).toString();
    answer.type = query.value(11).toString();
    answer.subject = query.value(12).toString();
    const int level = query.value(13).toInt();
    // Stored levels lie in 1..5, so 0 only marks a missing question.
    answer.level = level == 0 ? QString() : QString::number(level);
    return answer;
}

} // namespace

Outcome<std::vector<ReviewedAnswer>> ReviewStore::select(const QString &where, const QVariantList &values)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, selectAnswers.arg(where), values);
    if (!query)
        return ServiceError::Storage;
    std::vector<ReviewedAnswer> answers;
    while (query->next())
        answers.push_back(readAnswer(*query));
    return answers;
}

Outcome<std::vector<ReviewedAnswer>> ReviewStore::ofTest(int userId, int testId)
{
    // Test ids are stored as text, so testId 7 is bound as "7".
    return select(QStringLiteral("a.test_id = ?"), {userId, QString::number(testId)});
}

Outcome<std::vector<ReviewedAnswer>> ReviewStore::ofBankRuns(int userId)
{
    return select(QStringLiteral("a.test_id = '0' AND a.databank = '1'"), {userId});
}

Outcome<std::vector<ReviewedAnswer>> ReviewStore::ofLatestTest(int userId)
{
    // The user id is bound twice, for the outer filter and for the subquery. With no test answer
    // the subquery gives NULL and no row matches.
    return select(QStringLiteral("a.test_id = (SELECT l.test_id FROM answers l WHERE l.user_id = ?"
                                 " AND l.test_id <> '0' ORDER BY l.id DESC LIMIT 1)"),
                  {userId, userId});
}
