/*
 * Stores a content pack's passages, questions and tests inside the caller's transaction and reads
 * them back. Unchanged rows are left alone, and rows whose key the pack lacks are deleted, so
 * loading the same pack twice writes nothing. byNumber serves single questions through m_cache,
 * which also remembers numbers that have no question. pick draws a random unanswered question from
 * a candidate list that m_candidates keeps per set of conditions. The candidates are read once,
 * but the student's answers are read on every pick. The bank counts group the bank's questions in
 * a level band by subject, optionally only those a user has answered.
 */
#include "storage/questions_store.h"

#include "content/content_pack.h"
#include "protocol/BankSubjects.h"
#include "storage/database.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

namespace {

// The questions table has the columns choice1 to choice5. Writing pads the list to this many with
// "", and reading stops at this many.
constexpr int storedChoices = 5;

// Deletes the rows whose integer key the pack no longer has. The table and
// column are constants of this file, never input.
bool removeMissingIds(const QSqlDatabase &db, const char *table, const char *keyColumn, const QSet<int> &kept)
{
    const QString tableName = QLatin1String(table);
    const QString key = QLatin1String(keyColumn);
    // Every key is read first and compared with kept, and only then are the stale rows deleted one
    // by one. The first failing delete stops the rest and returns false.
    auto existing = runSql(db, QStringLiteral("SELECT %1 FROM %2").arg(key, tableName));
    if (!existing)
        return false;
    QList<int> stale;
    while (existing->next()) {
        if (!kept.contains(existing->value(0).toInt()))
            stale << existing->value(0).toInt();
    }
    for (int id : std::as_const(stale)) {
        if (!runSql(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tableName, key), {id}))
            return false;
    }
    return true;
}

bool storePassages(const QSqlDatabase &db, const std::vector<ContentPassage> &passages)
{
    for (const ContentPassage &passage : passages) {
        // The WHERE on the update skips a passage whose body is unchanged, so reloading writes no
        // row.
        if (!runSql(db,
                    QStringLiteral("INSERT INTO passages (passage_id, body) VALUES (?, ?)"
                                   " ON CONFLICT (passage_id) DO UPDATE SET body = excluded.body"
                                   " WHERE passages.body <> excluded.body"),
                    {passage.id, passage.text}))
            return false;
    }
    return true;
}

// Qt binds a null text as SQL NULL; the text columns hold "" for "none".
QString notNull(const QString &text)
{
    // QString("") is empty but not null, so it binds as an empty text rather than SQL NULL.
    return text.isNull() ? QString("") : text;
}

QVariantList questionValues(const ContentQuestion &question)
{
    // The order matches the upsert's 16 placeholders: seven leading values, five choices, then
    // correct, explanation, passage and position. A question with 3 choices stores choice_count 3
    // and "" in choice4 and choice5.
    QVariantList values = {question.number, question.section, question.type,           question.subject,
                           question.level,  question.text,    int(question.choices.size())};
    for (int index = 0; index < storedChoices; ++index)
        values << notNull(question.choices.value(index));
    values << question.correct << notNull(question.explanation) << question.passage << question.position;
    return values;
}

// An unchanged question is not written again, so loading the same pack twice
// writes nothing.
bool storeQuestions(const QSqlDatabase &db, const std::vector<ContentQuestion> &questions)
{
    static const QString upsert = QStringLiteral(
        "INSERT INTO questions (question_id, section, question_type, subject, level, body, choice_count,"
        " choice1, choice2, choice3, choice4, choice5, correct_choice, explanation, passage_id, passage_position)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
        " ON CONFLICT (question_id) DO UPDATE SET section = excluded.section,"
        " question_type = excluded.question_type, subject = excluded.subject, level = excluded.level,"
        " body = excluded.body, choice_count = excluded.choice_count, choice1 = excluded.choice1,"
        " choice2 = excluded.choice2, choice3 = excluded.choice3, choice4 = excluded.choice4,"
        " choice5 = excluded.choice5, correct_choice = excluded.correct_choice,"
        " explanation = excluded.explanation, passage_id = excluded.passage_id,"
        " passage_position = excluded.passage_position"
        " WHERE (questions.section, questions.question_type, questions.subject, questions.level, questions.body,"
        " questions.choice_count, questions.choice1, questions.choice2, questions.choice3, questions.choice4,"
        " questions.choice5, questions.correct_choice, questions.explanation, questions.passage_id,"
        " questions.passage_position) <> (excluded.section, excluded.question_type, excluded.subject,"
        " excluded.level, excluded.body, excluded.choice_count, excluded.choice1, excluded.choice2,"
        " excluded.choice3, excluded.choice4, excluded.choice5, excluded.correct_choice, excluded.explanation,"
        " excluded.passage_id, excluded.passage_position)");
    QSet<int> kept;
    for (const ContentQuestion &question : questions) {
        if (!runSql(db, upsert, questionValues(question)))
            return false;
        kept.insert(question.number);
    }
    // Removal runs after all upserts, with kept built from exactly the numbers just written.
    return removeMissingIds(db, "questions", "question_id", kept);
}

bool storeTests(const QSqlDatabase &db, const std::vector<ContentTest> &tests)
{
    QSet<int> kept;
    for (const ContentTest &test : tests) {
        // The full set of kept ids must be known before anything is written, because removal comes
        // first here.
        kept.insert(test.id);
    }
    // Names are unique, so tests that are going away must go before one of
    // them hands its name to another id.
    if (!removeMissingIds(db, "tests", "test_id", kept))
        return false;
    // Upserting only after removal means a name freed by a deleted test can be taken by a test
    // with a new id. The row comparison in the WHERE skips tests that are unchanged.
    for (const ContentTest &test : tests) {
        if (!runSql(db,
                    QStringLiteral("INSERT INTO tests (test_id, test_name, type_code, question_list)"
                                   " VALUES (?, ?, ?, ?) ON CONFLICT (test_id) DO UPDATE"
                                   " SET test_name = excluded.test_name, type_code = excluded.type_code,"
                                   " question_list = excluded.question_list"
                                   " WHERE (tests.test_name, tests.type_code, tests.question_list)"
                                   " <> (excluded.test_name, excluded.type_code, excluded.question_list)"),
                    {test.id, test.name, test.typeCode, test.questionList}))
            return false;
    }
    return true;
}

// The column order is what questionFrom reads by index. The LEFT JOIN with COALESCE gives "" as
// the passage text for a question without a passage.
const QString questionColumns = QStringLiteral(
    "q.question_id, q.section, q.question_type, q.subject, q.level, q.body, q.choice_count,"
    " q.choice1, q.choice2, q.choice3, q.choice4, q.choice5, q.correct_choice, q.explanation,"
    " q.passage_id, q.passage_position, COALESCE(p.body, '')");
const QString questionSource =
    QStringLiteral(" FROM questions q LEFT JOIN passages p ON p.passage_id = q.passage_id");

// What the question bank can show: no passage sets, no essays.
const QString bankQuestion = QStringLiteral("(q.question_type <> 'rc' AND q.section <> 'a')");

// A missing query means runSql failed and is reported as a storage error, not as an empty list.
Outcome<std::vector<SubjectCount>> subjectCounts(std::optional<QSqlQuery> query)
{
    if (!query)
        return ServiceError::Storage;
    std::vector<SubjectCount> counts;
    while (query->next())
        counts.push_back({query->value(0).toString(), query->value(1).toInt()});
    return counts;
}

// The bank's questions in the filter's band, grouped by subject; extraCondition
// (a constant of this file) narrows them further with its own values.
Outcome<std::vector<SubjectCount>> countBySubject(Database &database, const BankSubjectFilter &filter,
                                                  const QString &extraCondition, const QVariantList &extraValues)
{
    const auto db = database.connection();
    if (!db)
        return ServiceError::Storage;
    // When freeOnly is 0, the prefix test is skipped. Otherwise the subject's first characters, as
    // many as the prefix has, must equal it. extraCondition goes after these, so its values are
    // bound after the five filter values.
    const QString sql = QStringLiteral("SELECT q.subject, COUNT(*) FROM questions q WHERE %1"
                                       " AND q.level BETWEEN ? AND ? AND (? = 0 OR substr(q.subject, 1, ?) = ?)%2"
                                       " GROUP BY q.subject ORDER BY q.subject")
                            .arg(bankQuestion, extraCondition);
    // These five values fill, in order, the two level bounds and the three placeholders of the
    // prefix test.
    QVariantList values = {filter.lowestLevel, filter.highestLevel, int(filter.freeOnly),
                           int(protocol::freeSubjectPrefix.size()), protocol::freeSubjectPrefix};
    values += extraValues;
    return subjectCounts(runSql(*db, sql, values));
}

StoredQuestion questionFrom(const QSqlQuery &query)
{
    StoredQuestion stored;
    ContentQuestion &question = stored.question;
    question.number = query.value(0).toInt();
    question.section = query.value(1).toString();
    question.type = query.value(2).toString();
    question.subject = query.value(3).toString();
    question.level = query.value(4).toInt();
    question.text = query.value(5).toString();
    const int choiceCount = query.value(6).toInt();
    // Only choice_count of the choice columns are read, never more than storedChoices, so the
    // padding "" does not come back as choices.
    for (int index = 0; index < choiceCount && index < storedChoices; ++index)
        question.choices << query.value(7 + index).toString();
    question.correct = query.value(12).toInt();
    question.explanation = query.value(13).toString();
    question.passage = query.value(14).toInt();
    question.position = query.value(15).toInt();
    stored.passageText = query.value(16).toString();
    return stored;
}

Outcome<std::optional<StoredQuestion>> firstQuestion(std::optional<QSqlQuery> query)
{
    if (!query)
        return ServiceError::Storage;
    // No row gives an empty optional, which callers can tell apart from a storage error.
    if (!query->next())
        return std::optional<StoredQuestion>();
    return std::optional<StoredQuestion>(questionFrom(*query));
}

} // namespace

bool QuestionsStore::storePackQuestions(const QSqlDatabase &db, const ContentPack &pack)
{
    QSet<int> passageIds;
    for (const ContentPassage &passage : pack.passages)
        passageIds.insert(passage.id);
    // Passages are written before the questions. Stale passages are removed only after the
    // questions have been rewritten or deleted. && stops at the first failure and returns false.
    return storePassages(db, pack.passages) && storeQuestions(db, pack.questions)
        && removeMissingIds(db, "passages", "passage_id", passageIds) && storeTests(db, pack.tests);
}

Outcome<std::optional<StoredQuestion>> QuestionsStore::byNumber(int number)
{
    // The outer optional tells whether the number is cached. A cached empty inner value means the
    // number has no question, so it is not looked up again.
    if (std::optional<std::optional<StoredQuestion>> cached = m_cache.find(number))
        return std::move(*cached);
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    Outcome<std::optional<StoredQuestion>> found = firstQuestion(
        runSql(*db, QStringLiteral("SELECT %1%2 WHERE q.question_id = ?").arg(questionColumns, questionSource), {number}));
    // Only successful reads are remembered, so a storage error is retried on the next call.
    if (found.ok())
        m_cache.remember(number, found.value());
    return found;
}

Outcome<std::optional<StoredQuestion>> QuestionsStore::inPassage(int passageId, int position)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    return firstQuestion(runSql(*db,
                                QStringLiteral("SELECT %1%2 WHERE q.passage_id = ? AND q.passage_position = ?")
                                    .arg(questionColumns, questionSource),
                                {passageId, position}));
}

Outcome<std::optional<StoredQuestion>> QuestionsStore::pick(const QuestionPick &wanted, int userId)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    // The pick's candidates (only the conditions it has are in the statement,
    // so the index on subject and level serves a bank pick) change only with
    // the pack and come from the cache; what the student has answered is
    // read fresh every time. The draw is made here, among the ids left.
    QString sql = QStringLiteral("SELECT q.question_id FROM questions q WHERE q.level BETWEEN ? AND ?");
    QVariantList values{wanted.lowestLevel, wanted.highestLevel};
    // An empty value adds no condition, so the statement has only the conditions the pick actually
    // uses.
    const auto condition = [&](const QString &value, const char *column) {
        if (value.isEmpty())
            return;
        sql += QStringLiteral(" AND q.%1 = ?").arg(QLatin1String(column));
        values << value;
    };
    condition(wanted.section, "section");
    condition(wanted.type, "question_type");
    condition(wanted.subject, "subject");
    if (wanted.bankOnly)
        sql += QStringLiteral(" AND ") + bankQuestion;
    if (wanted.firstOfSetOnly)
        sql += QStringLiteral(" AND q.passage_position = 1");

    // The key is the SQL followed by each value after a separator character. Picks with the same
    // conditions and values share one cache entry. For example, levels 2 to 4 with subject s give
    // the SQL, then 2, 4 and s, each after a separator.
    QString key = sql;
    for (const QVariant &value : std::as_const(values))
        key += QLatin1Char('\x1f') + value.toString();
    // An empty candidate list is cached as well, so a pick with no matches does not query again
    // until the cache is refilled.
    std::optional<QList<int>> candidates = m_candidates.find(key);
    if (!candidates) {
        auto query = runSql(*db, sql, values);
        if (!query)
            return ServiceError::Storage;
        candidates.emplace();
        while (query->next())
            candidates->append(query->value(0).toInt());
        m_candidates.remember(key, *candidates);
    }
    if (candidates->isEmpty())
        return std::optional<StoredQuestion>();

    auto answered = runSql(*db, QStringLiteral("SELECT question_id FROM answers WHERE user_id = ?"), {userId});
    if (!answered)
        return ServiceError::Storage;
    QSet<int> done;
    while (answered->next())
        done.insert(answered->value(0).toInt());
    // This tells the driver no more rows will be read from the query before byNumber runs its own
    // statement.
    answered->finish();
    QList<int> left;
    for (int id : std::as_const(*candidates)) {
        if (!done.contains(id))
            left.append(id);
    }
    if (left.isEmpty())
        return std::optional<StoredQuestion>();
    // bounded(n) returns 0 to n-1, so each id left is equally likely. With 4 left, the index is
    // one of 0 to 3. The question is then fetched through byNumber and its cache.
    return byNumber(left.at(int(QRandomGenerator::global()->bounded(quint32(left.size())))));
}

Outcome<std::vector<SubjectCount>> QuestionsStore::bankSubjects(const BankSubjectFilter &filter)
{
    // With an empty extra condition and no extra values, every bank question in the band is
    // counted.
    return countBySubject(m_database, filter, QString(), {});
}

Outcome<std::vector<SubjectCount>> QuestionsStore::bankSubjectsDone(const BankSubjectFilter &filter, int userId)
{
    // The subquery limits the count to questions this user has answered. Its userId placeholder
    // comes last, after the five filter values.
    return countBySubject(
        m_database, filter,
        QStringLiteral(" AND q.question_id IN (SELECT a.question_id FROM answers a WHERE a.user_id = ?)"),
        {userId});
}

Outcome<bool> QuestionsStore::bankHasSubject(const QString &subject)
{
    const auto db = m_database.connection();
    if (!db)
        return ServiceError::Storage;
    auto query = runSql(*db, QStringLiteral("SELECT 1 FROM questions q WHERE %1 AND q.subject = ?").arg(bankQuestion),
                        {subject});
    if (!query)
        return ServiceError::Storage;
    // Any matching row is enough; next() is true only when the query returned at least one.
    return query->next();
}
