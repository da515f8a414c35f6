#pragma once

#include <QString>

// The words and tags that start or make up a service reply. The service
// writes them and the client compares against them, so each has this one
// definition; a tag ends in ":" and is followed by the reply's content, a
// word is the whole reply.
namespace protocol {

// Lists and texts: "RESULT:" then the content, or "EMPTY" when there is none.
inline const QString resultTag = QStringLiteral("RESULT:");
inline const QString emptyWord = QStringLiteral("EMPTY");

// A question record.
inline const QString questionTag = QStringLiteral("QUESTION:");

// The test center: the tests on offer, or none; a test's question list.
inline const QString testsTag = QStringLiteral("TESTS:");
inline const QString noTestsWord = QStringLiteral("NOTESTS");
inline const QString contentTag = QStringLiteral("CONTENT:");

// The question-bank allowance: owned and used.
inline const QString allowanceTag = QStringLiteral("LEFT:");

// Sign-in: accepted (then ";" id ";" free tag) or refused; the refusal is
// also the answer to a signed-out request for a review explanation.
inline const QString signedInTag = QStringLiteral("USEROK");
inline const QString signedOutWord = QStringLiteral("USERBAD");
inline const QString signInRefusedWord = signedOutWord + QLatin1Char(';');

// An answer or essay piece is stored for good.
inline const QString answerStoredWord = QStringLiteral("QUESOK");

// Registration, mail and the like: done, the name exists, refused, no room,
// and the daily mail bound reached.
inline const QString okWord = QStringLiteral("OK");
inline const QString existsWord = QStringLiteral("EXIST");
inline const QString badWord = QStringLiteral("BAD");
inline const QString fullWord = QStringLiteral("FULL");
inline const QString limitWord = QStringLiteral("LIMIT");

} // namespace protocol
