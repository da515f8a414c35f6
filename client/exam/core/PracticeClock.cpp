#include "exam/core/PracticeClock.h"

namespace {

QString twoDigits(int value)
{
    return value >= 0 && value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

// Whole hours in a number of minutes, a half hour rounded to the even hour.
int hoursIn(int minutes)
{
    int hours = minutes / 60;
    const int rest = minutes % 60;
    if (rest > 30 || (rest == 30 && hours % 2 == 1))
        ++hours;
    return hours;
}

} // namespace

void PracticeClock::Set_Practice_Clock()
{
    PracticeHours = 0;
    PracticeMinutes = allowanceSeconds / 60;
    PracticeSeconds = 0;
    PracticeSecondsLeft = allowanceSeconds;
}

PracticeClock::Tick PracticeClock::tick()
{
    const TimeWarning warning = timeWarningCrossed(PracticeSecondsLeft, PracticeSecondsLeft - 1);
    --PracticeSecondsLeft;
    if (--PracticeSeconds < 0) {
        PracticeSeconds = 59;
        --PracticeMinutes;
    }
    // The allowance is below an hour, so these two only matter for a longer
    // load; they keep the hours and minutes in their ranges.
    if (PracticeMinutes == 0 && PracticeHours > 0) {
        PracticeMinutes = 59;
        --PracticeHours;
    }
    if (PracticeMinutes > 59) {
        PracticeHours = static_cast<qint16>(hoursIn(PracticeMinutes));
        PracticeMinutes = static_cast<qint16>(PracticeMinutes - 60 * PracticeHours);
    }

    const QString hh = twoDigits(PracticeHours);
    const QString mm = twoDigits(PracticeMinutes);
    const QString ss = twoDigits(PracticeSeconds);
    const bool lastFiveMinutes = PracticeHours == 0 && PracticeMinutes <= 4;
    const QString label = lastFiveMinutes ? hh + QLatin1Char(':') + mm + QLatin1Char(':') + ss
                                          : hh + QLatin1Char(':') + mm;
    const QString zero = QStringLiteral("00");
    return {label, lastFiveMinutes, hh == zero && mm == zero && ss == zero, warning};
}

void PracticeClock::resume(int secondsLeft)
{
    PracticeHours = static_cast<qint16>(secondsLeft / 3600);
    PracticeMinutes = static_cast<qint16>(secondsLeft % 3600 / 60);
    PracticeSeconds = static_cast<qint16>(secondsLeft % 60);
    PracticeSecondsLeft = static_cast<qint16>(secondsLeft);
}
