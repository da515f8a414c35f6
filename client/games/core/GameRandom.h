#pragma once

#include <QtGlobal>

#include <random>

// The one random source of the games: the layout of a match-up set and of a
// memory deal come from it. A game seeds it from the clock before each draw;
// tests seed it once with holdSeed() so that the clock no longer moves it, or
// replace it with a source of their own.
namespace games {

class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A number in [0, 1), each as likely as another.
    virtual double uniform();
    // What a game does before it draws: seed from the clock, unless a seed is held.
    virtual void seedFromClock();

    // Seeds now and keeps the seed: seedFromClock() does nothing afterwards.
    void holdSeed(quint32 seed);

private:
    std::mt19937 m_engine{std::random_device{}()};
    bool m_seedHeld = false;
};

// The process's source.
RandomSource &randomSource();

// A number rounded to the nearest whole number, halves to the even one
// (2.5 gives 2, 3.5 gives 4).
int roundHalfEven(double value);

// The slot of MatchLayouts for r in [0, 1): round(r × 8) − 1, and 1 when
// that is 0 or less, so 1..7 (slot 1 about 2.5 times in 8, slot 7 half a
// time, slot 8 never).
int matchupSlot(double r);

// The slot of PairLayouts for r in [0, 1): round(r × 5) − 1, and 1 when that
// is 0 or less, so 1..4 (slot 1 about half of the time, slot 4 a tenth).
int memorySlot(double r);

} // namespace games
