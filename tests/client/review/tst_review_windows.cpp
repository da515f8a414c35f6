// The review windows against the scripted fake service: the explanation
// window (what it asks, which text it lays out on its canvas, its messages
// while it keeps asking, drag and close), and the test center's review
// Begin buttons with their request lines, run record and messages, after
// which the hub is always usable again; and the progress window's chart,
// empty states and ways out.
#include "app/Composition.h"
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerJournal.h"
#include "exam/core/QuestionRecord.h"
#include "exam/ui/TestCenter.h"
#include "render/PictureSizes.h"
#include "render/TextLayout.h"
#include "render/surface/DrawingSurface.h"
#include "review/ui/ReviewLaunchers.h"
#include "review/core/ScoreProgressRun.h"
#include "review/ui/Show_Exp_Win.h"
#include "review/ui/Show_Progress.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/MainInfo.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"
#include "ui/ScrollingForm.h"

#include <QCategoryAxis>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

// Registered so that replies and windows can be passed as data columns.
Q_DECLARE_METATYPE(FakeService::Reply)
Q_DECLARE_METATYPE(windows::Window)

namespace {

const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");
// Shown when the done-test number request answers "EMPTY".
const QString noTestInfo = QStringLiteral("No test info was available ! Please contact support !");

// A shorter record of 14 fields where only section, id and chosen answer vary; correct "2",
// verdict "C" and type "ps" are fixed.
QString record(const QString &section, const QString &id, const QString &chosen)
{
    return QStringList{section, "7", "2026-03-01", "1", id, "", "75", "2", "C", chosen, "0", "ps", "algebra", "3"}
        .join(QStringLiteral("~~~"));
}

// What a review opener saw of the run record when the window opened.
struct Opened {
    QString window;
    bool hubEnabled = true;
    // A copy of the global run state taken at the moment the opener ran, so later resets or
    // changes do not alter it.
    TestRunState run;
};

} // namespace

class ReviewWindowsTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void explanationShown_data();
    void explanationShown();
    void explanationKeepsAskingUntilText();
    void explanationStopsWhenTheStudentAborts();
    void explanationDragsAndCloses();

    void beginReviewOpensTheWindow_data();
    void beginReviewOpensTheWindow();
    void beginReviewFailures_data();
    void beginReviewFailures();
    void beginWithNothingSelectedSendsNothing();

    void progressWindow_data();
    void progressWindow();

private:
    std::unique_ptr<MainInfo> openHub();
    QListWidget *List2(MainInfo &hub);

    // Holds the settings and the answer journal for the whole test case; removed when the test
    // object is destroyed.
    QTemporaryDir m_settings;
    // A new fake service per test, created in init, so scripts and recorded requests never carry
    // over.
    std::unique_ptr<FakeService> m_service;
    // Records each message box and gives the scripted answers; reset in cleanup.
    std::unique_ptr<ScriptedUi> m_ui;
    QList<Opened> m_opened;
};

void ReviewWindowsTest::initTestCase()
{
    // Test mode keeps standard paths away from the user's real locations.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    // The answer journal of the runs started here lives beside the settings.
    setJournalPath(m_settings.filePath(QStringLiteral("answer-journal.sqlite")));
    // Organization and application names decide where settings are stored.
    QCoreApplication::setOrganizationName("Brightvale");
    QCoreApplication::setApplicationName("ORAX");
    programFolder::setPath(ORAX_PROGRAM_DIR);
}

void ReviewWindowsTest::init()
{
    m_service = std::make_unique<FakeService>();
    // The code under test sends its requests to this base URL, so pointing it at the fake routes
    // them there.
    service::setBaseUrl(m_service->baseUrl());
    m_ui = std::make_unique<ScriptedUi>();
    // Global user, run state and current question are reset so no test sees another's values.
    userIdentity() = {42, {}};
    testRunState() = TestRunState{};
    currentQuestion() = QuestionRecord{};
    testRunState().ExplanationSource.clear();
    m_opened.clear();
    // Returns an opener that logs the window's name, whether the hub was enabled at that moment,
    // and a copy of the run state.
    const auto recorder = [this](const QString &name) {
        return [this, name](QWidget *hub) { m_opened << Opened{name, hub->isEnabled(), testRunState()}; };
    };
    // These replace the real windows, so a Begin records what would open instead of opening it.
    windows::supply(windows::Window::TestArea, recorder("TestArea"));
    windows::supply(windows::Window::Show_AWA, recorder("Show_AWA"));
}

void ReviewWindowsTest::cleanup()
{
    // Clearing the openers keeps lambdas that capture this from being called after the test is
    // gone.
    windows::supply(windows::Window::TestArea, {});
    windows::supply(windows::Window::Show_AWA, {});
    testRunState().ExplanationSource.clear();
    m_ui.reset();
}

std::unique_ptr<MainInfo> ReviewWindowsTest::openHub()
{
    // Both the requested and the current center are set to the test center before MainInfo is
    // built.
    hub::RequestedCenter() = hub::Center::TestCenter;
    hub::CurrentCenter() = hub::Center::TestCenter;
    auto window = std::make_unique<MainInfo>();
    window->show();
    return window;
}

QListWidget *ReviewWindowsTest::List2(MainInfo &hub)
{
    // Looks up the control by name through the test center; the cast yields null if it is not a
    // list widget.
    return qobject_cast<QListWidget *>(TestCenter::of(hub).control(QStringLiteral("List2")));
}

// --- the explanation window ---

void ReviewWindowsTest::explanationShown_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("databank");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("drawn");
    QTest::addColumn<int>("total"); // last line top + pending picture height

    // The stored explanation of the question on screen is "Halve\r\nboth @$".
    QTest::newRow("test window shows the stored explanation, not the reply")
        << "" << "" << "RESULT:something else" << "get_review_help.asp?question=305&databank="
        << QStringList{R"(text 300 400 12 plain "Halve")", R"(text 350 750 12 plain "both")",
                       R"(text 1130 750 12 plain "@$")"}
        << 750;
    // The databank marker "1" maps to Bank and is sent as databank=1; the stored explanation is
    // still what is drawn.
    QTest::newRow("question bank asks with its marker")
        << "" << "1" << "RESULT:" << "get_review_help.asp?question=305&databank=1"
        << QStringList{R"(text 300 400 12 plain "Halve")", R"(text 350 750 12 plain "both")",
                       R"(text 1130 750 12 plain "@$")"}
        << 750;
    // Only this source sends db=comparisons and lays out the reply; its one line of text ends at
    // 400.
    QTest::newRow("comparisons game shows the reply")
        << "comparisons" << "" << "RESULT:@@x y@@" << "get_review_help.asp?question=305&db=comparisons"
        << QStringList{R"(text 300 400 12 plain "x")", "line 300 750 620 750", R"(text 620 400 12 plain "y")",
                       "line 620 750 790 750"}
        << 400;
}

void ReviewWindowsTest::explanationShown()
{
    QFETCH(QString, source);
    QFETCH(QString, databank);
    QFETCH(QString, reply);
    QFETCH(QString, request);
    QFETCH(QStringList, drawn);
    QFETCH(int, total);
    m_service->script("get_review_help.asp", reply.toUtf8());
    testRunState().ExplanationSource = source;
    testRunState().LastQuestionId = QStringLiteral("305");
    testRunState().DatabankFlag = databank == QLatin1String("1") ? Databank::Bank : Databank::Test;
    currentQuestion().Explanation = QStringLiteral("Halve\r\nboth @$");

    Show_Exp_Win window;
    QCOMPARE(m_service->requests(), QStringList{request});
    QVERIFY(window.isEnabled());
    QVERIFY(m_ui->messages.isEmpty());
    const auto *canvas = window.findChild<render::DrawingSurface *>(QStringLiteral("HelpPic"));
    QVERIFY(canvas);
    QCOMPARE(render::describe(canvas->drawing()), drawn);
    const auto *container = window.findChild<ScrollingForm *>(QStringLiteral("ScrollingForm4"));
    // The scroll maximum is the drawn height less 1000: 750 gives -250 and 400 gives -600, passed
    // through to16Bit.
    QCOMPARE(container->Max(), ScrollingForm::to16Bit(total - 1000));
    QCOMPARE(container->SmallChange(), 1000);
    QCOMPARE(container->LargeChange(), 2000);
}

void ReviewWindowsTest::explanationKeepsAskingUntilText()
{
    // Four replies in order: a bad-user answer, a failed request, "EMPTY", and then text.
    m_service->script("get_review_help.asp",
                      {FakeService::answer("USERBAD"), FakeService::answer("", 500), FakeService::answer("EMPTY"),
                       FakeService::answer("RESULT:done")});
    testRunState().ExplanationSource = QStringLiteral("comparisons");
    Show_Exp_Win window;
    QCOMPARE(m_service->requestsFor("get_review_help.asp").size(), 4);
    // An unknown reply is asked again without a word; the others are told.
    QCOMPARE(m_ui->texts(), (QStringList{"Wrong Username of Password", cannotConnect}));
    // Both shown messages use the critical icon.
    for (const ShownMessage &message : m_ui->messages)
        QCOMPARE(message.icon, QMessageBox::Critical);
    const auto *canvas = window.findChild<render::DrawingSurface *>(QStringLiteral("HelpPic"));
    QCOMPARE(render::describe(canvas->drawing()), QStringList{R"(text 300 400 12 plain "done")"});
}

// With the service down the student is asked Retry or Abort; Abort leaves
// at once, without the window, rather than asking again for ever.
void ReviewWindowsTest::explanationStopsWhenTheStudentAborts()
{
    m_service->script("get_review_help.asp", {FakeService::answer("", 500)});
    testRunState().ExplanationSource.clear();
    testRunState().LastQuestionId = QStringLiteral("305");
    // Retry then Abort: two prompts, two requests, then the window gives up.
    m_ui->answers = {QMessageBox::Retry, QMessageBox::Abort};
    Show_Exp_Win window;
    QVERIFY(window.abandoned());
    QCOMPARE(m_service->requestsFor("get_review_help.asp").size(), 2);
    QCOMPARE(m_ui->texts(), (QStringList{cannotConnect, cannotConnect}));
    // The prompt offers exactly Retry and Abort.
    QCOMPARE(m_ui->messages.first().buttons, QMessageBox::Retry | QMessageBox::Abort);
    // The window is not shown: openOver returns without waiting on it.
    m_ui->answers = {QMessageBox::Abort};
    // Even with no parent, openOver sends one more request and returns once Abort is chosen.
    Show_Exp_Win::openOver(nullptr);
    QCOMPARE(m_service->requestsFor("get_review_help.asp").size(), 3);
}

void ReviewWindowsTest::explanationDragsAndCloses()
{
    m_service->script("get_review_help.asp", "RESULT:x");
    {
        Show_Exp_Win window;
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *surface = window.findChild<QWidget *>(QStringLiteral("ExpWin"));
        // Pressing at (40, 10) and moving by (25, 12) with the left button held moves the window
        // from (100, 100) to (125, 112).
        const QPointF start(40, 10);
        QMouseEvent press(QEvent::MouseButtonPress, start, surface->mapToGlobal(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        const QPointF to = start + QPointF(25, 12);
        QMouseEvent drag(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(surface, &drag);
        QCOMPARE(window.pos(), QPoint(125, 112));

        // Clicking Image1 hides the window and accepts it.
        QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("Image1")), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
    // The first window was destroyed at the end of the block above; this one checks that Escape
    // also hides it.
    Show_Exp_Win window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

// --- the test center's review Begin buttons ---

void ReviewWindowsTest::beginReviewOpensTheWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    // Both kinds of test review open the test area; only the essay review opens Show_AWA.
    QTest::newRow("full test") << "Start_Review" << "TestArea";
    QTest::newRow("diagnostic test") << "Start_Diag_Review" << "TestArea";
    QTest::newRow("essays") << "Start_AWA_Review" << "Show_AWA";
}

void ReviewWindowsTest::beginReviewOpensTheWindow()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    m_service->script("get_done_test_num.asp", "RESULT:1042");
    m_service->script("get_review_info.asp",
                      ("RESULT:" + QStringList{record("awa", "E1", ""), record("quantitative", "Q5", "3"),
                                               record("verbal", "V9", "1")}
                                       .join("####"))
                          .toUtf8());
    // Preset values show which fields Begin overwrites and which it leaves.
    testRunState().RunJumpQuestionId = QStringLiteral("77");
    testRunState().RunJumpQuestionNumber = QStringLiteral("4");
    testRunState().EssayPracticeEnded = true;
    auto hub = openHub();
    composition::reviewLaunchers(*hub);
    TestCenter &center = TestCenter::of(*hub);
    List2(*hub)->addItems({"Practice Test 1 - 2026-03-01", "Practice Test 2 - 2026-03-02"});
    // The second row is current, so its text is the one sent, with its spaces percent-encoded.
    List2(*hub)->setCurrentRow(1);
    QWidget *begin = center.control(button);
    // The Begin button and its frame are shown first, so the click lands on a visible widget.
    center.control(QStringLiteral("Frame2_3"))->show();
    begin->show();
    QTest::mouseClick(begin, Qt::LeftButton, {}, QPoint(3, 3));

    QCOMPARE(m_service->requests(),
             (QStringList{"get_done_test_num.asp?testid=Practice%20Test%202%20-%202026-03-02",
                          "get_review_info.asp?testnum=1042&userid=42"}));
    QCOMPARE(m_opened.size(), 1);
    const Opened &opened = m_opened.first();
    QCOMPARE(opened.window, window);
    // The hub was disabled while the window opened, and is enabled again by the end of the test.
    QVERIFY(!opened.hubEnabled);
    QVERIFY(opened.run.RunReviewFlag);
    QCOMPARE(opened.run.RunTestId, QStringLiteral("1042"));
    QCOMPARE(opened.run.RunQuestionList, QStringLiteral("a:E1,q:Q5,v:V9"));
    // One leading empty entry, then one answer per record, with the essay's empty answer in its
    // own place.
    QCOMPARE(opened.run.RunReviewAnswers, (QStringList{"", "", "3", "1"}));
    QCOMPARE(opened.run.RunJumpQuestionId, QString());
    // The jump number belongs to other launches and stays as it was.
    QCOMPARE(opened.run.RunJumpQuestionNumber, QStringLiteral("4"));
    // Only the essay review clears EssayPracticeEnded; test reviews leave it set.
    QCOMPARE(opened.run.EssayPracticeEnded, window == QLatin1String("Show_AWA") ? false : true);
    QVERIFY(m_ui->messages.isEmpty());
    QVERIFY(hub->isEnabled());
}

void ReviewWindowsTest::beginReviewFailures_data()
{
    QTest::addColumn<FakeService::Reply>("numberReply");
    QTest::addColumn<FakeService::Reply>("reviewReply");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("testId");

    const FakeService::Reply number = FakeService::answer("RESULT:1042");
    // A failed number request stops after one request; RunTestId keeps the empty value init gave
    // it.
    QTest::newRow("unknown test") << FakeService::answer("EMPTY") << number << 1 << noTestInfo << "";
    QTest::newRow("no reply for the number") << FakeService::answer("", 500) << number << 1 << cannotConnect << "";
    // A failed records request comes second, after RunTestId has already been set to 1042.
    QTest::newRow("nothing to review")
        << number << FakeService::answer("EMPTY") << 2 << "No review data was found" << "1042";
    QTest::newRow("no reply for the records")
        << number << FakeService::answer("", 500) << 2 << cannotConnect << "1042";
}

void ReviewWindowsTest::beginReviewFailures()
{
    QFETCH(FakeService::Reply, numberReply);
    QFETCH(FakeService::Reply, reviewReply);
    QFETCH(int, requests);
    QFETCH(QString, message);
    QFETCH(QString, testId);
    m_service->script("get_done_test_num.asp", {numberReply});
    m_service->script("get_review_info.asp", {reviewReply});
    auto hub = openHub();
    ReviewLaunchers &launchers = composition::reviewLaunchers(*hub);
    // Called directly with a test name, so no list selection is involved.
    launchers.Begin_Review(QStringLiteral("Practice Test 1"), windows::Window::TestArea, true);

    QCOMPARE(m_service->requests().size(), requests);
    QCOMPARE(m_ui->texts(), QStringList{message});
    QCOMPARE(m_ui->messages.first().icon, QMessageBox::Critical);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(testRunState().RunTestId, testId);
    QVERIFY(hub->isEnabled());
}

void ReviewWindowsTest::beginWithNothingSelectedSendsNothing()
{
    auto hub = openHub();
    ReviewLaunchers &launchers = composition::reviewLaunchers(*hub);
    // An item is present but none is current, so Start_Review_Click sends nothing.
    List2(*hub)->addItems({"Practice Test 1"});
    launchers.Start_Review_Click();
    QVERIFY(m_service->requests().isEmpty());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_ui->messages.isEmpty());
    QVERIFY(hub->isEnabled());
}

// --- the progress window ---

void ReviewWindowsTest::progressWindow_data()
{
    QTest::addColumn<QList<FakeService::Reply>>("doneTests");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("emptyState"); // "" when the progress shows
    QTest::addColumn<bool>("byEscape");

    // Two finished tests: "First" is scored, and "Essay" is listed as unscored.
    QTest::newRow("scores") << QList<FakeService::Reply>{FakeService::answer("RESULT:First (2026-12-01)~~~Essay (2026-12-02)")}
                            << QStringList{} << "" << false;
    QTest::newRow("no finished test") << QList<FakeService::Reply>{FakeService::answer("EMPTY")} << QStringList{}
                                      << ScoreProgressRun::noFinishedTestsText() << true;
    QTest::newRow("service down") << QList<FakeService::Reply>{FakeService::answer("", 500)}
                                  << QStringList{cannotConnect} << ScoreProgressRun::notLoadedText() << true;
}

void ReviewWindowsTest::progressWindow()
{
    QFETCH(QList<FakeService::Reply>, doneTests);
    QFETCH(QStringList, messages);
    QFETCH(QString, emptyState);
    QFETCH(bool, byEscape);

    m_service->script("get_done_test.asp", doneTests);
    // Structure replies in order: the first names test 17, the second is "EMPTY".
    m_service->script("list_test_structure.asp", {FakeService::answer("CONTENT:17"), FakeService::answer("EMPTY")});
    m_service->script("get_review_info.asp",
                      "RESULT:" + (QStringList{record("quantitative", "1001", "2"), record("verbal", "2001", "4")})
                                      .join(QStringLiteral("####"))
                                      .toUtf8());
    Show_Progress window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(m_ui->texts(), messages);

    auto *empty = window.findChild<QLabel *>(QStringLiteral("EmptyText"));
    auto *panel = window.findChild<QWidget *>(QStringLiteral("ProgressPanel"));
    // Exactly one of the empty-state text and the progress panel is visible.
    QCOMPARE(empty->isVisible(), !emptyState.isEmpty());
    QCOMPARE(panel->isVisible(), emptyState.isEmpty());
    if (!emptyState.isEmpty()) {
        QCOMPARE(empty->text(), emptyState);
    } else {
        // One scored test: a point on each of the three lines, at position 1.
        auto *chart = window.findChild<QChartView *>(QStringLiteral("ScoreChart"));
        QVERIFY(chart->isVisible());
        const QList<QAbstractSeries *> series = chart->chart()->series();
        QCOMPARE(series.size(), 3);
        QList<QPen> pens;
        for (QAbstractSeries *line : series) {
            const QList<QPointF> points = qobject_cast<QLineSeries *>(line)->points();
            QCOMPARE(points.size(), 1);
            // The only scored test sits at position 1.
            QCOMPARE(points.first().x(), 1.0);
            pens << qobject_cast<QLineSeries *>(line)->pen();
            // Each point lies inside its axis's range, not on its edge.
            for (QAbstractAxis *axis : line->attachedAxes()) {
                // Only vertical value axes are checked against the point's height.
                if (auto *values = qobject_cast<QValueAxis *>(axis); values && axis->orientation() == Qt::Vertical)
                    QVERIFY(values->min() < points.first().y() && points.first().y() < values->max());
            }
        }
        // The two section lines share an axis; each is drawn so both show.
        QVERIFY(pens.at(1).widthF() > pens.at(2).widthF());
        QVERIFY(pens.at(1).style() != pens.at(2).style());
        // The test is named under its point.
        auto *positions = qobject_cast<QCategoryAxis *>(chart->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(positions);
        // The label is the position and the test's name, without the part in brackets.
        QCOMPARE(positions->categoriesLabels(), QStringList{"1. First"});
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Unscored"))->text(),
                 ScoreProgressRun::unscoredText({"Essay (2026-12-02)"}));
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("PractiseNext"))->text().startsWith("Practise next: "));
    }

    // The empty states are left by Escape, the scored view by its close image; both hide the
    // window.
    if (byEscape)
        QTest::keyClick(&window, Qt::Key_Escape);
    else
        QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("VelImgBoutton2")), Qt::LeftButton, {},
                          QPoint(5, 5));
    QVERIFY(!window.isVisible());
}

// A full application is used because these tests show real widgets.
QTEST_MAIN(ReviewWindowsTest)
#include "tst_review_windows.moc"
