#pragma once

#include <QString>

// What a screen reader is told as a section runs out: once when five minutes
// are left and once when one minute is left, whether or not the clock is shown.
enum class TimeWarning { None, FiveMinutes, OneMinute };

// The warning due when the time left goes from secondsBefore to secondsAfter:
// a mark counts as reached when the time left falls to it or below from above
// it. A step past both marks gives only the last minute, the news that still
// holds; a section loaded with five minutes or less never hears the first.
TimeWarning timeWarningCrossed(int secondsBefore, int secondsAfter);

// The words spoken for a warning; empty for none.
QString timeWarningText(TimeWarning warning);

// The countdown clock of a section. It counts the ticks it is given, one per
// second, rather than reading the time: the window's timer drives it (and
// tests drive it directly), and ticks missed while a request blocks are not
// made up.
class SectionClock final
{
public:
    // Set_Clock: loads the clock with T seconds; the first tick then shows T - 2
    // seconds (4500 shows 74:58), as the clock counts from T - 1.
    void set(int seconds);

    struct Tick {
        QString label;        // "mm:ss"
        bool lastFiveMinutes; // the student can no longer hide the clock
        bool timeUp;          // the clock has reached 00:00
        TimeWarning warning;  // a mark this tick reached
    };
    Tick tick();

    QString label() const;
    // The seconds the label shows: the ticks left until 00:00.
    int secondsLeft() const { return m_minutes * 60 + m_seconds; }
    // Puts the clock back where it stood (a resumed run): the label shows
    // seconds until the next tick.
    void resume(int secondsLeft);

    // Whether Hide Time may hide a clock reading this label: never in the
    // last five seconds ("00:00" to "00:04").
    static bool mayHide(const QString &label);

private:
    int m_minutes = 0;
    int m_seconds = 0;
    // The time left before the tick: the loaded time for the first tick, so
    // that a section loaded with 5:01 hears the five-minute warning although
    // its label never reads 05:00.
    int m_lastSecondsLeft = 0;
};
