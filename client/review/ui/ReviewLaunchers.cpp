#include "review/ui/ReviewLaunchers.h"

#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "exam/ui/Show_AWA.h"
#include "exam/ui/TestArea.h"
#include "exam/ui/TestCenter.h"
#include "review/core/ReviewLaunch.h"
#include "review/core/ReviewRecord.h"
#include "shell/ui/MainInfo.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"

#include <QListWidget>
#include <QTimer>

namespace {

void openTestArea(QWidget *hub)
{
    TestArea window(hub);
    window.exec();
}

void openEssayPractice(QWidget *hub)
{
    Show_AWA window(hub);
    window.exec();
}

ReviewLaunchers::WindowOpener &opener(ReviewLaunchers::Window window)
{
    static ReviewLaunchers::WindowOpener testWindow = openTestArea;
    static ReviewLaunchers::WindowOpener essayPractice = openEssayPractice;
    return window == ReviewLaunchers::Window::TestWindow ? testWindow : essayPractice;
}

constexpr int reviewClockInterval = 100; // ms

void tell(const QString &text)
{
    showMessage(text, QMessageBox::Critical);
}

} // namespace

ReviewLaunchers &ReviewLaunchers::of(MainInfo &hub)
{
    TestCenter &center = TestCenter::of(hub);
    if (auto *existing = center.findChild<ReviewLaunchers *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new ReviewLaunchers(center, hub);
}

ReviewLaunchers::ReviewLaunchers(TestCenter &center, MainInfo &hub)
    : QObject(&center)
    , m_center(center)
    , m_hub(hub)
    , m_request(new ServiceRequest(this))
{
    setObjectName(QStringLiteral("ReviewLaunchers"));
    Start_Review_Clock = new QTimer(this);
    Start_Review_Clock->setObjectName(QStringLiteral("Start_Review_Clock"));
    Start_Review_Clock->setInterval(reviewClockInterval);
    Start_Review_Clock->setSingleShot(true);
    connect(Start_Review_Clock, &QTimer::timeout, this, [this] { Start_Review_Click(); });
    connectClick(center.control(QStringLiteral("Start_Review")), this, [this] { Start_Review_Click(); });
    connectClick(center.control(QStringLiteral("Start_Diag_Review")), this,
                 [this] { Begin_Review(List2Text(), Window::TestWindow, true); });
    connectClick(center.control(QStringLiteral("Start_AWA_Review")), this,
                 [this] { Begin_Review(List2Text(), Window::EssayPractice, true); });
}

ReviewLaunchers::WindowOpener ReviewLaunchers::setWindowOpener(Window window, WindowOpener replacement)
{
    WindowOpener previous = std::move(opener(window));
    if (replacement)
        opener(window) = std::move(replacement);
    else
        opener(window) = window == Window::TestWindow ? WindowOpener(openTestArea) : WindowOpener(openEssayPractice);
    return previous;
}

void ReviewLaunchers::openWindow(Window window, QWidget *over)
{
    opener(window)(over);
}

void ReviewLaunchers::startReviewClock()
{
    Start_Review_Clock->start();
}

void ReviewLaunchers::Start_Review_Click()
{
    Begin_Review(List2Text(), Window::TestWindow, true);
}

QString ReviewLaunchers::List2Text() const
{
    const auto *list = qobject_cast<const QListWidget *>(m_center.control(QStringLiteral("List2")));
    const QListWidgetItem *current = list ? list->currentItem() : nullptr;
    return current ? current->text() : QString();
}

void ReviewLaunchers::Begin_Review(const QString &listText, Window window, bool disableHub)
{
    if (disableHub)
        m_hub.setEnabled(false);
    if (listText.isEmpty()) {
        m_hub.setEnabled(true);
        return;
    }

    const review::TestNumberReply number = review::readTestNumberReply(m_request->OpenURL(review::testNumberPath(listText)));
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
    run.RunJumpQuestionId.clear();
    if (loaded) {
        if (window == Window::EssayPractice)
            run.EssayPracticeEnded = false;
        opener(window)(&m_hub);
    }
    m_hub.setEnabled(true);
}

bool ReviewLaunchers::Load_Review_Run()
{
    TestRunState &run = testRunState();
    run.RunReviewAnswers = QStringList{QString()};
    run.RunQuestionList.clear();

    const review::ReviewReply reply =
        review::readReviewReply(m_request->OpenURL(review::reviewInfoPath(run.RunTestId, userIdText(userIdentity()))));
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
    const review::ReviewRun loaded = review::reviewRunFrom(reply.records);
    run.RunQuestionList = loaded.questionList;
    run.RunReviewAnswers = loaded.answers;
    return true;
}
