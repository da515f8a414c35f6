#pragma once

#include <QString>

#include <array>
#include <optional>

// One question as the service delivers it, plus the run's answer data. All
// fields are texts, kept exactly as they arrived.
struct QuestionRecord {
    QString QuestionText;
    QString KindCode;
    QString ChoiceCount;
    QString CorrectChoice;
    std::array<QString, 5> ChoiceText; // ChoiceText1 ... ChoiceText5
    QString Explanation;
    QString PassageText;
    // "" outside a passage set, else the question's place in its set.
    QString BatchMark;
    QString QuestionId;
    QString SectionLetter;
    QString Ordinal;
    QString Answer;
    QString AnswerSeconds;
    QString Verdict;
    QString ChangeCode;
};

// The question on screen; emptied and refilled by every fetch.
QuestionRecord &currentQuestion();

// What a question reply carries: the record's fields and the passage set id,
// which belongs to the window's passage bookkeeping rather than the record.
struct QuestionReply {
    QuestionRecord record;
    QString passageSetId;
};

// Why a reply could not be read as a question.
enum class QuestionReplyProblem {
    Empty,        // the service could not be reached
    Untagged,     // the reply does not start with "QUESTION:"
    TooFewFields, // tagged, but fewer than 14 "~~~"-separated fields
};

struct ParsedQuestionReply {
    std::optional<QuestionReply> reply;
    QuestionReplyProblem problem = QuestionReplyProblem::Empty; // meaningful only without a reply
};

// Reads a "QUESTION:" reply: 14 fields separated by "~~~"; text after a
// fourteenth separator is ignored.
ParsedQuestionReply parseQuestionReply(const QString &reply);
