#pragma once

#include "core/ServiceRequest.h"
#include "games/core/MatchupView.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

struct UserIdentity;

namespace games {
class RandomSource;
}

// The match-up game: eight cards in two rows, each upper card with one
// partner below; a right connection stays green, a wrong one flashes red
// and goes. The layout slot says where the set's pictures lie.
class MatchupRun
{
public:
    MatchupRun(MatchupView &view, service::Fetch fetch, const UserIdentity &identity, games::RandomSource &random);

    // Load of the window: set 1.
    void Form_Load();
    // `Card1(index)`, 0..3 the upper row, 4..7 the lower.
    void Card1_Click(int index);
    // Show solution (`VelImgBoutton3`).
    void VelImgBoutton3_Click();
    // New Game (`VelImgBoutton2`).
    void VelImgBoutton2_Click();

    // True when the upper card (0..3) and the lower card (4..7) are a pair of
    // the layout of LayoutSlot.
    bool Is_Layout_Pair(int upper, int lower) const;

    qint16 GameQuestionNumber() const { return m_GameQuestionNumber; }
    qint16 LayoutSlot() const { return m_LayoutSlot; }
    qint16 SelectedTop() const { return m_SelectedTop; }
    qint16 SelectedBottom() const { return m_SelectedBottom; }
    bool isMatched(int card) const { return m_CardMatched.value(card) == QLatin1String("1"); }
    // The connection lines on the board now, by id.
    const QList<int> &lines() const { return m_lines; }

    // `Card1(index)`'s place in twips.
    static QRect cardPlace(int index);
    // The layout text of a slot 1..8.
    static QString layout(int slot);
    // The card a picture of the reply goes to under a layout.
    static int cardOfPicture(const QString &layout, int picture);
    static QString instructions();
    static QString lowerCardFirstMessage();

    static constexpr int cards = 8;

private:
    void Load_Game_Question();
    void Reset_Board();
    void Try_Match();
    QLine connection(int upper, int lower) const;

    MatchupView &m_view;
    service::Fetch m_fetch;
    const UserIdentity &m_identity;
    games::RandomSource &m_random;
    qint16 m_GameQuestionNumber = 1;
    QStringList m_MatchLayouts; // slots 1..8 at 0..7
    qint16 m_LayoutSlot = 0;
    qint16 m_SelectedTop = -1;
    qint16 m_SelectedBottom = -1;
    QStringList m_CardMatched;
    QList<int> m_lines;
    // False until a set has loaded: there is nothing to match before.
    bool m_hasSet = false;
};
