#include "storage/answers_store.h"

#include "content/question_content.h"
#include "storage/allowances_store.h"
#include "storage/database.h"
#include "storage/owned_tests_store.h"
#include "storage/stored_values.h"

#include <QSqlQuery>

namespace {

// What is stored of an answer so far.
struct StoredAnswer {
    qint64 id = 0;
    int pieces = 0;
    QString lastPiece;
    QString text;
    QString correctChoice;
};

// The answer the user gave to the question in the test, if any. The query is
// done with before this returns, so nothing is left reading when the caller writes.
std::optional<std::optional<StoredAnswer>> findAnswer(const QSqlDatabase &db, const AnswerPiece &piece)
{
    auto query = runSql(db,
                        QStringLiteral("SELECT id, pieces, last_piece, answer_chosen, correct_answer FROM answers"
                                       " WHERE user_id = ? AND test_id = ? AND question_id = ?"),
                        {piece.userId, QString::number(piece.testId), piece.questionId});
    if (!query)
        return std::nullopt;
    std::optional<StoredAnswer> found;
    if (query->next())
        found = StoredAnswer{query->value(0).toLongLong(), query->value(1).toInt(), query->value(2).toString(),
                             query->value(3).toString(), query->value(4).toString()};
    query->finish();
    return found;
}

// Qt binds a null text as SQL NULL; the text columns hold "" for "none".
QString notNull(const QString &text)
{
    return text.isNull() ? QString("") : text;
}

// The statement that stores a first piece as a new answer, which returns a
// row when it was stored and none when the student has an answer to the
// question in the test already (nothing is written then). The unique key
// decides whether the answer is new, so a new answer (by far the most
// common piece) needs no look first. On PostgreSQL, where every statement
// is a round trip to the server, it also does what a new answer implies:
// the updates find rows only when the answer was inserted, and only those
// the piece asks for. On SQLite the change does that after it.
Statement startingAnswer(const AnswerPiece &piece, bool postgres)
{
    const QVariant seconds = piece.seconds ? QVariant(*piece.seconds) : QVariant(QMetaType::fromType<int>());
    const QString insert =
        QStringLiteral("INSERT INTO answers (user_id, question_id, test_id, databank, answer_seconds,"
                       " correct_answer, verdict, answer_chosen, change_code, answered_at, pieces, last_piece)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"
                       " ON CONFLICT (user_id, test_id, question_id) DO NOTHING RETURNING 1");
    Statement statement{insert,
                        {piece.userId, piece.questionId, QString::number(piece.testId), notNull(piece.databank),
                         seconds, notNull(piece.correctChoice), answerVerdict(piece.correctChoice, piece.text),
                         notNull(piece.text), notNull(piece.changeCode), storedNow(), notNull(piece.received)}};
    if (postgres) {
        statement.sql = QStringLiteral("WITH inserted AS (%1),"
                                       " taken AS (%2 AND CAST(? AS integer) = 1 AND EXISTS (SELECT 1 FROM inserted)),"
                                       " used AS (%3 AND CAST(? AS integer) = 1 AND EXISTS (SELECT 1 FROM inserted))"
                                       " SELECT 1 FROM inserted")
                            .arg(insert, OwnedTestsStore::markTakenSql, AllowancesStore::countUsedSql);
        statement.values << storedNow() << piece.userId << piece.testId << int(piece.marksTestTaken) << 1
                         << piece.userId << int(piece.usesAllowance);
    }
    return statement;
}

// What a first piece implies once it is stored as a new answer, where the
// statement that stored it (startingAnswer on SQLite) did not do it already.
bool finishStartedAnswer(const QSqlDatabase &db, const AnswerPiece &piece)
{
    return (!piece.marksTestTaken || OwnedTestsStore::markTaken(db, piece.userId, piece.testId))
        && (!piece.usesAllowance || AllowancesStore::countUsed(db, piece.userId, 1));
}

// The row must still have the pieces it had when it was read: a second
// service process appending at the same moment makes this one fail instead
// of losing a piece.
bool continueAnswer(const QSqlDatabase &db, const StoredAnswer &answer, const AnswerPiece &piece)
{
    const QString whole = answer.text + piece.text;
    auto query = runSql(db,
                        QStringLiteral("UPDATE answers SET answer_chosen = ?, verdict = ?, pieces = pieces + 1,"
                                       " last_piece = ? WHERE id = ? AND pieces = ?"),
                        {whole, answerVerdict(answer.correctChoice, whole), notNull(piece.received), answer.id,
                         answer.pieces});
    return query && query->numRowsAffected() == 1;
}

} // namespace

Outcome<PieceStored> AnswersStore::store(const AnswerPiece &piece)
{
    // Decided inside the shared transaction. The change returns false only to
    // undo what it wrote before failing; a piece refused or repeated has
    // written nothing.
    Outcome<PieceStored> outcome = ServiceError::Storage;
    const auto goOn = [&](const QSqlDatabase &db) {
        outcome = ServiceError::Storage;
        const auto found = findAnswer(db, piece);
        if (!found)
            return false;
        const std::optional<StoredAnswer> &answer = *found;
        if (!piece.continues) {
            // Answered before: this very piece again (its reply was lost), or another answer.
            if (answer && answer->pieces == 1 && answer->lastPiece == piece.received)
                outcome = PieceStored::Repeated;
            else if (answer)
                outcome = ServiceError::BadRequest;
            return true;
        }
        if (!answer) {
            outcome = ServiceError::BadRequest;
            return true;
        }
        if (answer->pieces > 1 && answer->lastPiece == piece.received) {
            outcome = PieceStored::Repeated;
            return true;
        }
        if (!continueAnswer(db, *answer, piece))
            return false;
        outcome = PieceStored::Stored;
        return true;
    };
    bool committed = false;
    if (piece.continues) {
        committed = m_database.write(piece.userId, goOn);
    } else {
        const bool postgres = m_database.kind() == StorageUrl::Kind::Postgres;
        const Statement start = startingAnswer(piece, postgres);
        committed = m_database.write(piece.userId, start, [&](const QSqlDatabase &db, const std::optional<Rows> &rows) {
            outcome = ServiceError::Storage;
            if (!rows)
                return false;
            if (rows->empty())
                return goOn(db);
            if (!postgres && !finishStartedAnswer(db, piece))
                return false;
            outcome = PieceStored::Stored;
            return true;
        });
    }
    if (!committed)
        return ServiceError::Storage;
    return outcome;
}
