#include "games/core/GameRandom.h"

#include <QDateTime>

#include <cfenv>
#include <cmath>

namespace games {

double RandomSource::uniform()
{
    // generate_canonical can round up to 1.0 with some engines; [0, 1) is kept.
    std::uniform_real_distribution<double> distribution(0.0, 1.0);
    for (;;) {
        const double value = distribution(m_engine);
        if (value < 1.0)
            return value;
    }
}

void RandomSource::seedFromClock()
{
    if (!m_seedHeld)
        m_engine.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
}

void RandomSource::holdSeed(quint32 seed)
{
    m_engine.seed(seed);
    m_seedHeld = true;
}

RandomSource &randomSource()
{
    static RandomSource source;
    return source;
}

int roundHalfEven(double value)
{
    // The rounding mode is the default's, to nearest with ties to even, set
    // here so that no other code's setting leaks in.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const int rounded = int(std::nearbyint(value));
    std::fesetround(previous);
    return rounded;
}

namespace {

int slotOf(double r, int slotCount)
{
    const int slot = roundHalfEven(r * slotCount) - 1;
    return slot <= 0 ? 1 : slot;
}

} // namespace

int matchupSlot(double r)
{
    return slotOf(r, 8);
}

int memorySlot(double r)
{
    return slotOf(r, 5);
}

} // namespace games
