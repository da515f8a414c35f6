// Minuteur and ModVar's process-wide TimerRegistry.
#include "plugins/velctl/Minuteur.h"
#include "plugins/velctl/ModVar.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Each slot drives Minuteur through setIntervalle and setActif, then checks ModVar's shared
// TimerRegistry. That registry maps the key "M" plus the timer id to the running Minuteur.
class TestMinuteur final : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every slot. Because TimerRegistry is process-wide, a slot that leaves a timer
    // registered fails here instead of leaking into the next slot. That is why each slot ends with
    // setActif(false) or destroys its timer.
    void cleanup() { QCOMPARE(ModVar::TimerRegistry().size(), 0); }

    void createdStoppedWithoutPeriod();
    void startRegistersOneSystemTimer();
    void startingTwiceRunsOneTimer();
    void stoppingANeverStartedTimerOnlyStoresFalse();
    void withoutIntervalleActifIsStoredButNothingRuns();
    void stoppingUnregisters();
    void destructionUnregisters();
    void callbackRaisesActionOnlyWhenActif();
    void unknownTimerIdsAreIgnored();
    void eachMinuteurHasItsOwnEntry();
    void theSystemTimerRaisesAction();
};

void TestMinuteur::createdStoppedWithoutPeriod()
{
    Minuteur timer;
    QCOMPARE(timer.Intervalle(), 0);
    QCOMPARE(timer.Actif(), false);
    QCOMPARE(timer.timerId(), 0);
    QCOMPARE(timer.property("Intervalle").toInt(), 0);
    QCOMPARE(timer.property("Actif").toBool(), false);
}

void TestMinuteur::startRegistersOneSystemTimer()
{
    Minuteur timer;
    timer.setIntervalle(40);
    timer.setActif(true);
    QVERIFY(timer.timerId() != 0);
    QCOMPARE(ModVar::timerKey(timer.timerId()), QStringLiteral("M%1").arg(timer.timerId()));
    QCOMPARE(ModVar::TimerRegistry().size(), 1);
    QCOMPARE(ModVar::TimerRegistry().value(ModVar::timerKey(timer.timerId())), &timer);
    timer.setActif(false);
}

void TestMinuteur::startingTwiceRunsOneTimer()
{
    Minuteur timer;
    timer.setIntervalle(40);
    timer.setActif(true);
    const int first = timer.timerId();
    timer.setActif(true);
    QCOMPARE(timer.timerId(), first);
    QCOMPARE(ModVar::TimerRegistry().size(), 1);
    // The keys are compared as well, so a second start cannot leave a stale entry under an older
    // id.
    QCOMPARE(ModVar::TimerRegistry().keys(), QStringList({ModVar::timerKey(first)}));
    timer.setActif(false);
}

void TestMinuteur::stoppingANeverStartedTimerOnlyStoresFalse()
{
    Minuteur running;
    running.setIntervalle(40);
    running.setActif(true);
    // Snapshot taken while one timer runs. Stopping the idle timer must leave this whole map
    // unchanged, including the running timer's entry.
    const auto before = ModVar::TimerRegistry();

    Minuteur idle;
    idle.setIntervalle(40);
    idle.setActif(false);
    QCOMPARE(idle.Actif(), false);
    QCOMPARE(idle.timerId(), 0);
    QCOMPARE(ModVar::TimerRegistry(), before);
    QVERIFY(running.Actif());
}

void TestMinuteur::withoutIntervalleActifIsStoredButNothingRuns()
{
    Minuteur timer;
    // Intervalle is still 0, so Actif is stored as true but no system timer starts and nothing is
    // registered.
    timer.setActif(true);
    QCOMPARE(timer.Actif(), true);
    QCOMPARE(timer.timerId(), 0);
    QCOMPARE(ModVar::TimerRegistry().size(), 0);
    // Already true: a period set afterwards does not start it.
    timer.setIntervalle(40);
    timer.setActif(true);
    QCOMPARE(timer.timerId(), 0);
    // Going back to false makes the next setActif(true) a real change, so it now starts with the
    // period 40 set earlier.
    timer.setActif(false);
    QCOMPARE(timer.Actif(), false);
    timer.setActif(true);
    QVERIFY(timer.timerId() != 0);
    timer.setActif(false);
}

void TestMinuteur::stoppingUnregisters()
{
    Minuteur timer;
    timer.setIntervalle(40);
    timer.setActif(true);
    timer.setActif(false);
    QCOMPARE(timer.Actif(), false);
    QCOMPARE(timer.timerId(), 0);
    QCOMPARE(ModVar::TimerRegistry().size(), 0);
}

void TestMinuteur::destructionUnregisters()
{
    auto timer = std::make_unique<Minuteur>();
    timer->setIntervalle(40);
    timer->setActif(true);
    QCOMPARE(ModVar::TimerRegistry().size(), 1);
    // Destroying a running Minuteur removes its entry without any call to setActif(false).
    timer.reset();
    QCOMPARE(ModVar::TimerRegistry().size(), 0);
}

void TestMinuteur::callbackRaisesActionOnlyWhenActif()
{
    Minuteur timer;
    QSignalSpy actions(&timer, &Minuteur::Action);
    timer.setIntervalle(40);
    timer.setActif(true);
    const int id = timer.timerId();
    // Timer_Callback is called directly with the id, so the Action count is exact and does not
    // depend on timing.
    ModVar::Timer_Callback(id);
    ModVar::Timer_Callback(id);
    QCOMPARE(actions.count(), 2);
    timer.setActif(false);
    ModVar::Timer_Callback(id); // no longer registered
    QCOMPARE(actions.count(), 2);
}

void TestMinuteur::unknownTimerIdsAreIgnored()
{
    Minuteur timer;
    QSignalSpy actions(&timer, &Minuteur::Action);
    // Id 0 is what a stopped timer reports, and the negative and large ids match no entry. None of
    // them may raise Action on any Minuteur.
    ModVar::Timer_Callback(0);
    ModVar::Timer_Callback(-7);
    ModVar::Timer_Callback(123456);
    QCOMPARE(actions.count(), 0);
}

void TestMinuteur::eachMinuteurHasItsOwnEntry()
{
    Minuteur a;
    Minuteur b;
    QSignalSpy actionsA(&a, &Minuteur::Action);
    QSignalSpy actionsB(&b, &Minuteur::Action);
    a.setIntervalle(40);
    b.setIntervalle(100);
    a.setActif(true);
    b.setActif(true);
    QVERIFY(a.timerId() != b.timerId());
    QCOMPARE(ModVar::TimerRegistry().size(), 2);
    // Only b's id is dispatched. The callback finds the Minuteur by the key built from the id, so
    // a receives nothing.
    ModVar::Timer_Callback(b.timerId());
    QCOMPARE(actionsA.count(), 0);
    QCOMPARE(actionsB.count(), 1);
    a.setActif(false);
    b.setActif(false);
}

void TestMinuteur::theSystemTimerRaisesAction()
{
    Minuteur timer;
    QSignalSpy actions(&timer, &Minuteur::Action);
    timer.setIntervalle(10);
    timer.setActif(true);
    // Uses the real event loop: a 10 ms period should give at least three Action signals well
    // within the 5 s limit.
    QTRY_VERIFY_WITH_TIMEOUT(actions.count() >= 3, 5000);
    timer.setActif(false);
    const auto count = actions.count();
    // Waiting five periods after stopping checks that no further Action arrives once the timer is
    // unregistered.
    QTest::qWait(50);
    QCOMPARE(actions.count(), count);
}

QTEST_GUILESS_MAIN(TestMinuteur)
#include "tst_minuteur.moc"
