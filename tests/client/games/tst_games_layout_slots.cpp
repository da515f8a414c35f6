// The layout slots from r in [0, 1): rounding halves to even, the clamping of
// 0 and below to slot 1, slot 8 of the match-up layouts never reached, and
// the one random source: a held seed repeats its numbers, all in [0, 1).

#include "games/core/GameRandom.h"
#include "games/core/MatchupRun.h"

#include <QTest>

// Each `_data` method builds a table of rows that the test method of the same name reads back
// through QFETCH, one run per row.
class GamesLayoutSlotsTest final : public QObject {
    Q_OBJECT

private slots:
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void matchupSlots_data();
    void matchupSlots();
    void memorySlots_data();
    void memorySlots();
    void slotsFiveToEightRepeatOneToFour();
    void aHeldSeedRepeatsItsNumbers();
};

// The rows 2.4999 and 2.5001 show that only an exact half goes to the even neighbour; a value just
// off the half rounds to the nearer whole number as usual.
void GamesLayoutSlotsTest::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("2.5001") << 2.5001 << 3;
}

void GamesLayoutSlotsTest::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(games::roundHalfEven(value), rounded);
}

// The rows expect r × 8 rounded half to even, less one, with anything under 1 raised to 1. For
// example, 0.9375 gives 7.5, which rounds to 8 and so slot 7. Even r just under 1 gives 8 and slot
// 7, so no r in [0, 1) yields slot 8.
void GamesLayoutSlotsTest::matchupSlots_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("slot");
    QTest::newRow("0 clamps to 1") << 0.0 << 1;
    QTest::newRow("r × 8 = 0.5 rounds to 0") << 0.0625 << 1;
    QTest::newRow("r × 8 = 1.5 rounds to 2") << 0.1875 << 1;
    QTest::newRow("r × 8 = 2.5 rounds to 2") << 0.3125 << 1;
    QTest::newRow("just above 2.5") << 0.3126 << 2;
    QTest::newRow("r × 8 = 3.5 rounds to 4") << 0.4375 << 3;
    QTest::newRow("r × 8 = 6.5 rounds to 6") << 0.8125 << 5;
    QTest::newRow("r × 8 = 7.5 rounds to 8") << 0.9375 << 7;
    QTest::newRow("largest r") << 0.99999999 << 7;
}

void GamesLayoutSlotsTest::matchupSlots()
{
    QFETCH(double, r);
    QFETCH(int, slot);
    QCOMPARE(games::matchupSlot(r), slot);
}

// The same rule with r × 5: 0.9 gives 4.5, which rounds to 4 and so slot 3, while 0.9001 rounds to
// 5 and gives slot 4. A rounded 2 and a rounded 0 both land on slot 1.
void GamesLayoutSlotsTest::memorySlots_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("slot");
    QTest::newRow("0 clamps to 1") << 0.0 << 1;
    QTest::newRow("r × 5 = 1.5 rounds to 2") << 0.3 << 1;
    QTest::newRow("r × 5 = 2.5 rounds to 2") << 0.5 << 1;
    QTest::newRow("just above 2.5") << 0.5001 << 2;
    QTest::newRow("r × 5 = 3.5 rounds to 4") << 0.7 << 3;
    QTest::newRow("r × 5 = 4.5 rounds to 4") << 0.9 << 3;
    QTest::newRow("just above 4.5") << 0.9001 << 4;
    QTest::newRow("largest r") << 0.99999999 << 4;
}

void GamesLayoutSlotsTest::memorySlots()
{
    QFETCH(double, r);
    QFETCH(int, slot);
    QCOMPARE(games::memorySlot(r), slot);
}

// Layout strings are compared as whole comma-separated texts, so slot s + 4 must give exactly the
// same text as slot s.
void GamesLayoutSlotsTest::slotsFiveToEightRepeatOneToFour()
{
    for (int slot = 1; slot <= 4; ++slot)
        QCOMPARE(MatchupRun::layout(slot + 4), MatchupRun::layout(slot));
    QCOMPARE(MatchupRun::layout(1), QStringLiteral("1,2,2,3,3,1,4,4"));
    QCOMPARE(MatchupRun::layout(4), QStringLiteral("4,1,2,2,3,3,1,4"));
}

void GamesLayoutSlotsTest::aHeldSeedRepeatsItsNumbers()
{
    games::RandomSource source;
    const auto draw = [&source] {
        QList<double> numbers;
        for (int index = 0; index < 1000; ++index) {
            // A clock seeding comes before every number. If that call reapplied the held seed, all
            // 1000 numbers would be equal, and the adjacent_find check would fail.
            source.seedFromClock();
            numbers << source.uniform();
        }
        return numbers;
    };
    source.holdSeed(7);
    const QList<double> first = draw();
    source.holdSeed(7);
    QCOMPARE(draw(), first);
    QVERIFY(std::all_of(first.begin(), first.end(), [](double r) { return r >= 0.0 && r < 1.0; }));
    // Seeding from the clock is held off, not the numbers: they differ.
    QVERIFY(std::adjacent_find(first.begin(), first.end()) == first.end());
}

// Builds a main() on QCoreApplication, with no widgets, which is all these pure-logic checks need.
QTEST_GUILESS_MAIN(GamesLayoutSlotsTest)
#include "tst_games_layout_slots.moc"
