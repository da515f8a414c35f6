/*
 * Runs the memory pairs game behind a MemoryGameView. Each deal draws a layout slot from the
 * random source, fetches twelve picture names and puts reply picture j in the holder of card
 * (layout entry j) − 1. Card_Click keeps up to two face-up selections in m_FirstCard and
 * m_SecondCard; when the two selections are the two cards of a layout pair, both cards are marked
 * found. A failed pair is turned back by the next click. Show solution marks every card found, New
 * Game deals again, and Card_Click and Show solution do nothing until a deal has filled m_layout.
 */
#include "games/core/MemoryGameRun.h"

#include "core/Replies.h"
#include "core/UserIdentity.h"
#include "games/core/GameRandom.h"
#include "games/core/GameRequest.h"
#include "protocol/SafeFileName.h"

namespace {

// Layout entries 2p and 2p+1 name the two cards of pair p, so twelve entries make six pairs.
constexpr int pairs = 6;
constexpr int columns = 4;

QStringList picturesOf(const QString &content)
{
    return replies::plainSplit(content, QStringLiteral(":"));
}

// Accepts a reply only if it splits at ":" into at least twelve parts and each of the first twelve
// is a plain file name; any parts past the twelfth are never used.
bool readable(const QString &content)
{
    const QStringList pictures = picturesOf(content);
    if (pictures.size() < MemoryGameRun::cards)
        return false;
    for (int picture = 0; picture < MemoryGameRun::cards; ++picture) {
        if (!protocol::isPlainFileName(pictures[picture]))
            return false;
    }
    return true;
}

} // namespace

MemoryGameRun::MemoryGameRun(MemoryGameView &view, service::Fetch fetch, const UserIdentity &identity,
                             games::RandomSource &random)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_identity(identity)
    , m_random(random)
{
}

QString MemoryGameRun::layout(int slot)
{
    static const QString layouts[] = {
        QStringLiteral("01,12,02,11,03,10,04,09,05,08,06,07"),
        QStringLiteral("01,07,02,08,03,09,04,10,05,11,06,12"),
        QStringLiteral("12,11,10,09,08,07,06,05,04,03,02,01"),
        QStringLiteral("01,02,03,04,05,06,07,08,09,10,11,12"),
    };
    // Slot is 1-based: slot 1 reads layouts[0].
    return layouts[slot - 1];
}

QPoint MemoryGameRun::cardPlace(int card)
{
    // Four columns 2400 twips apart and rows 1500 twips apart: card 5 is in column 1, row 1, so
    // its top left is (2900, 3110).
    return QPoint(500 + 2400 * (card % columns), 1610 + 1500 * (card / columns));
}

QString MemoryGameRun::instructions()
{
    return QStringLiteral("In this game you should find matching pairs.\r\n"
                          "Choose two cards; if they match they will remain revealed. \r\n"
                          "To reveal all the cards, press the \"show solution\" button.\r\n");
}

QString MemoryGameRun::pictureOfCard(int card) const
{
    // Picture j went into the holder of card (layout entry j) - 1.
    for (int picture = 0; picture < m_layout.size() && picture < m_pictures.size(); ++picture) {
        // With slot 1, entry 1 is "12", so card 11 holds reply picture 1.
        if (m_layout[picture].toInt() - 1 == card)
            return m_pictures[picture];
    }
    return QString();
}

void MemoryGameRun::Form_Load()
{
    // The window stays disabled while the deal's fetch runs, so no click reaches a half-made deal.
    m_view.setWindowEnabled(false);
    Deal_Cards();
    m_view.setWindowEnabled(true);
    m_FirstCard = -1;
    m_SecondCard = -1;
}

void MemoryGameRun::Deal_Cards()
{
    // The slot is drawn before the fetch but stored only once the fetch has succeeded.
    m_random.seedFromClock();
    const int slot = games::memorySlot(m_random.uniform());

    // The pictures are asked for before the old cards go, so a deal that
    // cannot be fetched leaves the previous one to play.
    qint16 unnumbered = 0;
    const games::Fetching fetching{games::GameScript::MemoryPairs, m_identity.FreeTag, m_fetch, readable,
                                   [this](const QString &text) { m_view.showError(text); }};
    // Without readable content nothing of the deal changes; fetchContent's messages reach the view
    // through the callback above.
    const std::optional<QString> content = games::fetchContent(fetching, unnumbered);
    if (!content)
        return;

    m_slot = slot;
    m_layout = layout(slot).split(QLatin1Char(','));
    // Only the first twelve pictures are kept.
    m_pictures = picturesOf(*content).mid(0, cards);
    m_view.recreateCards();
    for (int card = 0; card < cards; ++card) {
        m_view.showBack(card);
        // Picture j goes to the holder named by layout entry j, so reply pictures 2p and 2p+1 end
        // up in the two cards of pair p.
        m_view.setHolderPicture(m_layout[card].toInt() - 1, m_pictures[card]);
    }
    // Clears every found flag, including the spare last entry.
    m_CardFound.fill(false);
}

void MemoryGameRun::Card_Click(int card)
{
    if (m_layout.isEmpty() || card < 0 || card >= cards)
        return;
    // Two cards still up means the last try failed, since a match resets both, so they turn face
    // down before this click opens a card.
    if (m_FirstCard != -1 && m_SecondCard != -1) {
        m_view.showBack(m_FirstCard);
        m_view.showBack(m_SecondCard);
        m_FirstCard = -1;
        m_SecondCard = -1;
    }
    // A card already found stays as it is and is not selected.
    if (!m_CardFound[card]) {
        m_view.showFace(card);
        if (m_FirstCard == -1)
            m_FirstCard = qint16(card);
        else
            m_SecondCard = qint16(card);
    }
    for (int pair = 0; pair < pairs; ++pair) {
        const int one = m_layout[2 * pair].toInt() - 1;
        const int other = m_layout[2 * pair + 1].toInt() - 1;
        // The pair may be picked in either order: with slot 1, clicking card 11 and then card 0
        // matches pair 0.
        if ((m_FirstCard == one && m_SecondCard == other) || (m_FirstCard == other && m_SecondCard == one)) {
            m_CardFound[one] = true;
            m_CardFound[other] = true;
            m_FirstCard = -1;
            m_SecondCard = -1;
            break;
        }
    }
}

void MemoryGameRun::VelImgBoutton3_Click()
{
    if (m_layout.isEmpty())
        return;
    for (int card = 0; card < cards; ++card) {
        m_view.showSolved(card);
        m_CardFound[card] = true;
    }
    // A failed try still showing would otherwise be turned face down by the
    // next click and, being found, never come up again.
    m_FirstCard = -1;
    m_SecondCard = -1;
}

void MemoryGameRun::VelImgBoutton2_Click()
{
    m_view.setWindowEnabled(false);
    Deal_Cards();
    // The selection is cleared even when the fetch failed and the previous deal stays on the
    // board.
    m_FirstCard = -1;
    m_SecondCard = -1;
    m_view.setWindowEnabled(true);
}
