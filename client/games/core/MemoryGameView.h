#pragma once

#include <QString>

// What the memory pairs game's run needs from its window.
class MemoryGameView
{
public:
    virtual ~MemoryGameView() = default;

    virtual void setWindowEnabled(bool enabled) = 0;
    // A message with the error icon.
    virtual void showError(const QString &text) = 0;

    // Removes the cards and holders of the previous deal and creates twelve
    // new ones, hidden, at their grid places.
    virtual void recreateCards() = 0;
    // The holder `pictosee(card)` holds this file of the question picture folder.
    virtual void setHolderPicture(int card, const QString &file) = 0;
    // Card `card` shows the card back (image 2 of `ImageList1`) and is visible.
    virtual void showBack(int card) = 0;
    // Card `card` shows the open face (image 1) with its holder's picture
    // drawn at its top left.
    virtual void showFace(int card) = 0;
    // Show solution's look of a card: widened to 2350 twips, its holder's
    // picture drawn at its top left.
    virtual void showSolved(int card) = 0;
};
