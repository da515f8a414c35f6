/*
 * Drives the hub's statistics center through StatisticsCenterView. Menu clicks switch between the
 * review frame and the statistics frame and refill both lists with the finished tests, while the
 * statistics buttons open the report, the question-bank review or the progress window. Every
 * handler disables the hub before it works and enables it again afterwards, and the modal windows
 * return only once closed. Before a report opens, the chosen test's structure is fetched and its
 * id and question list are stored in the shared TestRunState, where the report reads them.
 */
#include "review/core/StatisticsCenterRun.h"

#include "core/TestRunState.h"
#include "core/Texts.h"
#include "exam/core/TestCatalogue.h"

StatisticsCenterRun::StatisticsCenterRun(StatisticsCenterView &view, service::Fetch fetch, TestRunState &run)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_run(run)
{
}

QString StatisticsCenterRun::reviewHeadText()
{
    return QStringLiteral("Here you can review your answers and read explanations of tests that you completed.\n"
                          "Select the test you want to review and press ''Begin''.");
}

QString StatisticsCenterRun::statisticsHeadText()
{
    return QStringLiteral("Here you can see a full statistic report of tests that you completed.\n"
                          "You can review specific questions by double clicking on the question.\n"
                          "Select the test of which you want to get a statistic report and press ''Begin''.");
}

void StatisticsCenterRun::Info3_Click(int index)
{
    // Any other index does nothing and leaves the hub untouched.
    if (index != 1 && index != 2)
        return;
    m_view.setHubEnabled(false);
    m_view.setLoaderShown(true);
    m_view.hideBrowser();
    if (index == 1) {
        m_view.showFrame(StatisticsFrame::Frame1);
        m_view.showHeadText(reviewHeadText());
    } else {
        m_view.showFrame(StatisticsFrame::Frame2);
        m_view.showHeadText(statisticsHeadText());
    }
    // Both lists are filled from one load, whichever frame is shown.
    m_view.fillLists(m_view.loadDoneTests(doneTestsKind()));
    m_view.setHubEnabled(true);
    m_view.setLoaderShown(false);
}

void StatisticsCenterRun::ShowProgressBtn_Click()
{
    m_view.setHubEnabled(false);
    m_view.openProgress();
    m_view.setHubEnabled(true);
}

void StatisticsCenterRun::ShowStatBtn_Click()
{
    m_view.setHubEnabled(false);
    const QString current = m_view.List4Text();
    // A single selected test with a current text gets its report; otherwise, a non-empty current
    // text opens the question-bank review, and an empty text does nothing.
    if (m_view.List4SelectedCount() == 1 && !current.isEmpty()) {
        const catalogue::TestStructure structure =
            catalogue::readTestStructure(m_fetch(catalogue::testStructurePath(current)));
        switch (structure.outcome) {
        case catalogue::TestStructure::Outcome::Content:
        // A test without a question list still opens its report, which then scores every section
        // as the exam's.
        case catalogue::TestStructure::Outcome::NoList:
            // The report needs the test's id, the text before the first "@",
            // and its question list for the length of its sections.
            m_run.RunTestId = structure.testId;
            m_run.RunQuestionList = structure.questionList;
            // Set before openReport, because the report reads the run state when it opens.
            m_run.RunReviewFlag = false;
            m_view.openReport();
            break;
        case catalogue::TestStructure::Outcome::Empty:
            m_view.reportProblem(texts::noTestInfo);
            break;
        case catalogue::TestStructure::Outcome::NoReply:
            m_view.reportProblem(texts::cannotConnect);
            break;
        case catalogue::TestStructure::Outcome::Other:
            m_view.reportProblem(texts::unrecognisedReply);
            break;
        }
    } else if (!current.isEmpty()) {
        m_view.openBankReview();
    }
    m_view.setHubEnabled(true);
}
