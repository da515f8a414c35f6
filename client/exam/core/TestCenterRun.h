#pragma once

#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerJournal.h"
#include "exam/core/TestCenterView.h"

#include <QString>
#include <QSet>
#include <QStringList>

#include <optional>

// The test center of the hub: listing the student's tests of a kind and the
// finished ones, and starting the selected test in the test window or the
// essay practice window. It keeps no state between clicks beyond the last
// finished-test list; every opening refills the lists from the service.
class TestCenterRun final
{
public:
    TestCenterRun(TestCenterView &view, service::Fetch fetch, TestRunState &run, const UserIdentity &user);

    // The click of menu element k (0 diagnostic, 1 essay practice, 2 full
    // tests); any other element does nothing.
    void Open_Test_List(int menuIndex);
    // Fills List1 (and List2) with the student's tests of a kind.
    void List_Tests(const QString &typeCode);
    // Fills List2 with the student's finished tests of a kind.
    void Load_Done_Tests(const QString &typeCode);
    // The finished tests the last Load_Done_Tests listed, for the other lists
    // of finished tests (the statistics center's).
    const QStringList &doneTests() const { return m_doneTests; }

    // Begin for a diagnostic or full test, and for an essay practice.
    void Start_Test_Click();
    void Start_AWA_Test_Click();
    // Opens the test window on the prepared run record.
    void Start_GetTest();

    // The list (menu element, as Open_Test_List takes it) of the first run
    // of this student that stopped before its end; nothing when none did.
    std::optional<int> stoppedRunList() const;

    // The answer journal the runs started here keep their answers in. Every
    // opening of a test list first sends what the journal still holds, then
    // offers the runs of that kind that stopped before their end.
    void attachJournal(AnswerJournal &journal) { m_journal = &journal; }

private:
    void begin(bool essay);
    // Open_Test_List without the offer of stopped runs; false for no kind.
    bool showTestList(int menuIndex);
    void offerAfterListing(int menuIndex);
    void afterRun();
    // The student's runs the journal holds as stopped; none without a usable journal.
    QList<JournalRun> stoppedRuns() const;
    // Sends the journal's unsent answers and offers interrupted runs; true
    // when a resumed run has already taken the student through the test.
    bool offerInterruptedRuns(const QString &diagnosticFlag);
    bool offer(const JournalRun &run);
    void show(CenterControl control, bool visible) { m_view.showControl(control, visible); }

    TestCenterView &m_view;
    service::Fetch m_fetch;
    TestRunState &m_run;
    const UserIdentity &m_user;
    QStringList m_doneTests;
    AnswerJournal *m_journal = nullptr;
    // Runs offered while this center lives: each is offered once per visit.
    QSet<qint64> m_offered;
    bool m_journalProblemShown = false;
};
