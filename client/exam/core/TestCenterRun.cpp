#include "exam/core/TestCenterRun.h"

#include "core/Texts.h"
#include "exam/core/RunResume.h"
#include "exam/core/TestCatalogue.h"


namespace {

const QString testCenterBuyPage = QStringLiteral("products.asp?pid=2");

} // namespace

TestCenterRun::TestCenterRun(TestCenterView &view, service::Fetch fetch, TestRunState &run, const UserIdentity &user)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_run(run)
    , m_user(user)
{
}

void TestCenterRun::Open_Test_List(int menuIndex)
{
    if (showTestList(menuIndex))
        offerAfterListing(menuIndex);
}

void TestCenterRun::offerAfterListing(int menuIndex)
{
    const std::optional<catalogue::TestKind> kind = catalogue::testKind(menuIndex);
    // The essay practice's runs are not resumed: their essays are sent from the journal.
    if (kind && !kind->essay)
        offerInterruptedRuns(kind->diagnosticFlag);
}

// After a run: the lists show it among the finished tests, the student reads
// its end-of-test window, and only then is another stopped run offered.
void TestCenterRun::afterRun()
{
    const int menuIndex = catalogue::kindAfterTest(m_run.DiagnosticFlag);
    showTestList(menuIndex);
    m_view.showEndOfTest();
    offerAfterListing(menuIndex);
}

bool TestCenterRun::showTestList(int menuIndex)
{
    const std::optional<catalogue::TestKind> kind = catalogue::testKind(menuIndex);
    if (!kind)
        return false;

    m_view.setHubEnabled(false);
    m_view.setLoaderShown(true);
    show(CenterControl::Buy_Banner, true);
    show(CenterControl::Main_Pic, false);
    show(CenterControl::Frame2_3, false);
    show(CenterControl::List1, true);
    show(CenterControl::Image1, true);
    show(CenterControl::Start_Test, true);
    m_view.setBuyPageUrl(testCenterBuyPage);

    // The diagnostic and essay lists start from a clean page; the full tests'
    // list is drawn over the page as it is.
    const bool fullTests = menuIndex == 2;
    if (!fullTests)
        m_view.showCenterPage();
    show(CenterControl::List2, true);
    show(CenterControl::Image2, true);
    show(CenterControl::Start_Review, fullTests);
    m_view.showHeadText(kind->headText);
    show(CenterControl::Main_Pic, true);
    show(CenterControl::Frame2_3, true);

    m_run.DiagnosticFlag = kind->diagnosticFlag;
    m_run.DatabankFlag = Databank::Test;

    List_Tests(kind->typeCode);
    Load_Done_Tests(kind->typeCode);

    show(CenterControl::Start_Test, menuIndex == 0 || menuIndex == 2);
    show(CenterControl::Start_AWA_Test, kind->essay);
    show(CenterControl::Start_AWA_Review, kind->essay);
    show(CenterControl::Start_Diag_Review, menuIndex == 0);

    m_view.setHubEnabled(true);
    m_view.setLoaderShown(false);
    return true;
}

bool TestCenterRun::offerInterruptedRuns(const QString &diagnosticFlag)
{
    if (!m_journal)
        return false;
    if (!m_journal->usable()) {
        if (!std::exchange(m_journalProblemShown, true))
            m_view.reportProblem(m_journal->problem());
        return false;
    }
    resendPending(*m_journal, m_user.UserId, m_fetch);
    for (const JournalRun &run : m_journal->openRuns(m_user.UserId, JournalRunKind::Test)) {
        if (run.diagnosticFlag != diagnosticFlag || m_offered.contains(run.id))
            continue;
        m_offered.insert(run.id);
        if (offer(run))
            return true;
    }
    return false;
}

// The clock of a resumed run is checked against the answers the service
// stored; without them the run is not offered now, but at the next visit.
bool TestCenterRun::offer(const JournalRun &run)
{
    const std::optional<QList<StoredAnswer>> stored =
        readStoredAnswers(m_fetch(storedAnswersPath(run.testId, userIdText(m_user))));
    if (!stored)
        return false;
    const ResumePoint point = resumePoint(run, *stored);
    if (point.finished) {
        // Every answer is in: only the end page was missed.
        m_journal->endRun(run.id);
        return false;
    }
    switch (m_view.askResume(resumeTexts::offer(run, point))) {
    case ResumeChoice::Later:
        return false;
    case ResumeChoice::Discard:
        m_journal->abandonRun(run.id);
        return false;
    case ResumeChoice::Resume:
        break;
    }
    m_view.setHubEnabled(false);
    m_run.RunQuestionList = run.questionList;
    m_run.RunTestId = run.testId;
    m_run.RunReviewFlag = false;
    m_run.RunEndRequest = RunEnd::GoOn;
    m_run.DiagnosticFlag = run.diagnosticFlag;
    m_run.DatabankFlag = Databank::Test;
    setNextJournalStart({run.testName, run.id, point});
    Start_GetTest();
    afterRun();
    m_view.setHubEnabled(true);
    return true;
}

void TestCenterRun::List_Tests(const QString &typeCode)
{
    m_view.clearList(CenterList::List1);
    m_view.clearList(CenterList::List2);
    const catalogue::TestList list =
        catalogue::readTestList(m_fetch(catalogue::testListPath(userIdText(m_user), typeCode)));
    show(CenterControl::NoticeFrame, catalogue::noticeShown(list, m_run.DiagnosticFlag));
    if (list.outcome == catalogue::TestList::Outcome::NoReply) {
        m_view.reportProblem(texts::cannotConnect);
        return;
    }
    for (const QString &name : list.toTake)
        m_view.addToList(CenterList::List1, name);
    for (const QString &name : list.taken)
        m_view.addToList(CenterList::List2, name);
}

void TestCenterRun::Load_Done_Tests(const QString &typeCode)
{
    m_view.clearList(CenterList::List2);
    m_doneTests.clear();
    const catalogue::DoneTests done =
        catalogue::readDoneTests(m_fetch(catalogue::doneTestsPath(userIdText(m_user), typeCode)));
    if (done.outcome == catalogue::DoneTests::Outcome::NoReply) {
        m_view.reportProblem(texts::cannotConnect);
        return;
    }
    // "EMPTY" (no finished test) and a reply no reader here knows leave the list empty.
    m_doneTests = done.items;
    // The service counts a test as taken from its first stored answer; a run
    // the journal holds as stopped is not completed, and is offered to resume.
    QSet<QString> stopped;
    for (const JournalRun &run : stoppedRuns())
        stopped.insert(run.testName);
    for (const QString &item : done.items) {
        if (!stopped.contains(catalogue::finishedTestName(item)))
            m_view.addToList(CenterList::List2, item);
    }
}

QList<JournalRun> TestCenterRun::stoppedRuns() const
{
    if (!m_journal || !m_journal->usable())
        return {};
    return m_journal->openRuns(m_user.UserId, JournalRunKind::Test);
}

std::optional<int> TestCenterRun::stoppedRunList() const
{
    const QList<JournalRun> stopped = stoppedRuns();
    if (stopped.isEmpty())
        return std::nullopt;
    return catalogue::kindAfterTest(stopped.first().diagnosticFlag);
}

void TestCenterRun::Start_Test_Click()
{
    begin(false);
}

void TestCenterRun::Start_AWA_Test_Click()
{
    begin(true);
}

void TestCenterRun::begin(bool essay)
{
    m_view.setHubEnabled(false);
    const std::optional<QString> name = m_view.selectedTest();
    if (!name) {
        m_view.setHubEnabled(true);
        return;
    }

    const catalogue::TestStructure structure =
        catalogue::readTestStructure(m_fetch(catalogue::testStructurePath(*name)));
    switch (structure.outcome) {
    case catalogue::TestStructure::Outcome::Content:
        m_run.RunQuestionList = structure.questionList;
        m_run.RunTestId = structure.testId;
        m_run.RunReviewFlag = false;
        m_run.RunEndRequest = RunEnd::GoOn;
        if (essay) {
            m_run.RunJumpQuestionId.clear();
            m_run.EssayPracticeEnded = false;
            m_view.openEssayPractice();
            Open_Test_List(1);
        } else {
            setNextJournalStart({*name, 0, std::nullopt});
            Start_GetTest();
            afterRun();
        }
        break;
    case catalogue::TestStructure::Outcome::NoList:
        // A structure without a question list cannot be run: told as an unknown test.
    case catalogue::TestStructure::Outcome::Empty:
        m_view.reportProblem(texts::noTestInfo);
        break;
    case catalogue::TestStructure::Outcome::NoReply:
        m_view.reportProblem(texts::cannotConnect);
        break;
    case catalogue::TestStructure::Outcome::Other:
        break;
    }
    m_view.setHubEnabled(true);
}

void TestCenterRun::Start_GetTest()
{
    m_run.RunJumpQuestionId.clear();
    m_view.openTestWindow();
}
