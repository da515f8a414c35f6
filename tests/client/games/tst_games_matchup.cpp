// The match-up game's rules through a recording view: where the pictures of
// a set go under each slot, green and red connections with the red flash's
// steps, the lower-card-first message, clicks on cards already connected,
// Show solution, New Game and the requests in number order.

#include "ScriptedRandom.h"

#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "games/core/MatchupRun.h"

#include <QMap>
#include <QQueue>
#include <QTest>

namespace {

class RecordingView final : public MatchupView
{
public:
    QQueue<QString> replies;
    QStringList requests;
    QStringList errors;
    QStringList information;
    QMap<int, QString> cards;    // card -> picture file
    QMap<int, QString> lineLook; // line id -> "green" / "red", while it exists
    QStringList steps;           // what happened to lines, and the pauses, in order
    bool enabled = true;
    int nextLine = 1;

    void setWindowEnabled(bool on) override
    {
        enabled = on;
        steps << (on ? "enabled" : "disabled");
    }
    QString openUrl(const QString &path)
    {
        requests << path;
        return replies.isEmpty() ? QString() : replies.dequeue();
    }
    void showError(const QString &text) override { errors << text; }
    void showInformation(const QString &text) override { information << text; }
    void showCardPicture(int card, const QString &file) override { cards.insert(card, file); }
    int createLine(const QLine &twips, LineColour colour) override
    {
        const QString look = colour == LineColour::Green ? "green" : "red";
        lineLook.insert(nextLine, look);
        steps << QStringLiteral("%1 line %2,%3-%4,%5")
                     .arg(look)
                     .arg(twips.x1())
                     .arg(twips.y1())
                     .arg(twips.x2())
                     .arg(twips.y2());
        return nextLine++;
    }
    void setLineShown(int line, bool shown) override { steps << QString::fromLatin1(shown ? "show %1" : "hide %1").arg(line); }
    void removeLine(int line) override
    {
        lineLook.remove(line);
        steps << QStringLiteral("remove %1").arg(line);
    }
    void pause(int milliseconds) override { steps << QStringLiteral("pause %1").arg(milliseconds); }

    int greenLines() const { return int(lineLook.values().count("green")); }
};

const QString set = QStringLiteral("RESULT:p0.gif:p1.gif:p2.gif:p3.gif:p4.gif:p5.gif:p6.gif:p7.gif");

} // namespace

class GamesMatchupTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void picturesGoWhereTheSlotSays_data();
    void picturesGoWhereTheSlotSays();
    void slotOnePairsGreenAndRed();
    void aLowerCardFirstIsRefused();
    void cardsAlreadyConnectedDrawNothing();
    void aSecondUpperCardChangesNothing();
    void showSolutionDrawsFourGreenLines();
    void newGameClearsTheBoardAndAsksForTheNextSet();
    void emptyWrapsToTheFirstSet();
    void noReplyLeavesABoardThatIgnoresClicks();

private:
    // A game loaded with one set at the slot given.
    std::unique_ptr<MatchupRun> loaded(int slot);

    RecordingView m_view;
    const service::Fetch m_fetch = [this](const QString &path) { return m_view.openUrl(path); };
    ScriptedRandom m_random;
    UserIdentity m_identity;
};

void GamesMatchupTest::init()
{
    m_view = RecordingView();
    m_random.values.clear();
    m_random.clockSeeds = 0;
    m_identity.FreeTag = QStringLiteral("1");
}

std::unique_ptr<MatchupRun> GamesMatchupTest::loaded(int slot)
{
    m_view.replies << set;
    m_random.values << rForMatchupSlot(slot);
    auto game = std::make_unique<MatchupRun>(m_view, m_fetch, m_identity, m_random);
    game->Form_Load();
    m_view.steps.clear();
    return game;
}

void GamesMatchupTest::picturesGoWhereTheSlotSays_data()
{
    // Picture k of the reply, for k = 0..7, goes to these cards.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<int>>("cardOfPicture");
    QTest::newRow("1") << 1 << QList<int>{0, 5, 1, 6, 2, 4, 3, 7};
    QTest::newRow("2") << 2 << QList<int>{2, 4, 1, 5, 0, 7, 3, 6};
    QTest::newRow("3") << 3 << QList<int>{1, 7, 0, 6, 2, 5, 3, 4};
    QTest::newRow("4") << 4 << QList<int>{3, 4, 1, 5, 2, 6, 0, 7};
    QTest::newRow("5 as 1") << 5 << QList<int>{0, 5, 1, 6, 2, 4, 3, 7};
    QTest::newRow("7 as 3") << 7 << QList<int>{1, 7, 0, 6, 2, 5, 3, 4};
}

void GamesMatchupTest::picturesGoWhereTheSlotSays()
{
    QFETCH(int, slot);
    QFETCH(QList<int>, cardOfPicture);
    const auto game = loaded(slot);
    QCOMPARE(game->LayoutSlot(), qint16(slot));
    QCOMPARE(m_view.requests, QStringList{"get_mu_question.asp?q=1&free=1"});
    QCOMPARE(m_random.clockSeeds, 1);
    for (int picture = 0; picture < 8; ++picture)
        QCOMPARE(m_view.cards.value(cardOfPicture[picture]), QStringLiteral("p%1.gif").arg(picture));
    // Each pair of the reply is a pair of the layout.
    for (int pair = 0; pair < 4; ++pair)
        QVERIFY(game->Is_Layout_Pair(cardOfPicture[2 * pair], cardOfPicture[2 * pair + 1]));
}

void GamesMatchupTest::slotOnePairsGreenAndRed()
{
    const auto game = loaded(1);
    // Upper card 1 with lower card 2: green, from the middle of the upper
    // card's bottom edge to the middle of the lower card's top edge.
    game->Card1_Click(0);
    game->Card1_Click(5);
    QCOMPARE(m_view.steps, QStringList{"green line 2295,2520-4815,4320"});
    QVERIFY(game->isMatched(0) && game->isMatched(5));
    QCOMPARE(game->SelectedTop(), qint16(-1));
    QCOMPARE(game->SelectedBottom(), qint16(-1));

    // Upper card 2 with lower card 1: red, flashed, then gone.
    m_view.steps.clear();
    game->Card1_Click(1);
    game->Card1_Click(4);
    QCOMPARE(m_view.steps, QStringList({"disabled", "red line 4815,2520-2295,4320", "pause 500", "hide 2",
                                        "pause 500", "show 2", "pause 500", "hide 2", "pause 500", "show 2",
                                        "pause 300", "remove 2", "enabled"}));
    QVERIFY(!game->isMatched(1) && !game->isMatched(4));
    QCOMPARE(game->SelectedTop(), qint16(-1));
    QCOMPARE(game->SelectedBottom(), qint16(-1));
    QCOMPARE(m_view.greenLines(), 1);
    QCOMPARE(m_view.lineLook.size(), 1);
}

void GamesMatchupTest::aLowerCardFirstIsRefused()
{
    const auto game = loaded(1);
    game->Card1_Click(6);
    QCOMPARE(m_view.information, QStringList{MatchupRun::lowerCardFirstMessage()});
    QCOMPARE(MatchupRun::lowerCardFirstMessage(),
             QStringLiteral("Please choose a card from the first row, before choosing a card from the second row !"));
    QCOMPARE(game->SelectedTop(), qint16(-1));
    QCOMPARE(game->SelectedBottom(), qint16(-1));
    QVERIFY(m_view.steps.isEmpty());
}

void GamesMatchupTest::cardsAlreadyConnectedDrawNothing()
{
    const auto game = loaded(1);
    game->Card1_Click(0);
    game->Card1_Click(5);
    m_view.steps.clear();
    // The connected upper card again, then any lower card.
    game->Card1_Click(0);
    game->Card1_Click(6);
    // Another upper card, then the connected lower card.
    game->Card1_Click(1);
    game->Card1_Click(5);
    QVERIFY(m_view.steps.isEmpty());
    QVERIFY(m_view.information.isEmpty());
    // The game goes on: upper card 2 still finds its partner, lower card 3.
    game->Card1_Click(1);
    game->Card1_Click(6);
    QCOMPARE(m_view.greenLines(), 2);
}

void GamesMatchupTest::aSecondUpperCardChangesNothing()
{
    const auto game = loaded(1);
    game->Card1_Click(0);
    game->Card1_Click(2);
    QVERIFY(m_view.steps.isEmpty());
    QCOMPARE(game->SelectedTop(), qint16(0));
    game->Card1_Click(5);
    QCOMPARE(m_view.steps, QStringList{"green line 2295,2520-4815,4320"});
}

void GamesMatchupTest::showSolutionDrawsFourGreenLines()
{
    // Slot 2: 3-1, 2-2, 1-4, 4-3, drawn over the one already found.
    const auto game = loaded(2);
    game->Card1_Click(1);
    game->Card1_Click(5);
    game->VelImgBoutton3_Click();
    QCOMPARE(m_view.steps, QStringList({"green line 4815,2520-4815,4320", "green line 7335,2520-2295,4320",
                                        "green line 4815,2520-4815,4320", "green line 2295,2520-9855,4320",
                                        "green line 9855,2520-7335,4320"}));
    QCOMPARE(m_view.greenLines(), 5);
}

void GamesMatchupTest::newGameClearsTheBoardAndAsksForTheNextSet()
{
    const auto game = loaded(1);
    game->Card1_Click(0);
    game->Card1_Click(5);
    game->Card1_Click(1);
    game->VelImgBoutton3_Click();
    m_view.replies << set;
    m_random.values << rForMatchupSlot(3);
    game->VelImgBoutton2_Click();
    QCOMPARE(m_view.requests.last(), QStringLiteral("get_mu_question.asp?q=2&free=1"));
    QVERIFY(m_view.lineLook.isEmpty());
    QVERIFY(!game->isMatched(0) && !game->isMatched(5));
    QCOMPARE(game->SelectedTop(), qint16(-1));
    QCOMPARE(game->LayoutSlot(), qint16(3));
    QCOMPARE(m_random.clockSeeds, 2);
    QVERIFY(m_view.enabled);
}

void GamesMatchupTest::emptyWrapsToTheFirstSet()
{
    const auto game = loaded(1);
    m_view.replies << QStringLiteral("EMPTY") << set;
    game->VelImgBoutton2_Click();
    QCOMPARE(m_view.requests.mid(1),
             QStringList({"get_mu_question.asp?q=2&free=1", "get_mu_question.asp?q=0&free=1"}));
    // Place 0 was the first set: the next is the second.
    QCOMPARE(game->GameQuestionNumber(), qint16(2));
    QVERIFY(m_view.errors.isEmpty());
}

void GamesMatchupTest::noReplyLeavesABoardThatIgnoresClicks()
{
    MatchupRun game(m_view, m_fetch, m_identity, m_random);
    game.Form_Load();
    QCOMPARE(m_view.requests.size(), 1);
    QCOMPARE(m_view.errors, QStringList{texts::cannotConnect});
    game.Card1_Click(4);
    game.Card1_Click(0);
    game.Card1_Click(5);
    game.VelImgBoutton3_Click();
    QVERIFY(m_view.information.isEmpty());
    QVERIFY(m_view.lineLook.isEmpty());
    // New Game tries again.
    m_view.replies << set;
    m_random.values << rForMatchupSlot(1);
    game.VelImgBoutton2_Click();
    QCOMPARE(m_view.requests.last(), QStringLiteral("get_mu_question.asp?q=1&free=1"));
    QCOMPARE(m_view.cards.size(), 8);
    QVERIFY(m_view.enabled);
}

QTEST_GUILESS_MAIN(GamesMatchupTest)
#include "tst_games_matchup.moc"
