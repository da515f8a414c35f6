#pragma once

#include "games/core/GameRandom.h"

#include <QQueue>

// A random source that hands out the numbers a test chose, and counts how
// often a game seeded it from the clock.
class ScriptedRandom final : public games::RandomSource
{
public:
    QQueue<double> values;
    int clockSeeds = 0;

    double uniform() override { return values.isEmpty() ? 0.0 : values.dequeue(); }
    void seedFromClock() override { ++clockSeeds; }
};

// An r that gives the match-up slot (1..7) or the memory slot (1..4).
inline double rForMatchupSlot(int slot)
{
    return slot == 7 ? 0.999 : (slot + 1) / 8.0;
}

inline double rForMemorySlot(int slot)
{
    return slot == 4 ? 0.99 : (slot + 1) / 5.0 - 0.01;
}
