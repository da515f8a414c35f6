// The test window against the real orax-service with the demo content: a
// review walks into a reading-comprehension set and shows its passage and
// questions, and a set asked for by section follows the service's set
// through the batch keys.
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/QuestionRecord.h"
#include "exam/ui/TestArea.h"
#include "render/surface/DrawingSurface.h"
#include "shell/ui/AccountMessages.h"
#include "shell/ui/TestAlerts.h"
#include "support/ServiceProcess.h"

#include "support/ScriptedUi.h"

#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

// Every text of a drawing, joined by spaces.
QString drawnText(const render::DrawOps &ops)
{
    QStringList words;
    // Only TextOp entries add words; any other kind of op is skipped, so a drawing with no text
    // yields an empty string.
    for (const render::DrawOp &op : ops) {
        if (const auto *text = std::get_if<render::TextOp>(&op))
            words << text->text;
    }
    return words.join(QLatin1Char(' '));
}

QString caption(TestArea &window, const char *label)
{
    // Reads the control's "text" property by control name, so it serves any control that exposes
    // one, such as the question labels.
    return window.control(QLatin1String(label))->property("text").toString();
}

} // namespace

class TestAreaService final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void reviewShowsAPassageSet();
    void sectionEntriesFollowTheServicesSet();

private:
    std::unique_ptr<TestArea> openReview(const QString &list);

    // One service process is shared by every test function. It is started once in initTestCase and
    // carries the demo content both tests read.
    ServiceProcess m_service;
};

void TestAreaService::initTestCase()
{
    // The demo user is created at start-up so the sign-in below has an account to use. On failure
    // the process's error text becomes the test's message.
    QVERIFY2(m_service.start({"--demo-user", "demo:demo"}), qPrintable(m_service.error()));
    // The base address must be set before any request. The sign-in below is the first request that
    // uses it.
    service::setBaseUrl(m_service.baseUrl());
    programFolder::setPath(QStringLiteral(ORAX_PROGRAM_DIR));
    ScriptedUi ui;
    ServiceRequest request;
    // Signs in through the real service. The returned identity is then stored globally, so every
    // request the TestArea makes later runs as the demo user.
    const std::optional<UserIdentity> identity = accountMessages::signIn(request, "demo", "demo");
    QVERIFY(identity);
    userIdentity() = *identity;
    // Alerts are swallowed so that no modal window stops the test. cleanupTestCase puts back the
    // default by passing an empty shower.
    setTestAlertShower([](TestAlert, QWidget *) {});
}

void TestAreaService::cleanupTestCase()
{
    setTestAlertShower({});
}

std::unique_ptr<TestArea> TestAreaService::openReview(const QString &list)
{
    // Both global records are reset first so that state left by one test's run cannot leak into
    // the next.
    testRunState() = TestRunState{};
    currentQuestion() = QuestionRecord{};
    testRunState().RunQuestionList = list;
    testRunState().RunReviewFlag = true;
    // Review answers are indexed from 1, so entry 0 stays empty and each list entry gets a "2".
    // Six entries hold five commas, which gives 1 + 6 = 7 strings.
    testRunState().RunReviewAnswers = QStringList{QString()} + QStringList(list.count(',') + 1, QStringLiteral("2"));
    auto window = std::make_unique<TestArea>();
    window->show();
    return window;
}

// The demo test lists question 2001 before the first passage set (3001 to 3004).
void TestAreaService::reviewShowsAPassageSet()
{
    ScriptedUi ui;
    const auto window = openReview(QStringLiteral("v:2001,v:3001,v:3002,v:3003,v:3004,v:2502"));
    // The first question comes from the live service, so the label is polled for up to 20 seconds
    // instead of being read at once.
    QTRY_VERIFY_WITH_TIMEOUT(!caption(*window, "Label1").isEmpty(), 20000);
    QCOMPARE(caption(*window, "Label1"), QStringLiteral("Question 1 of 6"));
    // Question 2001 stands alone, so the batch area that holds a passage and its set stays hidden.
    QVERIFY(!window->control("Batch_Area")->isVisible());
    QVERIFY(!window->findChild<render::DrawingSurface *>("test_area")->drawing().empty());

    // In review mode Next only moves on. Position 2 is 3001, the first question of the passage
    // set.
    window->run().Next_Click();
    QCOMPARE(caption(*window, "Label1"), QStringLiteral("Question 2 of 6"));
    QVERIFY(window->control("Batch_Area")->isVisible());
    QVERIFY(window->control("StoryBoard")->isVisible());
    // The set covers list positions 2 to 5. The label counts run positions, not question ids.
    QCOMPARE(caption(*window, "Label2"), QStringLiteral("Questions 2 to 5"));
    QCOMPARE(currentQuestion().QuestionId, QStringLiteral("3001"));
    QCOMPARE(currentQuestion().BatchMark, QStringLiteral("1"));
    // Picture2 carries the question stem and Picture3 the passage. On failure the first 200
    // characters of the passage are printed for diagnosis.
    QVERIFY(drawnText(window->findChild<render::DrawingSurface *>("Picture2")->drawing())
                .contains(QStringLiteral("The passage is mainly concerned with")));
    const QString passage = drawnText(window->findChild<render::DrawingSurface *>("Picture3")->drawing());
    QVERIFY2(passage.contains(QStringLiteral("railway")), qPrintable(passage.left(200)));
    QVERIFY(window->findChild<QLabel *>("Redio2(5)"));

    // Three more clicks pass positions 3, 4 and 5 (3002 to 3004). The set label must stay the same
    // throughout.
    for (int i = 3; i <= 5; ++i)
        window->run().Next_Click();
    QCOMPARE(currentQuestion().QuestionId, QStringLiteral("3004"));
    QCOMPARE(caption(*window, "Label2"), QStringLiteral("Questions 2 to 5"));
    QCOMPARE(caption(*window, "Label1"), QStringLiteral("Question 5 of 6"));

    // Leaving the set at position 6 (2502) must hide the batch area again.
    window->run().Next_Click();
    QVERIFY(!window->control("Batch_Area")->isVisible());
    QCOMPARE(currentQuestion().QuestionId, QStringLiteral("2502"));
    // No message box was raised anywhere along the run.
    QVERIFY(ui.messages.isEmpty());
}

void TestAreaService::sectionEntriesFollowTheServicesSet()
{
    ScriptedUi ui;
    // Each "v:rc" asks the service for a reading-comprehension question by section instead of by
    // id. All four positions must be filled from one set the service picks.
    const auto window = openReview(QStringLiteral("v:rc,v:rc,v:rc,v:rc"));
    QTRY_VERIFY_WITH_TIMEOUT(!caption(*window, "Label1").isEmpty(), 20000);
    const QString firstPassage = currentQuestion().PassageText;
    QCOMPARE(currentQuestion().BatchMark, QStringLiteral("1"));
    QVERIFY(!firstPassage.isEmpty());
    // BatchMark must follow the list position: 2, 3, 4. The set label stays "Questions 1 to 4"
    // because the set fills positions 1 to 4.
    for (int position = 2; position <= 4; ++position) {
        window->run().Next_Click();
        QCOMPARE(currentQuestion().BatchMark, QString::number(position));
        QCOMPARE(caption(*window, "Label2"), QStringLiteral("Questions 1 to 4"));
    }
    // Every question of the set came with the same passage.
    QCOMPARE(currentQuestion().PassageText, firstPassage);
    QVERIFY(ui.messages.isEmpty());
}

QTEST_MAIN(TestAreaService)
#include "tst_exam_service.moc"
