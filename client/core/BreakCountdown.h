#pragma once

#include <QString>

// A countdown's "mm:ss" label, each part at least two digits.
QString clockLabel(int minutes, int seconds);

// The countdown of a break between sections: ten minutes, shown from 09:58
// on its first tick; at 00:00 the break ends and the next section begins.
class BreakCountdown final
{
public:
    struct Tick {
        QString label;
        bool finished;
    };
    Tick tick();

private:
    int m_minutes = 9;
    int m_seconds = 59;
};
