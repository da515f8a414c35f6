#pragma once

#include <QHash>
#include <QString>

class Minuteur;

// ModVar: the process-wide timer registry shared by every
// Minuteur of the process, and the system timer's callback. Interface thread only.
namespace ModVar {

// "M" followed by the system timer id in decimal → the Minuteur owning that timer.
QHash<QString, Minuteur *> &TimerRegistry();

// The registry key of a system timer id: "M" + id.
QString timerKey(int timerId);

// Called with the id of a system timer that elapsed: looks the owner up in the
// registry (an unknown id is ignored) and has it raise Action when Actif.
// Public so that a test can deliver one tick without waiting for the timer.
void Timer_Callback(int timerId);

} // namespace ModVar
