#pragma once

#include "outcome.h"

#include <QString>

#include <optional>

class Database;

// One confirmed answer, or one piece of an essay, as the answer script has
// checked it. Free text comes in pieces: the first starts the answer, each
// further one (continues) is appended to it.
struct AnswerPiece {
    int userId = 0;
    int questionId = 0;
    int testId = 0;              // 0: the question bank
    bool continues = false;      // appends to the answer the first piece started
    QString received;            // the piece as it came, still escaped by the client
    QString text;                // the piece as the student wrote it
    std::optional<int> seconds;  // none when the client sends no time
    QString correctChoice;       // the service's own, see correctChoiceText()
    QString databank;            // "1" for a question-bank run, else ""
    QString changeCode;          // "0".."4", or "" when the client sends none
    bool marksTestTaken = false; // the first answer of an owned test marks it taken
    bool usesAllowance = false;  // a question-bank answer uses one question of the allowance
};

enum class PieceStored {
    Stored,
    Repeated, // the same piece came again (its reply was lost): nothing was written
};

// Every answer a student confirmed: one row per question of a test, holding
// the whole answer, the verdict the service computed and the pieces it came in.
class AnswersStore final {
public:
    explicit AnswersStore(Database &database) : m_database(database) {}

    // Stores the piece and what it implies (the test taken, the allowance
    // used) in one transaction, committed before this returns Stored.
    //
    // A piece sent again is recognised by comparing it with the last piece
    // stored: a first piece is a repeat when the answer has only that piece;
    // a further piece when it equals the last further piece. (A first piece
    // is never resent once a further one was accepted, so a further piece
    // equal to the first is the second piece, not a repeat.)
    //
    // BadRequest for a first piece of a question already answered otherwise,
    // or a further piece of an answer not started.
    Outcome<PieceStored> store(const AnswerPiece &piece);

private:
    Database &m_database;
};
