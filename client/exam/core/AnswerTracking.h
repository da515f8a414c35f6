#pragma once

#include <QString>

// The answer tracking of a choice selection. PreviousAnswer is "0" while the
// student has not changed the answer of the question on screen, and
// otherwise the choice selected before the last change; CurrentAnswer is the
// choice selected now. Both are texts because the answer record is.
void trackAnswer(QString &previousAnswer, QString &currentAnswer, int choice);

// The values the tracking starts from on every question drawn: nothing
// selected, nothing changed.
inline QString unchangedAnswer() { return QStringLiteral("0"); }

// The answer-change code sent with a confirmed answer: "0" correct and never
// changed, "4" wrong and never changed; after a change "1" right to wrong,
// "2" wrong to right, "3" wrong to wrong.
QString answerChangeCode(const QString &previousAnswer, const QString &currentAnswer, const QString &correctChoice);

// The choice a key press picks: A to E or 1 to 5 (letters in either case)
// give 1 to 5; any other key gives 0.
int choiceForKey(int key, const QString &text);
