#include "exam/core/SectionClock.h"

#include <QStringList>

namespace {

QString twoDigits(int value)
{
    return value >= 0 && value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

} // namespace

TimeWarning timeWarningCrossed(int secondsBefore, int secondsAfter)
{
    constexpr int fiveMinutes = 5 * 60;
    constexpr int oneMinute = 60;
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
    m_minutes = (seconds - 1) / 60;
    m_seconds = (seconds - 1) % 60;
}

void SectionClock::resume(int secondsLeft)
{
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
    return {label(), m_minutes <= 4, m_minutes == 0 && m_seconds == 0,
            timeWarningCrossed(before, m_lastSecondsLeft)};
}

QString SectionClock::label() const
{
    return twoDigits(m_minutes) + QLatin1Char(':') + twoDigits(m_seconds);
}

BreakCountdown::Tick BreakCountdown::tick()
{
    if (--m_seconds < 0) {
        m_seconds = 59;
        --m_minutes;
    }
    return {twoDigits(m_minutes) + QLatin1Char(':') + twoDigits(m_seconds), m_minutes == 0 && m_seconds == 0};
}

bool SectionClock::mayHide(const QString &label)
{
    static const QStringList lastSeconds{QStringLiteral("00:00"), QStringLiteral("00:01"), QStringLiteral("00:02"),
                                         QStringLiteral("00:03"), QStringLiteral("00:04")};
    return !lastSeconds.contains(label);
}
