/*
 * Wraps a precise Qt timer whose id is entered in ModVar's TimerRegistry, so each tick reaches
 * Action through ModVar::Timer_Callback. Stopping kills the timer and unregisters it, and the
 * destructor stops too, so the registry keeps no pointer to a destroyed Minuteur.
 */
#include "plugins/velctl/Minuteur.h"

#include "plugins/velctl/ModVar.h"

#include <QTimerEvent>

Minuteur::Minuteur(QObject *parent)
    : QObject(parent)
{
}

Minuteur::~Minuteur()
{
    stopSystemTimer();
}

void Minuteur::setActif(bool active)
{
    if (active && !m_actif && m_intervalle > 0) {
        // Precise: the fade's 40 ms steps should not drift by the coarse timers' 5 %.
        m_timerId = startTimer(m_intervalle, Qt::PreciseTimer);
        if (m_timerId != 0)
            ModVar::TimerRegistry().insert(ModVar::timerKey(m_timerId), this);
    } else if (!active && m_actif) {
        stopSystemTimer();
    }
    m_actif = active;
}

void Minuteur::timerEvent(QTimerEvent *event)
{
    ModVar::Timer_Callback(event->timerId());
}

void Minuteur::stopSystemTimer()
{
    if (m_timerId == 0)
        return;
    killTimer(m_timerId);
    // The key is built from the id, so the id is cleared only after the entry is removed.
    ModVar::TimerRegistry().remove(ModVar::timerKey(m_timerId));
    m_timerId = 0;
}
