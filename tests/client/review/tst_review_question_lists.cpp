// The question-list windows against the scripted fake service: what each
// asks for, the rows it shows, the run record a double click writes before
// it opens the (replaced) test window, the messages of failed requests, and
// the hub's hidden buttons giving the hub back when a list closes.
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "review/ui/Jump.h"
#include "review/ui/ReviewLaunchers.h"
#include "review/ui/Show_Many_Review.h"
#include "review/ui/Show_Review.h"
#include "shell/ui/HubExtensions.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/WindowOpeners.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// These metatypes let the fake reply and the list kind ride as QTest data columns.
Q_DECLARE_METATYPE(FakeService::Reply)
Q_DECLARE_METATYPE(review::JumpList)

namespace {

const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");
const QString noReviewData = QStringLiteral("No review data was found");

// Builds one review record in the service's "~~~" form. Only the section, id, correct and chosen
// answers, seconds and difficulty vary, while type "ps" and subject "algebra" are fixed.
QString record(const QString &section, const QString &id, const QString &correct, const QString &chosen,
               const QString &seconds, const QString &difficulty)
{
    return QStringList{section, "7",     "2026-03-01", "1", id,       "",        seconds,
                       correct, "C",     chosen,       "0", "ps",     "algebra", difficulty}
        .join(QStringLiteral("~~~"));
}

// Joins the cells of each top-level row with '|', the hidden first column included, so a row reads
// like "311|1|PS|...".
QStringList rowTexts(const QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << item->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Double-clicks the row as the student does.
void doubleClick(QTreeWidget *list, int row)
{
    // On the "Number" cell: the row is wider than the narrow jump windows.
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    // The click lands four pixels inside the start of column 1, at the row's vertical centre.
    const QPoint at(list->columnViewportPosition(1) + 4, rect.center().y());
    // The view takes a double click only on the item the first press hit.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Every case works on the real windows against m_service, the scripted m_ui and the recorded
// openings, all made fresh in init.
class QuestionListsTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bankReviewListsAndOpensThePick();
    void bankReviewLoadReplies_data();
    void bankReviewLoadReplies();
    void jumpListsAndOpensThePick_data();
    void jumpListsAndOpensThePick();
    void failedRequestsAreTold_data();
    void failedRequestsAreTold();
    void hiddenHubButtonsOpenTheListsAndGetTheHubBack_data();
    void hiddenHubButtonsOpenTheListsAndGetTheHubBack();
    void headingsFitTheirColumns();

private:
    // Holds the test's settings, so QSettings never writes to the user's own.
    QTemporaryDir m_settings;
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<ScriptedUi> m_ui;
    // One copy of the run state per test window that would have opened, taken at that moment.
    QList<TestRunState> m_opened;
};

void QuestionListsTest::initTestCase()
{
    // Test mode and the settings path send every stored value to temporary places. The
    // organisation and application names fix the settings location within them.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName("Brightvale");
    QCoreApplication::setApplicationName("ORAX");
    programFolder::setPath(ORAX_PROGRAM_DIR);
}

// Each test gets a new fake service with the service address pointed at it, user 42, a blank run
// state and no recorded openings.
void QuestionListsTest::init()
{
    m_service = std::make_unique<FakeService>();
    service::setBaseUrl(m_service->baseUrl());
    m_ui = std::make_unique<ScriptedUi>();
    userIdentity() = {42, {}};
    testRunState() = TestRunState{};
    m_opened.clear();
    // Opening the test window only records the run state as the pick wrote it, so no real test
    // window appears.
    windows::supply(windows::Window::TestArea, [this](QWidget *) { m_opened << testRunState(); });
}

void QuestionListsTest::cleanup()
{
    // Drops the recording opener, whose lambda captures this test object.
    windows::supply(windows::Window::TestArea, {});
    m_ui.reset();
}

// Two paths are scripted: the bank list and the run the pick asks for. The run reply includes a
// history record, which the run record must leave out.
void QuestionListsTest::bankReviewListsAndOpensThePick()
{
    m_service->script("get_review_info_databank.asp",
                      ("RESULT:" + record("quantitative", "311", "2", "2", "10", "1") + "####" +
                       record("verbal", "420", "5", "3", "600", "6"))
                          .toUtf8());
    m_service->script("get_review_info.asp",
                      ("RESULT:" + record("verbal", "401", "1", "4", "5", "3") + "####" +
                       record("history", "402", "1", "2", "5", "3") + "####" +
                       record("quantitative", "420", "1", "3", "5", "3"))
                          .toUtf8());
    // 1042 is set only to show that opening the bank list resets the test id to "0".
    testRunState().RunTestId = QStringLiteral("1042");

    Show_Many_Review window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(testRunState().RunTestId, "0");
    QCOMPARE(testRunState().RunJumpQuestionId, "0");
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    QVERIFY(list);
    // Column 0 holds the question id but is hidden: zero wide, with a blank heading.
    QCOMPARE(list->columnWidth(0), 0);
    QCOMPARE(list->headerItem()->text(0), "");
    QCOMPARE(list->headerItem()->text(8), "Difficulty");
    // The second record shows E and C for 5 and 3, "10:00" for 600 seconds, and a blank difficulty
    // for "6".
    QCOMPARE(rowTexts(list), (QStringList{"311|1|PS|ALGEBRA|B|B|00:10|2026-03-01|Easy",
                                          "420|2|PS|ALGEBRA|E|C|10:00|2026-03-01|"}));
    // Only a wrong answer is red and bold.
    QCOMPARE(list->topLevelItem(1)->foreground(5).color(), QColor(255, 0, 0));
    QVERIFY(list->topLevelItem(1)->font(5).bold());
    QVERIFY(!list->topLevelItem(0)->font(5).bold());

    // Picking row 1 asks for the bank run once. It opens the test window with question 420, number
    // 2, the Bank marker, and only the verbal and quantitative entries.
    doubleClick(list, 1);
    QCOMPARE(m_service->requests(), (QStringList{"get_review_info_databank.asp?testnum=0&userid=42",
                                                 "get_review_info.asp?testnum=0&userid=42&databank=1"}));
    QVERIFY(m_ui->messages.isEmpty());
    QCOMPARE(m_opened.size(), 1);
    const TestRunState &run = m_opened.first();
    QVERIFY(run.RunReviewFlag);
    QCOMPARE(run.RunJumpQuestionId, "420");
    QCOMPARE(run.RunJumpQuestionNumber, "2");
    QCOMPARE(run.RunTestId, "0");
    QCOMPARE(run.DatabankFlag, Databank::Bank);
    QCOMPARE(run.RunQuestionList, "v:na:401:0,q:na:420:0");
    // The answers are a leading empty slot, then each kept record's chosen answer: 4 and 3.
    QCOMPARE(run.RunReviewAnswers, (QStringList{"", "4", "3"}));
}

// Each row is the bank list's reply and the messages it must give.
void QuestionListsTest::bankReviewLoadReplies_data()
{
    QTest::addColumn<FakeService::Reply>("reply");
    QTest::addColumn<QStringList>("messages");

    // Nothing answered yet is an empty list, not a failure.
    QTest::newRow("nothing answered") << FakeService::answer("EMPTY") << QStringList{};
    // Status 500 with an empty body reads as no reply.
    QTest::newRow("no reply") << FakeService::answer("", 500) << QStringList{cannotConnect};
}

void QuestionListsTest::bankReviewLoadReplies()
{
    QFETCH(FakeService::Reply, reply);
    m_service->script("get_review_info_databank.asp", {reply});
    // The window is never shown. Building it already loads the list, so the messages can be read
    // right away.
    Show_Many_Review window;
    QTEST(m_ui->texts(), "messages");
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    QCOMPARE(list->topLevelItemCount(), 0);
    // A double click on the empty list asks nothing and opens nothing.
    window.ListView1_DblClick();
    // That single request is the list load itself.
    QCOMPARE(m_service->requests().size(), 1);
    QVERIFY(m_opened.isEmpty());
}

// The two jump windows differ in the list they ask for, their rows and the form of the run record.
// The pick and the full-list reply are the same for both.
void QuestionListsTest::jumpListsAndOpensThePick_data()
{
    QTest::addColumn<review::JumpList>("kind");
    QTest::addColumn<QString>("listScript");
    QTest::addColumn<QString>("listReply");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("questionList");

    QTest::newRow("Jump") << review::JumpList::Questions << "get_review_info_questions_jump.asp"
                          << "RESULT:11~~~Problem Solving####13~~~Critical Reasoning"
                          << QStringList{"11|1|Problem Solving", "13|2|Critical Reasoning"} << 1
                          << QStringList{"get_review_info_questions_jump.asp?testnum=1042&userid=42",
                                         "get_full_review_info.asp"}
                          << "q:11,a:12,v:13";
    // Essays get no row; the numbers of the others stay consecutive.
    QTest::newRow("Jump2") << review::JumpList::Databank << "get_review_info_databank_jump.asp"
                           << "RESULT:12~~~awa####11~~~quantitative####14~~~awa####13~~~verbal"
                           << QStringList{"11|1|", "13|2|"} << 1
                           << QStringList{"get_review_info_databank_jump.asp?testnum=1042&userid=42",
                                          "get_full_databank_info.asp"}
                           << "q:na: :4:11,a:na: :4:12,v:na: :4:13";
}

void QuestionListsTest::jumpListsAndOpensThePick()
{
    QFETCH(review::JumpList, kind);
    QFETCH(QString, listScript);
    QFETCH(QString, listReply);
    QFETCH(int, pick);
    m_service->script(listScript, listReply.toUtf8());
    // Both full lists get the same reply, so only the form the window writes differs between Jump
    // and Jump2.
    m_service->script("get_full_review_info.asp", "RESULT:quantitative~~~11####awa~~~12####verbal~~~13");
    m_service->script("get_full_databank_info.asp", "RESULT:quantitative~~~11####awa~~~12####verbal~~~13");
    testRunState().RunTestId = QStringLiteral("1042");
    // BankScreen is neither kind's own value, so a window that rewrote it would show up here.
    testRunState().DatabankFlag = Databank::BankScreen;

    Jump window(kind);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window title is its object name, "Jump" or "Jump2".
    QCOMPARE(window.windowTitle(), window.objectName());
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    QVERIFY(list);
    QCOMPARE(list->columnWidth(0), 0);
    QStringList shown;
    for (const QString &row : rowTexts(list))
        shown << row.section(QLatin1Char('|'), 0, 2);
    QTEST(shown, "rows");

    doubleClick(list, pick);
    QTEST(m_service->requests(), "requests");
    QVERIFY(m_ui->messages.isEmpty());
    QCOMPARE(m_opened.size(), 1);
    const TestRunState &run = m_opened.first();
    QVERIFY(run.RunReviewFlag);
    QCOMPARE(run.RunJumpQuestionId, "13");
    QCOMPARE(run.RunJumpQuestionNumber, "2");
    QTEST(run.RunQuestionList, "questionList");
    // Three entries give a leading empty slot and three "1" answers.
    QCOMPARE(run.RunReviewAnswers, (QStringList{"", "1", "1", "1"}));
    // The test and the bank marker stay as the hub set them.
    QCOMPARE(run.RunTestId, "1042");
    QCOMPARE(run.DatabankFlag, Databank::BankScreen);
}

// Each row names the window, the path that fails, its reply and the one critical message expected.
// "EMPTY" is reported as no review data, and an empty 500 reply as no connection.
void QuestionListsTest::failedRequestsAreTold_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<FakeService::Reply>("reply");
    QTest::addColumn<QString>("message");

    const FakeService::Reply empty = FakeService::answer("EMPTY");
    const FakeService::Reply none = FakeService::answer("", 500);
    QTest::newRow("Jump list empty") << "Jump" << "get_review_info_questions_jump.asp" << empty << noReviewData;
    QTest::newRow("Jump2 list unreachable") << "Jump2" << "get_review_info_databank_jump.asp" << none << cannotConnect;
    QTest::newRow("Jump pick empty") << "Jump" << "get_full_review_info.asp" << empty << noReviewData;
    QTest::newRow("Jump2 pick unreachable") << "Jump2" << "get_full_databank_info.asp" << none << cannotConnect;
    QTest::newRow("bank pick empty") << "Show_Many_Review" << "get_review_info.asp" << empty << noReviewData;
    QTest::newRow("bank pick unreachable") << "Show_Many_Review" << "get_review_info.asp" << none << cannotConnect;
}

void QuestionListsTest::failedRequestsAreTold()
{
    QFETCH(QString, window);
    QFETCH(QString, failing);
    QFETCH(FakeService::Reply, reply);
    QFETCH(QString, message);
    // Every path is scripted to succeed first; the failing one is scripted again below with the
    // reply under test.
    m_service->script("get_review_info_questions_jump.asp", "RESULT:11~~~PS");
    m_service->script("get_review_info_databank_jump.asp", "RESULT:11~~~verbal");
    m_service->script("get_review_info_databank.asp", ("RESULT:" + record("verbal", "11", "1", "1", "5", "1")).toUtf8());
    m_service->script("get_full_review_info.asp", "RESULT:verbal~~~11");
    m_service->script("get_full_databank_info.asp", "RESULT:verbal~~~11");
    m_service->script("get_review_info.asp", "RESULT:" + record("verbal", "11", "1", "1", "5", "1").toUtf8());
    m_service->script(failing, {reply});

    std::unique_ptr<QDialog> shown;
    // Show_Many_Review takes no list kind; otherwise the name picks which Jump to build.
    if (window == "Show_Many_Review")
        shown = std::make_unique<Show_Many_Review>();
    else
        shown = std::make_unique<Jump>(window == "Jump" ? review::JumpList::Questions : review::JumpList::Databank);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    auto *list = shown->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    // A failing list load leaves no row, so there is nothing to pick. When the list did load, the
    // pick makes the failing request.
    if (list->topLevelItemCount() > 0)
        doubleClick(list, 0);

    QCOMPARE(m_ui->texts(), QStringList{message});
    QCOMPARE(m_ui->messages.first().icon, QMessageBox::Critical);
    // No failure opens the test window.
    QVERIFY(m_opened.isEmpty());
    // The list stays open for another try.
    QVERIFY(shown->isVisible());
}

// Command3 opens the all-questions list and leaves the bank marker empty; Command4 opens the
// databank list and sets the marker to "1". Both send the test number set on the run state.
void QuestionListsTest::hiddenHubButtonsOpenTheListsAndGetTheHubBack_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("databankFlag");

    QTest::newRow("All Questions") << "Command3" << "get_review_info_questions_jump.asp?testnum=77&userid=42" << "";
    QTest::newRow("Databank") << "Command4" << "get_review_info_databank_jump.asp?testnum=77&userid=42" << "1";
}

void QuestionListsTest::hiddenHubButtonsOpenTheListsAndGetTheHubBack()
{
    QFETCH(QString, button);
    QFETCH(QString, request);
    m_service->script("get_review_info_questions_jump.asp", "RESULT:11~~~PS");
    m_service->script("get_review_info_databank_jump.asp", "RESULT:11~~~verbal");
    // The hub opens its list windows through these openers, so the test registers ones that open
    // the real Jump windows.
    hub::registerWindowOpener(hub::HubWindow::Jump, [](MainInfo &hub) { Jump::open(review::JumpList::Questions, hub); });
    hub::registerWindowOpener(hub::HubWindow::Jump2, [](MainInfo &hub) { Jump::open(review::JumpList::Databank, hub); });
    testRunState().RunTestId = QStringLiteral("77");
    // Neither button's own value, so the test sees which one each sets.
    testRunState().DatabankFlag = Databank::BankScreen;

    MainInfo hub;
    hub.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hub));
    // The loader is shown as the hub shows it before opening a list. Requests made until now are
    // cleared, so only the list's request is compared.
    hub.showLoader();
    m_service->clearRequests();

    // Escape closes the list once it is up, as the student would.
    QString listShown;
    int rows = -1;
    // The button's click runs the list modally and returns only once it closes, so this callback,
    // queued before the click, runs inside that modal loop. It retries every 10 ms until the list
    // is the active modal widget, then records its name and row count and presses Escape.
    std::function<void()> closeList = [&] {
        auto *list = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!list) {
            QTimer::singleShot(10, closeList);
            return;
        }
        listShown = list->objectName();
        rows = list->findChild<QTreeWidget *>(QStringLiteral("ListView1"))->topLevelItemCount();
        QTest::keyClick(list, Qt::Key_Escape);
    };
    QTimer::singleShot(0, closeList);
    hub.findChild<QPushButton *>(button)->click();

    QCOMPARE(listShown, button == "Command3" ? "Jump" : "Jump2");
    QCOMPARE(rows, 1);
    QCOMPARE(m_service->requests(), QStringList{request});
    // Each button sets its own marker, replacing BankScreen.
    QTEST(databankText(testRunState().DatabankFlag), "databankFlag");
    // After the list closes, the loader is hidden and the hub is usable again.
    QVERIFY(!hub.control(QStringLiteral("Loader"))->isVisible());
    QVERIFY(hub.isEnabled());
    QVERIFY(m_opened.isEmpty());
    // Unregister the openers so no later test opens the real Jump windows through the hub.
    hub::registerWindowOpener(hub::HubWindow::Jump, {});
    hub::registerWindowOpener(hub::HubWindow::Jump2, {});
}

// Every shown column of every question list is as wide as its heading,
// the report's subject column also once the verbal view has hidden it.
void QuestionListsTest::headingsFitTheirColumns()
{
    // Lists "window: heading" for every column that is shown yet narrower than its heading's size
    // hint. A zero-wide hidden column is skipped.
    const auto cutHeadings = [](QWidget &window) {
        QStringList cut;
        for (const QTreeWidget *list : window.findChildren<QTreeWidget *>()) {
            for (int c = 0; c < list->columnCount(); ++c) {
                const int width = list->columnWidth(c);
                if (width > 0 && width < list->header()->sectionSizeHint(c))
                    cut << window.objectName() + ": " + list->headerItem()->text(c);
            }
        }
        return cut;
    };
    // The windows' requests find nothing here; each asks whether to try
    // again, and the answer is to stop.
    m_ui->answers = QList<QMessageBox::StandardButton>(20, QMessageBox::Abort);
    // The windows are built but never shown, so each is checked with the widths it set up on
    // construction.
    Show_Many_Review bank;
    Jump questions(review::JumpList::Questions);
    Jump databank(review::JumpList::Databank);
    Show_Review report;
    QStringList cut = cutHeadings(bank) + cutHeadings(questions) + cutHeadings(databank) + cutHeadings(report);
    auto *section = report.findChild<QComboBox *>(QStringLiteral("Combo1"));
    // Switching to Verbal and back to Quantitative makes the subject column go and return before
    // the report is measured again.
    emit section->textActivated(QStringLiteral("Verbal"));
    emit section->textActivated(QStringLiteral("Quantitative"));
    cut << cutHeadings(report);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// QTEST_MAIN creates the full widget application that the real windows need.
QTEST_MAIN(QuestionListsTest)
#include "tst_review_question_lists.moc"
