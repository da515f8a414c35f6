#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What the memory-card viewer and the service agree on: the category names
// the menu sends, the table key of the student's own set, the reply of a card
// already collected, and how the two faces of a card are named.
namespace protocol {

inline const QString cardCategoryQuantitative = QStringLiteral("Quantitative");
inline const QString cardCategoryVerbal = QStringLiteral("Verbal");
inline const QString cardCategoryGeneral = QStringLiteral("General");

// The categories in menu order (Info4(0)..Info4(2)).
inline QStringList cardCategories()
{
    return {cardCategoryQuantitative, cardCategoryVerbal, cardCategoryGeneral};
}

// The value of the `table` key that asks for the student's own cards.
inline const QString myCardsTable = QStringLiteral("mymemory_cards");

// save_mc_question.asp's reply for a card the student has collected before.
inline const QString cardAlreadyCollected = QStringLiteral("exist");

// A card's faces are two pictures, <name>_q.gif and <name>_a.gif; the viewer
// turns the question face's name into the answer face's by replacing "_q"
// with "_a", so a card name itself never holds an underscore.
inline const QString cardQuestionSuffix = QStringLiteral("_q.gif");
inline const QString cardAnswerSuffix = QStringLiteral("_a.gif");

// A card name: lower-case letters and digits in words joined by "-". With no
// underscore the "_q" replacement only ever meets the face suffix, and with
// no ":" the name cannot run into the category of a reply.
inline bool isCardName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return pattern.match(name).hasMatch();
}

} // namespace protocol
