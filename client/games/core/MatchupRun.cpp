/*
 * Runs the match-up game against a MatchupView. Load_Game_Question fetches eight picture names,
 * draws a layout slot from the shared random source and places each picture on a card by that
 * layout. The layout string lists four upper/lower pairs, which decide both where the pictures go
 * and which connections Is_Layout_Pair accepts. Card1_Click collects an upper card and then a
 * lower card into m_SelectedTop and m_SelectedBottom and calls Try_Match. Try_Match either draws a
 * green line and flags both cards matched, or flashes a red line while the window is disabled.
 * Every drawn line id is kept in m_lines so that Reset_Board can remove it.
 */
#include "games/core/MatchupRun.h"

#include "core/Replies.h"
#include "core/UserIdentity.h"
#include "games/core/GameRandom.h"
#include "games/core/GameRequest.h"
#include "protocol/SafeFileName.h"

namespace {

constexpr int upperCards = 4;
constexpr int pairs = 4;
// Card indexes 0..3 form the upper row and 4..7 the lower row, both using column index % 4;
// cardPlace turns an index into its rectangle from these values.
constexpr int cardLefts[upperCards] = {1200, 3720, 6240, 8760};
constexpr int upperTop = 1440;
constexpr int lowerTop = 4320;
constexpr int cardWidth = 2190;
constexpr int cardHeight = 1080;

// The red flash of a wrong connection: after each pause the line is hidden
// or shown again; after a last, shorter pause it goes.
struct FlashStep {
    int pause;
    bool shownAfter;
};
// The steps run in order: hidden, shown, hidden, shown, each after a pause of 500; a pause of 300
// follows before the line is removed.
constexpr FlashStep flashSteps[] = {{500, false}, {500, true}, {500, false}, {500, true}};
constexpr int lastFlashPause = 300;

// These are the per-card values of m_CardMatched: Try_Match sets matched and Reset_Board sets
// unmatched.
const QString matchedFlag = QStringLiteral("1");
const QString unmatchedFlag = QStringLiteral("0");

bool isUpper(int card)
{
    return card >= 0 && card < upperCards;
}

bool isLower(int card)
{
    return card >= upperCards && card < MatchupRun::cards;
}

QStringList picturesOf(const QString &content)
{
    return replies::plainSplit(content, QStringLiteral(":"));
}

bool readable(const QString &content)
{
    const QStringList pictures = picturesOf(content);
    if (pictures.size() < MatchupRun::cards)
        return false;
    for (int picture = 0; picture < MatchupRun::cards; ++picture) {
        if (!protocol::isPlainFileName(pictures[picture]))
            return false;
    }
    return true;
}

} // namespace

MatchupRun::MatchupRun(MatchupView &view, service::Fetch fetch, const UserIdentity &identity,
                       games::RandomSource &random)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_identity(identity)
    , m_random(random)
{
    for (int card = 0; card <= cards; ++card)
        m_CardMatched << unmatchedFlag;
}

QRect MatchupRun::cardPlace(int index)
{
    const int column = index % upperCards;
    return QRect(cardLefts[column], index < upperCards ? upperTop : lowerTop, cardWidth, cardHeight);
}

QString MatchupRun::layout(int slot)
{
    static const QString layouts[] = {
        QStringLiteral("1,2,2,3,3,1,4,4"),
        QStringLiteral("3,1,2,2,1,4,4,3"),
        QStringLiteral("2,4,1,3,3,2,4,1"),
        QStringLiteral("4,1,2,2,3,3,1,4"),
    };
    // Slots 5..8 repeat layouts 1..4, because Load_Game_Question fills eight slots.
    return layouts[(slot - 1) % 4];
}

int MatchupRun::cardOfPicture(const QString &layout, int picture)
{
    // The digit at character position 2k + 1, counting the first as 1.
    const int digit = layout.at(2 * picture).digitValue();
    // Even pictures go to upper cards (digit − 1) and odd pictures to lower cards (digit + 3). In
    // the first layout, picture 1 reads '2' and lands on card 5.
    return picture % 2 == 0 ? digit - 1 : digit + 3;
}

QString MatchupRun::instructions()
{
    return QStringLiteral("Match a card from the upper row to a card from the bottom row");
}

QString MatchupRun::lowerCardFirstMessage()
{
    return QStringLiteral(
        "Please choose a card from the first row, before choosing a card from the second row !");
}

void MatchupRun::Form_Load()
{
    m_GameQuestionNumber = 1;
    Load_Game_Question();
}

void MatchupRun::Reset_Board()
{
    for (int line : std::as_const(m_lines))
        m_view.removeLine(line);
    m_lines.clear();
    m_CardMatched.fill(unmatchedFlag);
    m_SelectedTop = -1;
    m_SelectedBottom = -1;
}

void MatchupRun::Load_Game_Question()
{
    m_MatchLayouts.clear();
    for (int slot = 1; slot <= 8; ++slot)
        m_MatchLayouts << layout(slot);
    Reset_Board();
    // The source is seeded before the fetch; the slot is drawn only once content has arrived.
    m_random.seedFromClock();

    const games::Fetching fetching{games::GameScript::Matchup, m_identity.FreeTag, m_fetch, readable,
                                   [this](const QString &text) { m_view.showError(text); }};
    const std::optional<QString> content = games::fetchContent(fetching, m_GameQuestionNumber);
    // Without a new set the one on the board (if any) stays, on a clean board.
    if (!content)
        return;

    // matchupSlot gives 1..7, which indexes m_MatchLayouts as slot − 1.
    m_LayoutSlot = qint16(games::matchupSlot(m_random.uniform()));
    const QStringList pictures = picturesOf(*content);
    const QString &placing = m_MatchLayouts[m_LayoutSlot - 1];
    for (int picture = 0; picture < cards; ++picture)
        m_view.showCardPicture(cardOfPicture(placing, picture), pictures[picture]);
    m_hasSet = true;
}

void MatchupRun::Card1_Click(int index)
{
    if (!m_hasSet || index < 0 || index >= cards)
        return;
    if (isLower(index) && m_SelectedTop == -1) {
        m_view.showInformation(lowerCardFirstMessage());
        return;
    }
    if (m_SelectedTop == -1) {
        m_SelectedTop = qint16(index);
        return;
    }
    m_SelectedBottom = qint16(index);
    // A choice that isMatched reports is dropped, so an already matched card never reaches
    // Try_Match. Two upper cards in a row fail the row check below and are not tried.
    if (isMatched(m_SelectedTop))
        m_SelectedTop = -1;
    if (isMatched(index))
        m_SelectedBottom = -1;
    if (isUpper(m_SelectedTop) && isLower(m_SelectedBottom))
        Try_Match();
}

QLine MatchupRun::connection(int upper, int lower) const
{
    const QRect from = cardPlace(upper);
    const QRect to = cardPlace(lower);
    // The line runs from the bottom centre of the upper card to the top centre of the lower card:
    // cards 0 and 4 give (2295, 2520) to (2295, 4320).
    return QLine(from.left() + from.width() / 2, from.top() + from.height(), to.left() + to.width() / 2, to.top());
}

bool MatchupRun::Is_Layout_Pair(int upper, int lower) const
{
    if (m_LayoutSlot < 1 || m_LayoutSlot > m_MatchLayouts.size())
        return false;
    const QStringList entries = m_MatchLayouts[m_LayoutSlot - 1].split(QLatin1Char(','));
    const QString upperNumber = QString::number(upper + 1);
    // Lower cards 4..7 are numbered 1..4 in the layout. Upper 1 with lower 6 looks for the pair
    // "2,3", which the first layout holds.
    const QString lowerNumber = QString::number(lower - 3);
    for (int pair = 0; pair < pairs; ++pair) {
        if (entries.value(2 * pair) == upperNumber && entries.value(2 * pair + 1) == lowerNumber)
            return true;
    }
    return false;
}

void MatchupRun::Try_Match()
{
    const int upper = m_SelectedTop;
    const int lower = m_SelectedBottom;
    if (Is_Layout_Pair(upper, lower)) {
        m_lines << m_view.createLine(connection(upper, lower), MatchupView::LineColour::Green);
        m_CardMatched[upper] = matchedFlag;
        m_CardMatched[lower] = matchedFlag;
        m_SelectedTop = -1;
        m_SelectedBottom = -1;
        return;
    }
    // The window stays disabled through the pauses, so no click can change the selection during
    // the flash.
    m_view.setWindowEnabled(false);
    const int line = m_view.createLine(connection(upper, lower), MatchupView::LineColour::Red);
    for (const FlashStep &step : flashSteps) {
        m_view.pause(step.pause);
        m_view.setLineShown(line, step.shownAfter);
    }
    m_view.pause(lastFlashPause);
    m_view.removeLine(line);
    m_SelectedTop = -1;
    m_SelectedBottom = -1;
    m_view.setWindowEnabled(true);
}

void MatchupRun::VelImgBoutton3_Click()
{
    if (!m_hasSet)
        return;
    const QStringList entries = m_MatchLayouts[m_LayoutSlot - 1].split(QLatin1Char(','));
    for (int pair = 0; pair < pairs; ++pair) {
        const int upper = entries[2 * pair].toInt() - 1;
        const int lower = entries[2 * pair + 1].toInt() + 3;
        // The solution lines go into m_lines so that the next reset removes them; no card is
        // flagged matched.
        m_lines << m_view.createLine(connection(upper, lower), MatchupView::LineColour::Green);
    }
}

void MatchupRun::VelImgBoutton2_Click()
{
    m_view.setWindowEnabled(false);
    Load_Game_Question();
    m_view.setWindowEnabled(true);
}
