// Every window the program opens, prepared as the program prepares them:
// each control that Tab can reach must have a name a screen reader can say.
// A control added without a caption, a tooltip or a label beside it fails
// here by its window and object name.
#include "bank/ui/QuestionBankOpenScreen.h"
#include "cards/ui/MemoryCardViewer.h"
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "exam/core/QuestionRecord.h"
#include "exam/ui/Show_AWA.h"
#include "exam/ui/Show_Alert3.h"
#include "exam/ui/TestArea.h"
#include "games/ui/Comparions.h"
#include "games/ui/Matchup.h"
#include "games/ui/MemoryGame.h"
#include "review/ui/Jump.h"
#include "review/ui/Show_Exp_Win.h"
#include "review/ui/Show_Many_Review.h"
#include "review/ui/Show_Review.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/Form_FeedBack.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/Pass_Request.h"
#include "shell/ui/Progress_Load.h"
#include "shell/ui/Send_Friend.h"
#include "shell/ui/Show_Help.h"
#include "shell/ui/StartScreen.h"
#include "shell/ui/TestAlerts.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"
#include "support/UnnamedControls.h"
#include "ui/Accessibility.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

class AccessibleWindows final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTabStopHasAName_data();
    void everyTabStopHasAName();
    void alertWindowsHaveNamedButtons();

private:
    QTemporaryDir m_settings;
    FakeService m_service;
};

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(WindowMaker)

void AccessibleWindows::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    programFolder::setPath(QStringLiteral(ORAX_PROGRAM_DIR));
    service::setBaseUrl(m_service.baseUrl());
    userIdentity() = {9, {}};
    // A question for the windows that draw one; every other request gets an
    // empty reply, which the windows report through the scripted message box.
    m_service.script(QStringLiteral("get_me_question.asp"),
                     QByteArray("QUESTION:Which is largest?~~~ps~~~5~~~2~~~1~~~2~~~3~~~4~~~5~~~Because.~~~~~~~~~1~~~"));
    // The page alerts of a run would wait for the student: recorded instead.
    m_service.script(QStringLiteral("get_review_help.asp"), QByteArray("RESULT:"));
    setTestAlertShower([](TestAlert, QWidget *) {});
    // As the program does at its start.
    accessibility::prepareEveryWindow();
}

void AccessibleWindows::everyTabStopHasAName_data()
{
    QTest::addColumn<WindowMaker>("make");
    const auto hubOn = [](hub::Center center) {
        hub::RequestedCenter() = center;
        hub::CurrentCenter() = center;
        return std::make_unique<MainInfo>();
    };
    QTest::newRow("start-up") << WindowMaker([] { return std::make_unique<Progress_Load>([] {}); });
    QTest::newRow("registration") << WindowMaker([] { return std::make_unique<Pass_Request>(); });
    QTest::newRow("start screen") << WindowMaker([] { return std::make_unique<StartScreen>(); });
    QTest::newRow("hub") << WindowMaker([hubOn] { return hubOn(hub::Center::TestCenter); });
    QTest::newRow("hub with memory cards") << WindowMaker([hubOn] {
        auto hub = hubOn(hub::Center::MemoryCards);
        MemoryCardViewer::of(static_cast<MainInfo &>(*hub));
        return hub;
    });
    QTest::newRow("hub with question bank") << WindowMaker([hubOn] {
        auto hub = hubOn(hub::Center::University);
        auto *bank = new QuestionBankOpenScreen(static_cast<MainInfo *>(hub.get()), hub.get());
        bank->show();
        return hub;
    });
    QTest::newRow("feedback") << WindowMaker([] { return std::make_unique<Form_FeedBack>(); });
    QTest::newRow("tell a friend") << WindowMaker([] { return std::make_unique<Send_Friend>(); });
    QTest::newRow("help") << WindowMaker([] { return std::make_unique<Show_Help>(QStringLiteral("Q_help")); });
    QTest::newRow("test window") << WindowMaker([] {
        testRunState() = TestRunState{};
        testRunState().RunQuestionList = QStringLiteral("q:1,q:2");
        return std::make_unique<TestArea>();
    });
    QTest::newRow("end of test") << WindowMaker([] { return std::make_unique<Show_Alert3>(); });
    QTest::newRow("essay practice") << WindowMaker([] {
        testRunState() = TestRunState{};
        testRunState().RunQuestionList = QStringLiteral("a:1");
        return std::make_unique<Show_AWA>();
    });
    QTest::newRow("explanation") << WindowMaker([] { return std::make_unique<Show_Exp_Win>(); });
    QTest::newRow("question list") << WindowMaker([] { return std::make_unique<Jump>(review::JumpList::Questions); });
    QTest::newRow("statistics report") << WindowMaker([] { return std::make_unique<Show_Review>(); });
    QTest::newRow("finished tests") << WindowMaker([] { return std::make_unique<Show_Many_Review>(); });
    QTest::newRow("comparisons") << WindowMaker([] { return std::make_unique<Comparions>(); });
    QTest::newRow("match-up") << WindowMaker([] { return std::make_unique<Matchup>(); });
    QTest::newRow("memory pairs") << WindowMaker([] { return std::make_unique<MemoryGame>(); });
}

void AccessibleWindows::everyTabStopHasAName()
{
    QFETCH(WindowMaker, make);
    ScriptedUi ui;
    // A window whose request the empty reply fails is left, not retried.
    ui.answers = QList<QMessageBox::StandardButton>(10, QMessageBox::Abort);
    currentQuestion() = QuestionRecord{};
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(!accessibility::tabStops(window.get()).isEmpty());
    const QStringList unnamed = unnamedControlsIn(window.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
}

void AccessibleWindows::alertWindowsHaveNamedButtons()
{
    // The three alert windows are modal: each is checked while it is open,
    // then closed as the student would.
    const TestAlertShower recorder = setTestAlertShower({});
    const auto restore = qScopeGuard([&recorder] { setTestAlertShower(recorder); });
    testRunState() = TestRunState{};
    testRunState().AlerterContent = QStringLiteral("Your Time is up !!!");
    testRunState().AlertMessage = QStringLiteral("You have finished the review !");
    for (TestAlert alert : {TestAlert::PageAlert, TestAlert::Message, TestAlert::Confirmation}) {
        QStringList unnamed{QStringLiteral("(the window did not open)")};
        int stops = 0;
        QTimer::singleShot(0, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            unnamed = unnamedControlsIn(modal);
            stops = accessibility::tabStops(modal).size();
            // Closed from the keyboard: Enter on the control holding the focus.
            // A window without a frame is activated a moment after it shows.
            const bool active = QTest::qWaitFor([modal] {
                return QApplication::focusWidget() && modal->isAncestorOf(QApplication::focusWidget());
            });
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(active && focus && modal->isAncestorOf(focus) ? focus : modal, Qt::Key_Return);
            if (QApplication::activeModalWidget() == modal) {
                unnamed << QStringLiteral("(Enter did not close %1)").arg(modal->objectName());
                modal->hide();
            }
        });
        showTestAlert(alert, nullptr);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
        QVERIFY(stops > 0);
    }
}

QTEST_MAIN(AccessibleWindows)
#include "tst_accessible_windows.moc"
