// The test center's run against a recording view: the order of what the
// student meets after a test when another run of the kind was stopped
// before its end, and the completed list without it.
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerJournal.h"
#include "exam/core/TestCenterRun.h"

#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace {

class CenterRecorder final : public TestCenterView
{
public:
    QStringList events;
    std::optional<QString> selected;
    std::map<CenterList, QStringList> lists;

    void setHubEnabled(bool) override {}
    void setLoaderShown(bool) override {}
    void showControl(CenterControl, bool) override {}
    void showCenterPage() override {}
    void showHeadText(const QString &) override {}
    void setBuyPageUrl(const QString &) override {}
    void clearList(CenterList list) override { lists[list].clear(); }
    void addToList(CenterList list, const QString &text) override { lists[list] << text; }
    std::optional<QString> selectedTest() const override { return selected; }
    void reportProblem(const QString &text) override { events << "problem: " + text; }
    ResumeChoice askResume(const QString &) override
    {
        events << QStringLiteral("resume offer");
        return ResumeChoice::Resume;
    }
    void openTestWindow() override { events << QStringLiteral("test window"); }
    void openEssayPractice() override { events << QStringLiteral("essay window"); }
    void showEndOfTest() override { events << QStringLiteral("end of test"); }
};

QString reply(const QString &path)
{
    if (path.startsWith(QLatin1String("list_test_structure.asp")))
        return QStringLiteral("CONTENT:31@q:401,q:402");
    if (path.startsWith(QLatin1String("list_tests_for_user.asp")))
        return QStringLiteral("TESTS:Test A;1;Test B;1;Test C;0");
    if (path.startsWith(QLatin1String("get_done_test.asp")))
        return QStringLiteral("RESULT:Test A (2026-12-01)~~~Test B (2026-12-10)");
    // Nothing finished and nothing stored: the stopped run resumes at its start.
    return QStringLiteral("EMPTY");
}

} // namespace

class TestCenterRunOrder final : public QObject
{
    Q_OBJECT
private slots:
    void stoppedRunIsOfferedAfterTheEndOfTheRunTaken();
    void stoppedRunNamesItsList();
};

// Begin on one test while another of the kind was stopped: the test runs,
// its end-of-test window comes, then the offer; the resumed run gets its own
// end-of-test window, and each run's window comes once.
void TestCenterRunOrder::stoppedRunIsOfferedAfterTheEndOfTheRunTaken()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AnswerJournal journal(dir.filePath(QStringLiteral("journal.sqlite")));
    QVERIFY(journal.usable());
    JournalRun stopped;
    stopped.userId = 42;
    stopped.testName = QStringLiteral("Test B");
    stopped.testId = QStringLiteral("27");
    stopped.questionList = QStringLiteral("q:305,q:306");
    QVERIFY(journal.startRun(stopped) != 0);

    TestRunState run;
    const UserIdentity user{42, {}};
    CenterRecorder view;
    TestCenterRun center(view, reply, run, user);
    center.attachJournal(journal);
    view.selected = QStringLiteral("Test C");
    center.Start_Test_Click();

    QCOMPARE(view.events, (QStringList{"test window", "end of test", "resume offer", "test window",
                                       "end of test"}));
    // The stopped run is not among the completed tests while it can be resumed.
    QCOMPARE(view.lists[CenterList::List2], QStringList{"Test A (2026-12-01)"});
}

// After sign-in the center opens the list a stopped run belongs to: the
// full tests' (2) or the diagnostic's (0); nothing without one.
void TestCenterRunOrder::stoppedRunNamesItsList()
{
    QTemporaryDir dir;
    AnswerJournal journal(dir.filePath(QStringLiteral("journal.sqlite")));
    TestRunState run;
    const UserIdentity user{42, {}};
    CenterRecorder view;
    TestCenterRun center(view, reply, run, user);
    QCOMPARE(center.stoppedRunList(), std::nullopt);
    center.attachJournal(journal);
    QCOMPARE(center.stoppedRunList(), std::nullopt);
    JournalRun diagnostic;
    diagnostic.userId = 42;
    diagnostic.testName = QStringLiteral("Diagnostic Test");
    diagnostic.testId = QStringLiteral("2");
    diagnostic.questionList = QStringLiteral("q:1");
    diagnostic.diagnosticFlag = QStringLiteral("1");
    QVERIFY(journal.startRun(diagnostic) != 0);
    QCOMPARE(center.stoppedRunList(), std::optional<int>(0));
    // Another student's run is not this one's.
    const UserIdentity other{43, {}};
    TestCenterRun otherCenter(view, reply, run, other);
    otherCenter.attachJournal(journal);
    QCOMPARE(otherCenter.stoppedRunList(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestCenterRunOrder)
#include "tst_exam_center_run.moc"
