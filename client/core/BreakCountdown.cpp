/*
 * Formats mm:ss labels and steps the break countdown down by one second on each tick call.
 */
#include "core/BreakCountdown.h"

namespace {

QString twoDigits(int value)
{
    return value >= 0 && value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

} // namespace

QString clockLabel(int minutes, int seconds)
{
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

BreakCountdown::Tick BreakCountdown::tick()
{
    // Seconds below zero borrow a minute, so 05:00 becomes 04:59; the first tick from the starting
    // 9:59 shows 09:58.
    if (--m_seconds < 0) {
        m_seconds = 59;
        --m_minutes;
    }
    return {clockLabel(m_minutes, m_seconds), m_minutes == 0 && m_seconds == 0};
}
