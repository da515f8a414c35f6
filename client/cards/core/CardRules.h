#pragma once

#include <QString>

#include <optional>

// The plain rules of the memory-card viewer: reading a step reply, naming the
// faces of a card, and the numbers the two dialogs accept.
namespace cards {

// What a get_mc_question.asp reply says.
struct CardStep {
    enum class Kind { Card, NoCard, NoReply, Unreadable };
    Kind kind = Kind::Unreadable;
    QString picture;  // the card's picture name as the service sent it
    QString category; // the card's category
};

// "RESULT:" with every "RESULT:" removed, cut at ":", the first two pieces
// taken; "EMPTY" is no card; the empty text is no reply. Anything else,
// including a "RESULT:" reply without a category piece, is unreadable.
CardStep readCardStep(const QString &reply);

// The question face after Next: ".gif" appended unless the name holds it in
// any case.
QString questionFaceAfterNext(const QString &name);
// The question face after Back: every ".gif" removed, then ".gif" appended.
QString questionFaceAfterBack(const QString &name);
// The answer face of a question face: ".gif" appended unless the name holds
// ".gif" as written, then every "_q" replaced by "_a".
QString answerFace(const QString &questionFace);

// The slide-show interval in milliseconds the Set_MC_Time dialog accepts for
// its combo text: a number whose value rounded to a whole number (halves to
// even) lies from 1 to 20; the interval is the value times 1000, rounded the
// same way. Nothing for any other text.
std::optional<int> slideShowInterval(const QString &text);

// The card number the go-to dialog accepts: a number, rounded to a whole
// number (halves to even), that a 16-bit card counter can hold after the
// dialog takes one from it. Nothing for any other text.
std::optional<qint16> goToCardNumber(const QString &text);

// What the card canvas shows in place of a card picture that is not in the
// picture folder.
QString missingCardPictureText(const QString &pictureName);

} // namespace cards
