#pragma once

#include <QObject>

// The periodic timer: set Intervalle (ms), then Actif true to
// start and false to stop; Action is raised once per period while Actif.
// The system timer's elapse goes through ModVar::Timer_Callback and the
// process-wide TimerRegistry, which finds the timer's owner by its id.
class Minuteur final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Intervalle READ Intervalle WRITE setIntervalle)
    Q_PROPERTY(bool Actif READ Actif WRITE setActif)

public:
    explicit Minuteur(QObject *parent = nullptr);
    ~Minuteur() override;

    int Intervalle() const { return m_intervalle; }
    // Takes effect at the next start; a running timer keeps its period.
    void setIntervalle(int milliseconds) { m_intervalle = milliseconds; }

    bool Actif() const { return m_actif; }
    // true when not already true and Intervalle > 0 starts one system timer and
    // registers it; false stops and unregisters a held timer. The value is stored in every case.
    void setActif(bool active);

    // The system timer id held, 0 when none.
    int timerId() const { return m_timerId; }

signals:
    void Action();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void stopSystemTimer();

    int m_intervalle = 0;
    bool m_actif = false;
    int m_timerId = 0;
};
