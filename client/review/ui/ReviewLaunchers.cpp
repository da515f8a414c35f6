/*
 * A single ReviewLaunchers, a direct child of the hub, starts reviews. It looks up the test number
 * for the text picked in the test center's list, loads the stored answers into the shared
 * TestRunState, then opens the review window modally. Each failure shows a critical message and
 * leaves with the hub enabled again. The single-shot Start_Review_Clock makes a Start_Review click
 * happen from the event loop, reviewClockInterval after it is started.
 */
#include "review/ui/ReviewLaunchers.h"

#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "review/core/ReviewLaunch.h"
#include "review/core/ReviewRecord.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/WindowOpeners.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"

#include <QTimer>

namespace {

constexpr int reviewClockInterval = 100; // ms

void tell(const QString &text)
{
    showMessage(text, QMessageBox::Critical);
}

} // namespace

ReviewLaunchers &ReviewLaunchers::of(MainInfo &hub)
{
    // Only direct children are searched. A new instance is parented to the hub, which then owns it
    // and finds it on the next call.
    if (auto *existing = hub.findChild<ReviewLaunchers *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new ReviewLaunchers(hub);
}

ReviewLaunchers::ReviewLaunchers(MainInfo &hub)
    : QObject(&hub)
    , m_hub(hub)
    , m_request(new ServiceRequest(this))
{
    setObjectName(QStringLiteral("ReviewLaunchers"));
    Start_Review_Clock = new QTimer(this);
    Start_Review_Clock->setObjectName(QStringLiteral("Start_Review_Clock"));
    Start_Review_Clock->setInterval(reviewClockInterval);
    // Single-shot, so each startReviewClock yields one Start_Review_Click; starting it again
    // before the tick restarts the wait.
    Start_Review_Clock->setSingleShot(true);
    connect(Start_Review_Clock, &QTimer::timeout, this, [this] { Start_Review_Click(); });
}

void ReviewLaunchers::attach(const TestCenterPage &page)
{
    // Once a list reader is stored, later pages are ignored, so the buttons are not connected
    // twice.
    if (m_list2Text)
        return;
    m_list2Text = page.List2Text;
    connectClick(page.Start_Review, this, [this] { Start_Review_Click(); });
    // Start_Diag_Review runs exactly the same review as Start_Review.
    connectClick(page.Start_Diag_Review, this, [this] { Begin_Review(List2Text(), windows::Window::TestArea, true); });
    connectClick(page.Start_AWA_Review, this, [this] { Begin_Review(List2Text(), windows::Window::Show_AWA, true); });
}

void ReviewLaunchers::startReviewClock()
{
    Start_Review_Clock->start();
}

void ReviewLaunchers::Start_Review_Click()
{
    Begin_Review(List2Text(), windows::Window::TestArea, true);
}

QString ReviewLaunchers::List2Text() const
{
    // With no page attached the text is empty, and Begin_Review returns at once with the hub
    // enabled.
    return m_list2Text ? m_list2Text() : QString();
}

void ReviewLaunchers::Begin_Review(const QString &listText, windows::Window window, bool disableHub)
{
    if (disableHub)
        m_hub.setEnabled(false);
    // With no test picked the hub is enabled again, even when disableHub was false, and the
    // service is never asked.
    if (listText.isEmpty()) {
        m_hub.setEnabled(true);
        return;
    }

    const review::TestNumberReply number = review::fetchTestNumber(service::fetchThrough(*m_request), listText);
    switch (number.outcome) {
    case review::TestNumberReply::Outcome::Number:
        break;
    case review::TestNumberReply::Outcome::Empty:
        tell(texts::noTestInfo);
        m_hub.setEnabled(true);
        return;
    case review::TestNumberReply::Outcome::NoReply:
        tell(texts::cannotConnect);
        m_hub.setEnabled(true);
        return;
    case review::TestNumberReply::Outcome::Other:
        tell(texts::unrecognisedReply);
        m_hub.setEnabled(true);
        return;
    }

    TestRunState &run = testRunState();
    run.RunTestId = number.number;
    run.RunReviewFlag = true;
    const bool loaded = Load_Review_Run();
    // Cleared whatever Load_Review_Run returned, so no jump target left by a list pick carries
    // into this review.
    run.RunJumpQuestionId.clear();
    if (loaded) {
        // Only the essay practice window has its ended flag reset.
        if (window == windows::Window::Show_AWA)
            run.EssayPracticeEnded = false;
        windows::open(window, &m_hub);
    }
    // Reached after a window opened here has returned, and also when loading failed.
    m_hub.setEnabled(true);
}

bool ReviewLaunchers::Load_Review_Run()
{
    TestRunState &run = testRunState();
    // Reset before the request: after a failed load the run holds one empty answer and no question
    // list, not the previous test's.
    run.RunReviewAnswers = QStringList{QString()};
    run.RunQuestionList.clear();

    const review::ReviewReply reply =
        review::fetchReviewInfo(service::fetchThrough(*m_request), run.RunTestId, userIdText(userIdentity()));
    switch (reply.outcome) {
    case review::ReviewReply::Outcome::Records:
        break;
    case review::ReviewReply::Outcome::Empty:
        tell(texts::noReviewData);
        return false;
    case review::ReviewReply::Outcome::NoReply:
        tell(texts::cannotConnect);
        return false;
    case review::ReviewReply::Outcome::Other:
        tell(texts::unrecognisedReply);
        return false;
    }
    // Called with its default answer choice, while the statistics report asks for
    // AnswersOf::ListedRecords.
    const review::ReviewRun loaded = review::reviewRunFrom(reply.records);
    run.RunQuestionList = loaded.questionList;
    run.RunReviewAnswers = loaded.answers;
    return true;
}
