#pragma once

// The fields of one review record ("RESULT:" replies of the review scripts),
// numbered from 0 between "~~~" separators. The service writes them in this
// order and the client reads them by these numbers; the client does not
// read the test number, the position and the bank flag.
namespace protocol::reviewField {

inline constexpr int section = 0;       // "quantitative", "verbal" or "awa"
inline constexpr int testNumber = 1;    // "0" for the question bank
inline constexpr int answeredOn = 2;    // date the question was answered
inline constexpr int position = 3;      // place in the list, from 1
inline constexpr int questionId = 4;
inline constexpr int bankRun = 5;       // "1" for a question-bank run, else ""
inline constexpr int seconds = 6;       // whole seconds spent, as text
inline constexpr int correctAnswer = 7; // "1" to "5"
inline constexpr int verdict = 8;       // "C" when the answer counts as correct
inline constexpr int chosenAnswer = 9;  // "1" to "5"
// The answer-change code "0" to "4". It travels in its own field: the verdict
// field cannot carry both the verdict and the change code.
inline constexpr int changeCode = 10;
inline constexpr int type = 11;         // "ds", "ps", "cr", "rc", "sc"
inline constexpr int subject = 12;
inline constexpr int difficulty = 13;   // "1" to "5"

// The most seconds an answer's time may hold: the service refuses more, and
// the client's counter stops there, so every stored time reads back.
inline constexpr int maxAnswerSeconds = 32767;

// A record carries at least this many fields.
inline constexpr int count = 14;

} // namespace protocol::reviewField
