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
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void alertWindowsHaveNamedButtons();

private:
    static void addWindows();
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
    addWindows();
}

void AccessibleWindows::tabFollowsReadingOrder_data()
{
    addWindows();
}

// Every window the program opens, with the order in which Tab visits the
// controls a student can reach as it first shows (by object name, from the
// first one a reader meets); Tab goes round, so the order is a circle.
void AccessibleWindows::addWindows()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<QStringList>("order");
    const auto hubOn = [](hub::Center center) {
        hub::RequestedCenter() = center;
        hub::CurrentCenter() = center;
        return std::make_unique<MainInfo>();
    };
    // The hub: the center tabs left to right, the center's close mark, its
    // menu down the left beside the page, then the links along the bottom.
    const QStringList tabs{"VelImgBoutton1", "VelImgBoutton8", "VelImgBoutton2", "VelImgBoutton3",
                           "VelImgBoutton5", "VelImgBoutton6", "VelImgBoutton7"};
    const QStringList bottom{"Label4", "Label2", "Label8", "Label3", "Image8"};
    // While the service is probed, before the sign-in shows (the sign-in's
    // own order is tried from the keyboard in the start-up windows' test).
    QTest::newRow("start-up") << WindowMaker([] { return std::make_unique<Progress_Load>([] {}); })
                              << QStringList{"Label10", "Label7", "Label11"};
    QTest::newRow("registration") << WindowMaker([] { return std::make_unique<Pass_Request>(); })
                                  << QStringList{"Text1", "Text2", "Command1"};
    QTest::newRow("start screen") << WindowMaker([] { return std::make_unique<StartScreen>(); })
                                  << QStringList{"VelImgBoutton4", "Label1", "VelImgBoutton1", "VelImgBoutton8",
                                                 "VelImgBoutton2", "VelImgBoutton3", "VelImgBoutton5",
                                                 "VelImgBoutton6", "VelImgBoutton7"};
    QTest::newRow("hub") << WindowMaker([hubOn] { return hubOn(hub::Center::TestCenter); })
                         << tabs + QStringList{"Close_Test_Center", "Info2(0)", "Info2(1)", "Info2(2)", "WebBrowser1"}
                                + bottom;
    QTest::newRow("hub with memory cards") << WindowMaker([hubOn] {
        auto hub = hubOn(hub::Center::MemoryCards);
        MemoryCardViewer::of(static_cast<MainInfo &>(*hub));
        return hub;
    }) << tabs + QStringList{"Close_Memory", "Info4(0)", "Info4(1)", "Info4(2)", "Info4(3)", "WebBrowser1"} + bottom;
    QTest::newRow("hub with question bank") << WindowMaker([hubOn] {
        auto hub = hubOn(hub::Center::University);
        auto *bank = new QuestionBankOpenScreen(static_cast<MainInfo *>(hub.get()), hub.get());
        bank->show();
        return hub;
    }) << tabs + QStringList{"Close_University", "Info7(0)", "Info7(1)", "WebBrowser1", "studyguide"} + bottom;
    QTest::newRow("feedback") << WindowMaker([] { return std::make_unique<Form_FeedBack>(); })
                              << QStringList{"WebBrowser1", "Command1"};
    QTest::newRow("tell a friend") << WindowMaker([] { return std::make_unique<Send_Friend>(); })
                                   << QStringList{"Image1", "Text1", "Text2", "Text3", "Command1"};
    QTest::newRow("help") << WindowMaker([] { return std::make_unique<Show_Help>(QStringLiteral("Q_help")); })
                          << QStringList{"Image1", "WebBrowser1"};
    QTest::newRow("test window") << WindowMaker([] {
        testRunState() = TestRunState{};
        testRunState().RunQuestionList = QStringLiteral("q:1,q:2");
        return std::make_unique<TestArea>();
    }) << QStringList{"Text2", "Label4", "Redio(1)", "Redio(2)", "Redio(3)", "Redio(4)", "Redio(5)", "VelImgBoutton3",
                      "HideTimeBtn", "CmdHelp"};
    QTest::newRow("end of test") << WindowMaker([] { return std::make_unique<Show_Alert3>(); })
                                 << QStringList{"VelImgBoutton1", "VelImgBoutton2"};
    QTest::newRow("essay practice") << WindowMaker([] {
        testRunState() = TestRunState{};
        testRunState().RunQuestionList = QStringLiteral("a:1");
        return std::make_unique<Show_AWA>();
    }) << QStringList{"Text1", "VelImgBoutton6", "VelImgBoutton7", "VelImgBoutton8", "VelImgBoutton1", "CmdHelp",
                      "CmdNext"};
    QTest::newRow("explanation") << WindowMaker([] { return std::make_unique<Show_Exp_Win>(); })
                                 << QStringList{"Image1"};
    QTest::newRow("question list") << WindowMaker([] { return std::make_unique<Jump>(review::JumpList::Questions); })
                                   << QStringList{"ListView1"};
    QTest::newRow("statistics report") << WindowMaker([] { return std::make_unique<Show_Review>(); })
                                       << QStringList{"Combo1", "VelImgBoutton2"};
    QTest::newRow("finished tests") << WindowMaker([] { return std::make_unique<Show_Many_Review>(); })
                                    << QStringList{"VelImgBoutton2", "ListView1"};
    QTest::newRow("comparisons") << WindowMaker([] { return std::make_unique<Comparions>(); })
                                 << QStringList{"pic1(0)", "pic1(1)", "pic1(2)", "pic1(3)", "VelImgBoutton3",
                                                "VelImgBoutton2", "VelImgBoutton1"};
    QTest::newRow("match-up") << WindowMaker([] { return std::make_unique<Matchup>(); })
                              << QStringList{"Card1(0)", "Card1(1)", "Card1(2)", "Card1(3)", "Card1(4)", "Card1(5)",
                                             "Card1(6)", "Card1(7)", "VelImgBoutton3", "VelImgBoutton2",
                                             "VelImgBoutton1"};
    QTest::newRow("memory pairs") << WindowMaker([] { return std::make_unique<MemoryGame>(); })
                                  << QStringList{"VelImgBoutton3", "VelImgBoutton2", "VelImgBoutton1"};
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

namespace {

// The controls Tab visits in window, in the order it visits them, starting
// from first: the focus chain's stops that are shown and enabled. A control
// that hands its focus to an inner widget (a web view) is met where that
// inner widget sits in the chain.
QStringList tabCircle(QWidget *window, const QString &first)
{
    const QList<QWidget *> stops = accessibility::tabStops(window);
    QStringList circle;
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        QWidget *owner = w;
        for (QWidget *up = w->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (up->focusProxy() == w)
                owner = up;
        }
        if (stops.contains(owner) && owner->isVisibleTo(window) && owner->isEnabled()
            && !circle.contains(owner->objectName()))
            circle << owner->objectName();
    }
    const qsizetype start = circle.indexOf(first);
    if (start > 0)
        circle = circle.mid(start) + circle.mid(0, start);
    return circle;
}

} // namespace

void AccessibleWindows::tabFollowsReadingOrder()
{
    QFETCH(WindowMaker, make);
    QFETCH(QStringList, order);
    ScriptedUi ui;
    ui.answers = QList<QMessageBox::StandardButton>(10, QMessageBox::Abort);
    currentQuestion() = QuestionRecord{};
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Once the window has settled: its first question drawn, its web page's
    // inner widget made.
    QTRY_VERIFY2_WITH_TIMEOUT(tabCircle(window.get(), order.value(0)) == order,
                              qPrintable(QStringLiteral("Tab visits: ")
                                         + tabCircle(window.get(), order.value(0)).join(QStringLiteral(", "))),
                              5000);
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
