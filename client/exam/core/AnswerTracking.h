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

// The choice a key press picks: A to E or 1 to 5 (letters in either case)
// give 1 to 5; any other key gives 0.
int choiceForKey(int key, const QString &text);
