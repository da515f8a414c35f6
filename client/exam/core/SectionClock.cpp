/*
 * Runs a section's countdown and its spoken time warnings. set loads the clock one second short of
 * the allowance and remembers the loaded time. Each tick counts down a second, checks the time
 * left before and after against the five- and one-minute marks, and reports the label, the hide
 * lock and time up.
 */
#include "exam/core/SectionClock.h"

#include "core/BreakCountdown.h"

#include <QStringList>

TimeWarning timeWarningCrossed(int secondsBefore, int secondsAfter)
{
    constexpr int fiveMinutes = 5 * 60;
    constexpr int oneMinute = 60;
    // The one-minute mark is tested first, so a step past both marks reports only it: 301 to 59
    // gives OneMinute.
    if (secondsBefore > oneMinute && secondsAfter <= oneMinute)
        return TimeWarning::OneMinute;
    if (secondsBefore > fiveMinutes && secondsAfter <= fiveMinutes)
        return TimeWarning::FiveMinutes;
    return TimeWarning::None;
}

QString timeWarningText(TimeWarning warning)
{
    switch (warning) {
    case TimeWarning::FiveMinutes:
        return QStringLiteral("Five minutes left.");
    case TimeWarning::OneMinute:
        return QStringLiteral("One minute left.");
    case TimeWarning::None:
        break;
    }
    return {};
}

void SectionClock::set(int seconds)
{
    m_lastSecondsLeft = seconds;
    // Loading 4500 shows 74:59 (4499 seconds), while the first tick compares 4500 with 4498.
    m_minutes = (seconds - 1) / 60;
    m_seconds = (seconds - 1) % 60;
}

void SectionClock::resume(int secondsLeft)
{
    // Unlike set, this applies no one-second offset: 90 shows 01:30.
    m_minutes = secondsLeft / 60;
    m_seconds = secondsLeft % 60;
}

SectionClock::Tick SectionClock::tick()
{
    if (--m_seconds < 0) {
        m_seconds = 59;
        --m_minutes;
    }
    const int before = m_lastSecondsLeft;
    m_lastSecondsLeft = secondsLeft();
    // The hide lock holds while minutes read 4 or fewer, from 04:59 on; time up is the tick that
    // reads 00:00.
    return {label(), m_minutes <= 4, m_minutes == 0 && m_seconds == 0,
            timeWarningCrossed(before, m_lastSecondsLeft)};
}

QString SectionClock::label() const
{
    return clockLabel(m_minutes, m_seconds);
}

bool SectionClock::mayHide(const QString &label)
{
    static const QStringList lastSeconds{QStringLiteral("00:00"), QStringLiteral("00:01"), QStringLiteral("00:02"),
                                         QStringLiteral("00:03"), QStringLiteral("00:04")};
    return !lastSeconds.contains(label);
}
