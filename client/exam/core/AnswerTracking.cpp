/*
 * Keeps a question's previous and current choice, turns them into the change code sent with the
 * answer, and maps key presses to choices.
 */
#include "exam/core/AnswerTracking.h"

#include <Qt>

// Starting from "0" and "0": picking 2 leaves previous at "0" and sets current to "2"; then
// picking 3 moves previous to "2" and sets current to "3".
void trackAnswer(QString &previousAnswer, QString &currentAnswer, int choice)
{
    const QString picked = QString::number(choice);
    if (previousAnswer.isEmpty())
        previousAnswer = picked;
    if (!currentAnswer.isEmpty() && currentAnswer != previousAnswer)
        previousAnswer = currentAnswer;
    currentAnswer = picked;
}

QString answerChangeCode(const QString &previousAnswer, const QString &currentAnswer, const QString &correctChoice)
{
    // previous "0" with current "3" and correct choice "3" gives "0"; with correct choice "1" it
    // gives "4".
    if (previousAnswer == unchangedAnswer())
        return correctChoice == currentAnswer ? QStringLiteral("0") : QStringLiteral("4");
    if (correctChoice == previousAnswer)
        return QStringLiteral("1");
    if (correctChoice == currentAnswer)
        return QStringLiteral("2");
    return QStringLiteral("3");
}

int choiceForKey(int key, const QString &text)
{
    // Qt's key codes for A to E and for 1 to 5 are consecutive, so subtracting the first code
    // gives 1 to 5.
    if (key >= Qt::Key_A && key <= Qt::Key_E)
        return key - Qt::Key_A + 1;
    if (key >= Qt::Key_1 && key <= Qt::Key_5)
        return key - Qt::Key_1 + 1;
    // Keypad digits and layouts whose key codes differ still send the character.
    if (text.size() == 1) {
        const QChar c = text.at(0).toUpper();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('E'))
            return c.unicode() - 'A' + 1;
        if (c >= QLatin1Char('1') && c <= QLatin1Char('5'))
            return c.unicode() - '1' + 1;
    }
    return 0;
}
