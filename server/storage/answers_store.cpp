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

bool startAnswer(const QSqlDatabase &db, const AnswerPiece &piece)
{
    const QVariant seconds = piece.seconds ? QVariant(*piece.seconds) : QVariant(QMetaType::fromType<int>());
    if (!runSql(db,
                QStringLiteral("INSERT INTO answers (user_id, question_id, test_id, databank, answer_seconds,"
                               " correct_answer, verdict, answer_chosen, change_code, answered_at, pieces, last_piece)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                {piece.userId, piece.questionId, QString::number(piece.testId), notNull(piece.databank), seconds,
                 notNull(piece.correctChoice), answerVerdict(piece.correctChoice, piece.text), notNull(piece.text),
                 notNull(piece.changeCode), storedNow(), notNull(piece.received)}))
        return false;
    if (piece.marksTestTaken && !OwnedTestsStore::markTaken(db, piece.userId, piece.testId))
        return false;
    return !piece.usesAllowance || AllowancesStore::countUsed(db, piece.userId, 1).has_value();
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
    // Decided inside the shared transaction; returning false undoes what was written.
    Outcome<PieceStored> outcome = ServiceError::Storage;
    const bool committed = m_database.write([&](const QSqlDatabase &db) {
        const auto found = findAnswer(db, piece);
        if (!found)
            return false;
        const std::optional<StoredAnswer> &answer = *found;
        if (!piece.continues) {
            if (answer && answer->pieces == 1 && answer->lastPiece == piece.received) {
                outcome = PieceStored::Repeated;
                return false;
            }
            if (answer) {
                outcome = ServiceError::BadRequest;
                return false;
            }
            if (!startAnswer(db, piece))
                return false;
        } else {
            if (!answer) {
                outcome = ServiceError::BadRequest;
                return false;
            }
            if (answer->pieces > 1 && answer->lastPiece == piece.received) {
                outcome = PieceStored::Repeated;
                return false;
            }
            if (!continueAnswer(db, *answer, piece))
                return false;
        }
        outcome = PieceStored::Stored;
        return true;
    });
    if (!committed)
        return ServiceError::Storage;
    return outcome;
}
