/*
 * Wraps a QTimer and forwards each of its timeouts as the Timer signal, except while a service
 * request is waiting.
 */
#include "core/ProgramTimer.h"

#include "core/ServiceRequest.h"

ProgramTimer::ProgramTimer(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ProgramTimer::onTimeout);
}

void ProgramTimer::setEnabled(bool enabled)
{
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

void ProgramTimer::onTimeout()
{
    // A dropped tick is lost, not deferred.
    if (ServiceRequest::isWaiting())
        return;
    emit Timer();
}
