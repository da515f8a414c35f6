/*
 * Holds the one registry shared by every Minuteur as a function-local static. The callback raises
 * Action only for a registered owner that is still Actif.
 */
#include "plugins/velctl/ModVar.h"

#include "plugins/velctl/Minuteur.h"

namespace ModVar {

QHash<QString, Minuteur *> &TimerRegistry()
{
    static QHash<QString, Minuteur *> registry;
    return registry;
}

QString timerKey(int timerId)
{
    // Timer id 7 gives the key "M7".
    return QLatin1Char('M') + QString::number(timerId);
}

void Timer_Callback(int timerId)
{
    Minuteur *owner = TimerRegistry().value(timerKey(timerId), nullptr);
    if (owner && owner->Actif())
        emit owner->Action();
}

} // namespace ModVar
