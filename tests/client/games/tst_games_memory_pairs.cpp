// The memory pairs game's rules through a recording view: where a deal's
// pictures go under each slot, the pair tests of slots 4 and 2, a failed try
// turned down at the next click, found cards, Show solution, New Game, and
// what a silent or confused service leaves behind.

#include "ScriptedRandom.h"

#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "games/core/MemoryGameRun.h"

#include <QMap>
#include <QQueue>
#include <QTest>

namespace {

// Stands in for the memory window. It keeps each card's latest look in `looks` and the order of
// turns in `steps`. `openUrl` is not an override; it is reached through the test's `m_fetch`
// lambda.
class RecordingView final : public MemoryGameView
{
public:
    QQueue<QString> replies;
    QStringList requests;
    QStringList errors;
    QMap<int, QString> holders; // card -> picture file
    QMap<int, QString> looks;   // card -> "back", "face" or "solved"
    QStringList steps;
    bool enabled = true;
    // Counts calls to recreateCards, so a test can tell a fresh deal from a kept one.
    int deals = 0;

    void setWindowEnabled(bool on) override { enabled = on; }
    QString openUrl(const QString &path)
    {
        requests << path;
        // Once the queued replies run out, the game gets an empty string; the "no reply" row of
        // troubleKeepsThePreviousDeal depends on this.
        return replies.isEmpty() ? QString() : replies.dequeue();
    }
    void showError(const QString &text) override { errors << text; }
    // Clears holders and looks, so after a new deal the counts reflect only that deal's cards.
    void recreateCards() override
    {
        ++deals;
        holders.clear();
        looks.clear();
    }
    void setHolderPicture(int card, const QString &file) override { holders.insert(card, file); }
    void showBack(int card) override { look(card, "back"); }
    void showFace(int card) override { look(card, "face"); }
    void showSolved(int card) override { look(card, "solved"); }

    void look(int card, const char *how)
    {
        looks.insert(card, QLatin1String(how));
        steps << QStringLiteral("%1 %2").arg(QLatin1String(how)).arg(card);
    }
    // Counts cards whose current look is `how`. A card turned back and then face up again counts
    // only once.
    int count(const char *how) const { return int(looks.values().count(QLatin1String(how))); }
};

// Builds "RESULT:" followed by twelve colon-joined names, for example p0.gif:p1.gif:…:p11.gif. A
// different prefix lets a second deal be told apart from the first.
QString deal(const QString &prefix = QStringLiteral("p"))
{
    QStringList names;
    for (int picture = 0; picture < 12; ++picture)
        names << QStringLiteral("%1%2.gif").arg(prefix).arg(picture);
    return QStringLiteral("RESULT:") + names.join(':');
}

} // namespace

class GamesMemoryPairsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void picturesGoWhereTheSlotSays_data();
    void picturesGoWhereTheSlotSays();
    void pairTests_data();
    void pairTests();
    void aFailedTryTurnsDownAtTheNextClick();
    void foundCardsStayUp();
    void showSolutionOpensEveryCardAndEndsTheTry();
    void newGameDealsAFreshBoard();
    void troubleKeepsThePreviousDeal_data();
    void troubleKeepsThePreviousDeal();

private:
    // Queues one deal and the r for the wanted slot, runs Form_Load, then clears `steps`, so a
    // test sees only the effects of its own clicks.
    std::unique_ptr<MemoryGameRun> loaded(int slot);

    RecordingView m_view;
    const service::Fetch m_fetch = [this](const QString &path) { return m_view.openUrl(path); };
    ScriptedRandom m_random;
    UserIdentity m_identity;
};

// Runs before every test. It replaces the whole view and empties the scripted numbers. The free
// tag "0" shows up as free=0 in the request.
void GamesMemoryPairsTest::init()
{
    m_view = RecordingView();
    m_random.values.clear();
    m_random.clockSeeds = 0;
    m_identity.FreeTag = QStringLiteral("0");
}

std::unique_ptr<MemoryGameRun> GamesMemoryPairsTest::loaded(int slot)
{
    m_view.replies << deal();
    m_random.values << rForMemorySlot(slot);
    auto game = std::make_unique<MemoryGameRun>(m_view, m_fetch, m_identity, m_random);
    game->Form_Load();
    m_view.steps.clear();
    return game;
}

void GamesMemoryPairsTest::picturesGoWhereTheSlotSays_data()
{
    // Picture j of the reply goes into the holder of card (layout entry j) - 1.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<int>>("holderOfPicture");
    // Pictures 2k and 2k + 1 form a pair. Under slot 1, pictures 0 and 1 sit in holders 0 and 11,
    // which is why the pairTests row "slot 1: 11 and 0" is a pair.
    QTest::newRow("1") << 1 << QList<int>{0, 11, 1, 10, 2, 9, 3, 8, 4, 7, 5, 6};
    QTest::newRow("2") << 2 << QList<int>{0, 6, 1, 7, 2, 8, 3, 9, 4, 10, 5, 11};
    QTest::newRow("3") << 3 << QList<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("4") << 4 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
}

void GamesMemoryPairsTest::picturesGoWhereTheSlotSays()
{
    QFETCH(int, slot);
    QFETCH(QList<int>, holderOfPicture);
    const auto game = loaded(slot);
    QCOMPARE(game->layoutSlot(), slot);
    QCOMPARE(m_view.requests, QStringList{"get_mg_question.asp?free=0"});
    QCOMPARE(m_view.count("back"), 12);
    for (int picture = 0; picture < 12; ++picture)
        QCOMPARE(m_view.holders.value(holderOfPicture[picture]), QStringLiteral("p%1.gif").arg(picture));
    QVERIFY(m_view.enabled);
    QCOMPARE(game->FirstCard(), qint16(-1));
}

// A pair is decided by the layout, not by click order: 1 then 0 counts like 0 then 1. Clicking the
// same card twice is expected to be a failed try with that card as both first and second.
void GamesMemoryPairsTest::pairTests_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("pair");
    QTest::newRow("slot 4: 0 and 1") << 4 << 0 << 1 << true;
    QTest::newRow("slot 4: 1 and 0") << 4 << 1 << 0 << true;
    QTest::newRow("slot 4: 1 and 2") << 4 << 1 << 2 << false;
    QTest::newRow("slot 2: 0 and 6") << 2 << 0 << 6 << true;
    QTest::newRow("slot 2: 0 and 1") << 2 << 0 << 1 << false;
    QTest::newRow("slot 1: 11 and 0") << 1 << 11 << 0 << true;
    QTest::newRow("slot 3: 10 and 11") << 3 << 10 << 11 << true;
    QTest::newRow("the same card twice") << 4 << 3 << 3 << false;
}

// A found pair clears both selections. A failed try keeps both cards selected and face up until
// the next click.
void GamesMemoryPairsTest::pairTests()
{
    QFETCH(int, slot);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, pair);
    const auto game = loaded(slot);
    game->Card_Click(first);
    game->Card_Click(second);
    QCOMPARE(game->isFound(first), pair);
    QCOMPARE(game->isFound(second), pair);
    QCOMPARE(game->FirstCard(), qint16(pair ? -1 : first));
    QCOMPARE(game->SecondCard(), qint16(pair ? -1 : second));
    QCOMPARE(m_view.looks.value(first), QStringLiteral("face"));
    QCOMPARE(m_view.looks.value(second), QStringLiteral("face"));
}

void GamesMemoryPairsTest::aFailedTryTurnsDownAtTheNextClick()
{
    // Under slot 4, holders 2k and 2k + 1 hold a pair, so 1 and 2 fail.
    const auto game = loaded(4);
    game->Card_Click(1);
    game->Card_Click(2);
    QCOMPARE(m_view.steps, QStringList({"face 1", "face 2"}));
    m_view.steps.clear();
    game->Card_Click(5);
    QCOMPARE(m_view.steps, QStringList({"back 1", "back 2", "face 5"}));
    QCOMPARE(game->FirstCard(), qint16(5));
    QCOMPARE(game->SecondCard(), qint16(-1));
    // The clicked card may be one of the two turned down: it comes up again.
    game->Card_Click(7);
    m_view.steps.clear();
    // 5 and 7 formed a failed try, so 7 goes down with 5 and then comes up alone as the new first
    // card.
    game->Card_Click(7);
    QCOMPARE(m_view.steps, QStringList({"back 5", "back 7", "face 7"}));
}

void GamesMemoryPairsTest::foundCardsStayUp()
{
    const auto game = loaded(4);
    game->Card_Click(0);
    game->Card_Click(1);
    m_view.steps.clear();
    // A click on a found card with no try open changes no look and starts no try.
    game->Card_Click(0);
    QVERIFY(m_view.steps.isEmpty());
    QCOMPARE(game->FirstCard(), qint16(-1));
    // A failed try, then a click on a found card: the try turns down and nothing else.
    game->Card_Click(2);
    // 2 and 4 are not a pair under slot 4, so this leaves a failed try open.
    game->Card_Click(4);
    m_view.steps.clear();
    game->Card_Click(1);
    QCOMPARE(m_view.steps, QStringList({"back 2", "back 4"}));
    QCOMPARE(m_view.looks.value(0), QStringLiteral("face"));
    QCOMPARE(m_view.looks.value(1), QStringLiteral("face"));
}

void GamesMemoryPairsTest::showSolutionOpensEveryCardAndEndsTheTry()
{
    // Under slot 2, card 0 pairs with 6, so 0 and 1 are a failed try when Show solution is
    // pressed.
    const auto game = loaded(2);
    game->Card_Click(0);
    game->Card_Click(1);
    game->VelImgBoutton3_Click();
    QCOMPARE(m_view.count("solved"), 12);
    for (int card = 0; card < 12; ++card)
        QVERIFY(game->isFound(card));
    QCOMPARE(game->FirstCard(), qint16(-1));
    QCOMPARE(game->SecondCard(), qint16(-1));
    // The failed try is not turned face down by the next click.
    m_view.steps.clear();
    // Card 5 is already found after the solution, so clicking it does nothing.
    game->Card_Click(5);
    QVERIFY(m_view.steps.isEmpty());
}

void GamesMemoryPairsTest::newGameDealsAFreshBoard()
{
    const auto game = loaded(4);
    game->Card_Click(0);
    game->Card_Click(1);
    // Leaves a first card open, so the test can check that New Game drops the selection.
    game->Card_Click(3);
    m_view.replies << deal(QStringLiteral("q"));
    m_random.values << rForMemorySlot(3);
    game->VelImgBoutton2_Click();
    QCOMPARE(m_view.deals, 2);
    QCOMPARE(m_view.count("back"), 12);
    QCOMPARE(game->FirstCard(), qint16(-1));
    QCOMPARE(game->SecondCard(), qint16(-1));
    QVERIFY(!game->isFound(0) && !game->isFound(1));
    QCOMPARE(game->layoutSlot(), 3);
    // Under slot 3, picture 0 goes to holder 11, so q0.gif there shows the new deal was placed by
    // the new slot.
    QCOMPARE(m_view.holders.value(11), QStringLiteral("q0.gif"));
    // One clock seeding per deal: the first at load, the second at New Game.
    QCOMPARE(m_random.clockSeeds, 2);
    QCOMPARE(m_view.requests, QStringList({"get_mg_question.asp?free=0", "get_mg_question.asp?free=0"}));
    QVERIFY(m_view.enabled);
}

// With no reply, the run stops after one request. An unusable reply is asked for again, up to
// three requests in all, and then unrecognisedReply is shown. In the last row, each of the three
// replies is refused.
void GamesMemoryPairsTest::troubleKeepsThePreviousDeal_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("error");
    QTest::newRow("no reply") << QStringList{} << 1 << texts::cannotConnect;
    QTest::newRow("no decks") << QStringList{"EMPTY", "EMPTY", "EMPTY"} << 3 << texts::unrecognisedReply;
    QTest::newRow("eleven pictures") << QStringList{"RESULT:a:b:c:d:e:f:g:h:i:j:k", "x", "RESULT:../a:b:c:d:e:f:g:h:i:j:k:l"}
                                     << 3 << texts::unrecognisedReply;
}

void GamesMemoryPairsTest::troubleKeepsThePreviousDeal()
{
    QFETCH(QStringList, replies);
    QFETCH(int, requests);
    QFETCH(QString, error);
    const auto game = loaded(4);
    game->Card_Click(0);
    game->Card_Click(1);
    for (const QString &reply : replies)
        m_view.replies << reply;
    // If this number were used, the layout would switch to slot 1. The later checks that the slot
    // is still 4 and that 2 and 3 still pair show it was not.
    m_random.values << rForMemorySlot(1);
    game->VelImgBoutton2_Click();
    QCOMPARE(m_view.requests.size(), 1 + requests);
    QCOMPARE(m_view.errors, QStringList{error});
    QVERIFY(m_view.enabled);
    // The deal on the table is the old one, still played by its own layout.
    QCOMPARE(m_view.deals, 1);
    QCOMPARE(game->layoutSlot(), 4);
    QVERIFY(game->isFound(0));
    game->Card_Click(2);
    game->Card_Click(3);
    QVERIFY(game->isFound(3));
}

QTEST_GUILESS_MAIN(GamesMemoryPairsTest)
#include "tst_games_memory_pairs.moc"
