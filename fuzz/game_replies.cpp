// A reply to a game's content request, played through each of the three
// games: the reply is loaded, then every card or sign is clicked and the
// solution shown, so what the reply put on the board is used, not only read.

#include "FuzzInput.h"

#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "games/core/ComparionsRun.h"
#include "games/core/GameRandom.h"
#include "games/core/MatchupRun.h"
#include "games/core/MemoryGameRun.h"

namespace {

// The service answers the first request with the input and is silent after
// it, which ends the asking.
class OneReply {
public:
    explicit OneReply(const QString &reply)
        : m_reply(reply)
    {
    }
    QString next()
    {
        QString reply;
        std::swap(reply, m_reply);
        return reply;
    }
    // The games' transport, answered by next().
    service::Fetch fetch()
    {
        return [this](const QString &) { return next(); };
    }

private:
    QString m_reply;
};

class Comparions final : public ComparionsView, public OneReply {
public:
    using OneReply::OneReply;
    void setWindowEnabled(bool) override {}
    void showError(const QString &) override {}
    void showInstructions(const QString &) override {}
    void showSign(int, int) override {}
    void showMark(int) override {}
    void setExplanationButtonShown(bool) override {}
    void showQuestion(const QString &, const QString &, const QString &) override {}
    void openExplanation() override {}
};

class Matchup final : public MatchupView, public OneReply {
public:
    using OneReply::OneReply;
    void setWindowEnabled(bool) override {}
    void showError(const QString &) override {}
    void showInformation(const QString &) override {}
    void showCardPicture(int, const QString &) override {}
    int createLine(const QLine &, LineColour) override { return ++m_lines; }
    void setLineShown(int, bool) override {}
    void removeLine(int) override {}
    void pause(int) override {}

private:
    int m_lines = 0;
};

class MemoryGame final : public MemoryGameView, public OneReply {
public:
    using OneReply::OneReply;
    void setWindowEnabled(bool) override {}
    void showError(const QString &) override {}
    void recreateCards() override {}
    void setHolderPicture(int, const QString &) override {}
    void showBack(int) override {}
    void showFace(int) override {}
    void showSolved(int) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = replyText(data, size);
    const UserIdentity identity{1, QStringLiteral("0")};
    // The board's layout comes from the first byte, so the corpus decides it
    // and a run repeats.
    games::RandomSource random;
    random.holdSeed(size > 0 ? data[0] : 0);

    {
        Comparions view(reply);
        TestRunState run;
        ComparionsRun game(view, view.fetch(), run, identity);
        game.Form_Load();
        for (int sign = -1; sign <= 4; ++sign)
            game.pic1_Click(sign);
        game.VelImgBoutton3_Click();
    }
    {
        Matchup view(reply);
        MatchupRun game(view, view.fetch(), identity, random);
        game.Form_Load();
        for (int upper = 0; upper < 4; ++upper) {
            for (int lower = 4; lower < MatchupRun::cards; ++lower) {
                game.Card1_Click(upper);
                game.Card1_Click(lower);
            }
        }
        game.Card1_Click(-1);
        game.Card1_Click(MatchupRun::cards);
        game.VelImgBoutton3_Click();
    }
    {
        MemoryGame view(reply);
        MemoryGameRun game(view, view.fetch(), identity, random);
        game.Form_Load();
        for (int first = -1; first <= MemoryGameRun::cards; ++first) {
            for (int second = first + 1; second <= MemoryGameRun::cards; ++second) {
                game.Card_Click(first);
                game.Card_Click(second);
            }
        }
        game.VelImgBoutton3_Click();
        for (int card = 0; card < MemoryGameRun::cards; ++card)
            game.pictureOfCard(card);
    }
    return 0;
}
