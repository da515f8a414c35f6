#pragma once

#include "outcome.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

class Database;
struct ContentCard;

// A memory card as the viewer asks for it: its question face and category.
struct StoredCard {
    QString questionFace;
    QString category;
};

// The pack's memory cards and the cards each student collected ("My Cards").
class CardsStore final {
public:
    explicit CardsStore(Database &database) : m_database(database) {}

    // Card number (from 1) of a category; empty past the last card.
    Outcome<std::optional<StoredCard>> card(const QString &category, int number);
    // The student's card number (from 1) in the order collected; cards the
    // pack no longer has are left out. Empty past the last one.
    Outcome<std::optional<StoredCard>> collectedCard(int userId, int number);
    // Adds the card to the student's set: true when added, false when it was
    // there already; NotFound for a card the pack does not have.
    Outcome<bool> collect(int userId, const QString &questionFace);

    // Replaces the pack's cards inside the caller's transaction (the content
    // load). The students' collections stay: a card that comes back with a
    // later pack is in their sets again.
    static bool storePackCards(const QSqlDatabase &db, const std::vector<ContentCard> &cards);

private:
    Database &m_database;
};
