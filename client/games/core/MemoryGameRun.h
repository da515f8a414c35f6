#pragma once

#include "core/ServiceRequest.h"
#include "games/core/MemoryGameView.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>

struct UserIdentity;

namespace games {
class RandomSource;
}

// The memory pairs game: twelve cards face down; two turned up stay up when
// they are a pair of the deal's layout, and otherwise turn back at the next
// click.
class MemoryGameRun
{
public:
    MemoryGameRun(MemoryGameView &view, service::Fetch fetch, const UserIdentity &identity,
                  games::RandomSource &random);

    // Load of the window: the first deal.
    void Form_Load();
    // A click on card `card`, 0..11.
    void Card_Click(int card);
    // Show solution (`VelImgBoutton3`).
    void VelImgBoutton3_Click();
    // New Game (`VelImgBoutton2`).
    void VelImgBoutton2_Click();

    qint16 FirstCard() const { return m_FirstCard; }
    qint16 SecondCard() const { return m_SecondCard; }
    bool isFound(int card) const { return card >= 0 && card < int(m_CardFound.size()) && m_CardFound[card]; }
    int layoutSlot() const { return m_slot; }
    // The picture file in card `card`'s holder; empty before a deal.
    QString pictureOfCard(int card) const;

    // The layout text of a slot 1..4.
    static QString layout(int slot);
    // Card `card`'s top left in twips.
    static QPoint cardPlace(int card);
    static QString instructions();

    static constexpr int cards = 12;

private:
    void Deal_Cards();

    MemoryGameView &m_view;
    service::Fetch m_fetch;
    const UserIdentity &m_identity;
    games::RandomSource &m_random;
    qint16 m_FirstCard = -1;
    qint16 m_SecondCard = -1;
    std::array<bool, cards + 1> m_CardFound{};
    QStringList m_layout;   // the chosen layout split at ","
    QStringList m_pictures; // the deal's pictures, in reply order
    int m_slot = 0;
};
