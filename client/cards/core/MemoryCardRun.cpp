/*
 * Drives the memory-card viewer's state through the MemoryCardView interface. Choosing a set
 * resets the card number and calls Next, and Next and Back share step(), which asks the service
 * for one card, puts the number back when the read gives up, and draws the question face on
 * success. The slide show runs on the view's timer: each tick alternately flips the shown card or
 * steps forward, with the timer stopped while it works and restarted afterwards. Adding to My
 * Cards and going to a card by number each make their own service request, and Busy guards disable
 * the hub while the service is asked.
 */
#include "cards/core/MemoryCardRun.h"

#include "cards/core/CardRules.h"
#include "core/Retry.h"
#include "core/ServiceAddress.h"
#include "core/Texts.h"
#include "protocol/MemoryCards.h"
#include "protocol/ReplyWords.h"

namespace {

// noSuchCard is returned to the go-to dialog for its red label; the other two are shown in the
// alert after Add to my cards.
const QString noSuchCard = QStringLiteral("No Such Card Number Exists !");
const QString cardAlreadyInMyCards = QStringLiteral("Card already in `My Cards`");
const QString cardAddedToMyCards = QStringLiteral("Card Added to `My Cards`");

// ShowPhase: "1" flips on the next tick, "0" moves on to the next card.
const QString flipNext = QStringLiteral("1");
const QString moveOnNext = QStringLiteral("0");

} // namespace

// The hub is disabled and the busy indicator shown for as long as one lives,
// so that every way out of a handler gives the hub back.
class MemoryCardRun::Busy final
{
public:
    // Shows the loader before disabling the hub; the destructor undoes both in reverse order.
    explicit Busy(MemoryCardView &view) : m_view(view)
    {
        m_view.setLoaderShown(true);
        m_view.setHubEnabled(false);
    }
    ~Busy()
    {
        m_view.setHubEnabled(true);
        m_view.setLoaderShown(false);
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    MemoryCardView &m_view;
};

MemoryCardRun::MemoryCardRun(MemoryCardView &view, service::Fetch fetch, const UserIdentity &user)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_user(user)
{
}

void MemoryCardRun::Info4_Click(int index)
{
    const QStringList categories = protocol::cardCategories();
    // An index equal to the category count selects My Cards, and a negative or larger one is
    // ignored before anything changes: with three categories, 3 is My Cards and 4 does nothing.
    if (index < 0 || index > int(categories.size()))
        return;
    Busy busy(m_view);
    // Allowed first so the Next below can show Add for a category set; the My Cards branch clears
    // it again before its Next.
    m_addCardAllowed = true;
    show(CardControl::stop_mc_show, false);
    show(CardControl::VelImgBoutton13, true);
    // A show running when the set is chosen has hidden the steps; the new
    // set is stepped by hand until another show starts.
    show(CardControl::MC_Next, true);
    show(CardControl::MC_Back, true);
    // Stopped before the Next below, because next() hides Add whenever the timer runs.
    m_view.stopShowTimer();

    // Zero so that the first Next asks for card 1.
    m_CardNumber = 0;
    m_view.showCenterPage();
    m_view.showCardBackground();
    show(CardControl::Tmp_Img, true);
    show(CardControl::Frame4_1, true);

    if (index < int(categories.size())) {
        m_cardCategory = categories.at(index);
        m_setKind = SetKind::Cards;
        show(CardControl::MC_GOTO, true);
        MC_Next_Click();
    } else {
        m_cardCategory.clear();
        m_setKind = SetKind::MyCards;
        show(CardControl::VelImgBoutton14, false);
        m_addCardAllowed = false;
        MC_Next_Click();
        // Go is hidden for a My Cards set; next() does not touch it, so it stays hidden.
        show(CardControl::MC_GOTO, false);
    }
}

void MemoryCardRun::MC_Next_Click()
{
    next();
}

bool MemoryCardRun::next()
{
    Busy busy(m_view);
    // While a show runs, Add stays hidden; otherwise it appears only for a category set with
    // adding allowed, and is left as it was in any other case.
    if (m_view.showTimerRunning())
        show(CardControl::VelImgBoutton14, false);
    else if (m_addCardAllowed && m_setKind != SetKind::MyCards)
        show(CardControl::VelImgBoutton14, true);
    return step(Direction::Forward);
}

void MemoryCardRun::MC_Back_Click()
{
    Busy busy(m_view);
    step(Direction::Backward);
}

bool MemoryCardRun::step(Direction direction)
{
    // Kept so a failed read leaves the number unchanged. Forward adds one; Backward subtracts one
    // but never goes below 1, so Back on card 1, or before any card, asks for card 1 again.
    const qint16 before = CardNumber();
    if (direction == Direction::Forward)
        m_CardNumber = qint16(m_CardNumber + 1);
    else
        m_CardNumber = qMax<qint16>(1, qint16(m_CardNumber - 1));
    m_view.showCardBackground();
    show(CardControl::Tmp_Img2, false);
    // A My Cards step sends an empty cat; the category from each reply is stored after success, so
    // it is cleared again on every step.
    if (m_setKind == SetKind::MyCards)
        m_cardCategory.clear();

    cards::CardStep reply;
    // Card and NoCard end the read. NoReply and Unreadable are reported by the second lambda,
    // which returns false, so untilRead gives up and read is false.
    const bool read = retry::untilRead(
        [&] {
            reply = cards::readCardStep(m_fetch(stepPath()));
            switch (reply.kind) {
            case cards::CardStep::Kind::Card:
            case cards::CardStep::Kind::NoCard:
                return retry::Read::Done;
            case cards::CardStep::Kind::NoReply:
                return retry::Read::NoReply;
            case cards::CardStep::Kind::Unreadable:
                break;
            }
            return retry::Read::Unreadable;
        },
        [this](retry::Trouble trouble) {
            m_view.reportProblem(trouble == retry::Trouble::NoReply ? texts::cannotConnect
                                                                    : texts::unrecognisedReply);
            return false; // the student clicks again; a step is never asked again on its own
        });
    if (!read) {
        // The same click asks for the same card again.
        m_CardNumber = before;
        return false;
    }
    // With 10 cards, Next on card 10 asks for 11, gets NoCard and resets to 0, so the following
    // Next asks for card 1. The shown card stays painted and true is returned, so a running show
    // carries on.
    if (reply.kind == cards::CardStep::Kind::NoCard) {
        // Past the last card: the next Next starts again from card 1.
        if (direction == Direction::Forward)
            m_CardNumber = 0;
        return true;
    }
    // The question face is chosen by direction from the reply's picture name and kept, so Flip and
    // Add work from it.
    m_cardPicture = direction == Direction::Forward ? cards::questionFaceAfterNext(reply.picture)
                                                    : cards::questionFaceAfterBack(reply.picture);
    m_cardCategory = reply.category;
    drawCard();
    return true;
}

void MemoryCardRun::drawCard()
{
    // A new card always starts on its question face. The title is kept so Flip can set it again;
    // card 3 gives "3 - " followed by the reply's category.
    m_answerShown = false;
    m_view.paintCard(m_cardPicture);
    m_cardTitle = QString::number(CardNumber()) + QStringLiteral(" - ") + m_cardCategory;
    m_view.setCardTitle(m_cardTitle);
    show(CardControl::MC_Flip, true);
    show(CardControl::Tmp_Img2, true);
}

QString MemoryCardRun::stepPath() const
{
    // Every step sends free, q and cat; a My Cards step adds table and user, with cat empty
    // because step() cleared it.
    QueryKeys keys{{QStringLiteral("free"), m_user.FreeTag},
                   {QStringLiteral("q"), QString::number(CardNumber())},
                   {QStringLiteral("cat"), m_cardCategory}};
    if (m_setKind == SetKind::MyCards)
        keys << qMakePair(QStringLiteral("table"), protocol::myCardsTable)
             << qMakePair(QStringLiteral("user"), userIdText(m_user));
    return service::requestPath(QStringLiteral("get_mc_question.asp"), keys);
}

void MemoryCardRun::MC_Flip_Click()
{
    // The answer face is derived from the stored question picture each time, so two flips return
    // to the question.
    m_answerShown = !m_answerShown;
    const QString picture = m_answerShown ? cards::answerFace(m_cardPicture) : m_cardPicture;
    m_view.setCardTitle(m_cardTitle);
    m_view.paintCard(picture);
}

void MemoryCardRun::VelImgBoutton13_Click()
{
    // The first tick after OK flips the card shown now. Add is turned off for the whole show.
    m_showPhase = flipNext;
    m_view.openShowTimeDialog();
    m_addCardAllowed = false;
    // The dialog returns only once closed. A running timer then means OK was accepted, because
    // Cancel stops it; the first card is shown at once.
    if (!m_view.showTimerRunning()) {
        showShowControls(false);
        return;
    }
    if (!next()) {
        stop_mc_show_Click();
        return;
    }
    showShowControls(true);
}

// true hides start, Next and Back and shows stop, also hiding Add and Go; false restores them,
// with Add and Go shown only for a category set.
void MemoryCardRun::showShowControls(bool running)
{
    show(CardControl::VelImgBoutton13, !running);
    show(CardControl::MC_Next, !running);
    show(CardControl::MC_Back, !running);
    show(CardControl::stop_mc_show, running);
    if (running) {
        show(CardControl::VelImgBoutton14, false);
        show(CardControl::MC_GOTO, false);
    } else if (m_setKind != SetKind::MyCards) {
        show(CardControl::VelImgBoutton14, true);
        show(CardControl::MC_GOTO, true);
    }
}

bool MemoryCardRun::Set_MC_Time_OK(const QString &text)
{
    // A refused text leaves the timer as it was. An accepted interval is kept so the timer can be
    // restarted after every tick.
    const std::optional<int> interval = cards::slideShowInterval(text);
    if (!interval)
        return false;
    m_showInterval = *interval;
    m_view.startShowTimer(m_showInterval);
    return true;
}

void MemoryCardRun::Set_MC_Time_Cancel()
{
    m_view.stopShowTimer();
}

void MemoryCardRun::MC_Timer_Timer()
{
    // Stopped while the tick works, so a tick never overlaps a request.
    m_view.stopShowTimer();
    // Any phase other than "0", including the empty one before the first show, flips. Ticks then
    // alternate: flip, step, flip, step.
    if (m_showPhase != moveOnNext) {
        MC_Flip_Click();
        m_showPhase = moveOnNext;
    } else {
        const bool stepped = next();
        m_showPhase = flipNext;
        if (!stepped) {
            // The student has been told; the show does not carry on into
            // the same failure at every tick.
            stop_mc_show_Click();
            return;
        }
    }
    // next() ran with the timer stopped and so did not hide Add; it is hidden again here.
    m_view.startShowTimer(m_showInterval);
    show(CardControl::VelImgBoutton14, false);
}

void MemoryCardRun::stop_mc_show_Click()
{
    m_view.stopShowTimer();
    // Stopping allows Add again, which starting the show turned off.
    m_addCardAllowed = true;
    showShowControls(false);
}

void MemoryCardRun::VelImgBoutton14_Click()
{
    Busy busy(m_view);
    // Nothing is sent until a card has been drawn. Any non-empty reply other than the
    // already-collected word is shown as added.
    if (m_cardPicture.isEmpty())
        return;
    const QString reply = m_fetch(service::requestPath(
        QStringLiteral("save_mc_question.asp"),
        {{QStringLiteral("q"), m_cardPicture}, {QStringLiteral("cat"), m_cardCategory}, {QStringLiteral("u"), userIdText(m_user)}}));
    if (reply.isEmpty()) {
        // No reply: nothing says the card was added.
        m_view.reportProblem(texts::cannotConnect);
        return;
    }
    m_view.showAlert(reply == protocol::cardAlreadyCollected ? cardAlreadyInMyCards : cardAddedToMyCards);
}

void MemoryCardRun::MC_GOTO_Click()
{
    m_view.openGoToCardDialog();
}

MemoryCardRun::GoToResult MemoryCardRun::MC_Goto_Card_OK(const QString &text)
{
    // A running show's timer stops on every OK, even when the number is then refused.
    m_view.stopShowTimer();
    const std::optional<qint16> number = cards::goToCardNumber(text);
    if (!number)
        return {false, noSuchCard};
    {
        Busy busy(m_view);
        // Asks about the entered card itself, so a number past the last card
        // is refused here instead of showing an empty card area.
        const QString reply = m_fetch(service::requestPath(
            QStringLiteral("get_mc_question.asp"),
            {{QStringLiteral("q"), QString::number(*number)}, {QStringLiteral("cat"), m_cardCategory}}));
        if (reply.isEmpty()) {
            m_view.reportProblem(texts::cannotConnect);
            // The problem is already reported in its own message, so the dialog stays open with no
            // red text.
            return {false, {}};
        }
        if (reply == protocol::emptyWord)
            return {false, noSuchCard};
    }
    // One less than the number, so the forward step lands on it: entering 7 sets 6, and Next asks
    // for card 7.
    m_CardNumber = qint16(*number - 1);
    next();
    return {true, {}};
}
