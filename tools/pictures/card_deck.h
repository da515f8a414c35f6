#pragma once

#include "pictures/picture_recipe.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Memory cards as the content pack writes them: one deck file per category,
// each card a name and the texts of its two faces. Every face becomes a
// picture in one shared layout, so a card is a few words of JSON.
struct DeckCard {
    QString name;
    QString question;
    QString answer;
};

struct CardDeck {
    QString category;
    std::vector<DeckCard> cards;
};

struct DeckResult {
    std::optional<CardDeck> deck;
    QString error;
};

// Reads a deck file (format in assets/README.md); the error names the card.
DeckResult parseCardDeck(const QByteArray &json);

enum class CardFace { Question, Answer };

// "<name>_q.gif" or "<name>_a.gif".
QString cardFaceFileName(const QString &name, CardFace face);

// The text of a face cut into lines no wider than width pixels in font; a
// "\n" in the text always starts a new line. Empty when a single word is
// wider than the line. Measures with the real font, so it needs a
// QGuiApplication (the offscreen platform is enough).
std::optional<QStringList> wrapCardText(const QString &text, const QFont &font, double width);

struct FaceResult {
    std::optional<PictureRecipe> recipe;
    QString error;
};

// The picture of one face in the shared card layout, sized for the viewer's
// card canvas, its top band left free for the viewer's title and Flip
// button. An error when the text does not fit on the card.
FaceResult cardFaceRecipe(const QString &category, CardFace face, const QString &text);
