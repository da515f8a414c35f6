#pragma once

#include "exam/core/SectionClock.h"

#include <QString>

// The clock of one essay practice topic. It counts down the ticks it is
// given, one per second, rather than reading the time: the window's timer
// drives it (tests drive it directly), and ticks missed while a request
// blocks are not made up. Unlike the section clock it shows hours, and the
// seconds only in the last five minutes.
class PracticeClock final
{
public:
    // Every topic gets thirty minutes.
    static constexpr int allowanceSeconds = 1800;

    // Loads the thirty-minute allowance: 0 hours, 30 minutes, 0 seconds.
    void Set_Practice_Clock();

    struct Tick {
        QString label;        // "hh:mm", or "hh:mm:ss" in the last five minutes
        bool lastFiveMinutes; // the clock must be shown and cannot be hidden
        bool ended;           // the label reads 00:00:00
        TimeWarning warning;  // five minutes or one minute left was reached
    };
    // One second passes: with the allowance loaded the first tick shows
    // "00:29", 299 seconds before the end "00:04:59", and the 1800th ends it.
    Tick tick();

    int hours() const { return PracticeHours; }
    int minutes() const { return PracticeMinutes; }
    int seconds() const { return PracticeSeconds; }
    int secondsLeft() const { return PracticeSecondsLeft; }
    // Puts the clock back to what a saved essay had left (a practice taken up
    // again after it stopped).
    void resume(int secondsLeft);

private:
    qint16 PracticeHours = 0;
    qint16 PracticeMinutes = 0;
    qint16 PracticeSeconds = 0;
    qint16 PracticeSecondsLeft = 0;
};
