// The memory-card viewer on the hub against the scripted fake service: a set
// chosen from the menu, Next, Flip, a picture that is not on this computer,
// Add to my cards, the go-to and card-show dialogs with their refusals, and
// a failed step after which the hub is usable again.
#include "cards/core/MemoryCardRun.h"
#include "cards/ui/CardCanvas.h"
#include "cards/ui/MemoryCardViewer.h"
#include "core/ProgramFolder.h"
#include "core/ProgramTimer.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/HubExtensions.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/TestAlerts.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"
#include "support/UnnamedControls.h"
#include "ui/Accessibility.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Faces of different sizes, so the loaded picture tells which face shows:
// copies of two interface pictures the build made.
const QString questionFace = QStringLiteral("viewer-test-card_q.gif");
// questionSize and answerSize are filled in initTestCase from the copied faces, and the tests
// compare the shown pixmap against them.
const QString answerFace = QStringLiteral("viewer-test-card_a.gif");
const QString questionSource = QStringLiteral("img/btn/ok_up.gif");
const QString answerSource = QStringLiteral("img/btn/card_show_start_up.gif");
QSize questionSize;
QSize answerSize;

// Clicks a few pixels inside the widget, so the press lands on it rather than on its edge.
void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
}

// What a screen reader could not name in a dialog, or that Tab cannot reach at all.
QStringList namesMissingIn(const QWidget *dialog)
{
    // Returns an empty list when the dialog has at least one Tab stop and every control has a
    // name.
    QStringList missing;
    if (accessibility::tabStops(dialog).isEmpty())
        missing << dialog->objectName() + QStringLiteral(": no Tab stop");
    return missing + unnamedControlsIn(dialog);
}

} // namespace

class CardsViewer final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void stepFlipAddAndAMissingPicture();
    void goToCardAndCardShowDialogs();
    void failedStepGivesTheHubBack();

private:
    std::unique_ptr<MainInfo> openHub();
    QSize shownPicture(MainInfo &hub) const;
    // Runs action on the next modal window of that name once it is the
    // active one and no request waits; gives up after a while.
    void whenModal(const QString &name, std::function<void(QWidget *)> action);

    // Holds QSettings for the test run, so user settings are not read or written.
    QTemporaryDir m_settings;
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<ScriptedUi> m_ui;
    // Collects the AlertMessage of each test alert, through the shower set in initTestCase.
    QStringList m_alerts;
};

void CardsViewer::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName("Brightvale");
    QCoreApplication::setApplicationName("ORAX");
    programFolder::setPath(ORAX_PROGRAM_DIR);
    const QDir pictures(programFolder::pictureFolder());
    // Any old copy is removed first, because QFile::copy does not overwrite an existing file.
    for (const auto &[name, source] : {std::pair{questionFace, questionSource}, std::pair{answerFace, answerSource}}) {
        QFile::remove(pictures.filePath(name));
        QVERIFY(QFile::copy(programFolder::file(source), pictures.filePath(name)));
    }
    questionSize = QImage(pictures.filePath(questionFace)).size();
    answerSize = QImage(pictures.filePath(answerFace)).size();
    // The two faces must load and have different sizes; otherwise shownPicture could not tell them
    // apart.
    QVERIFY(!questionSize.isEmpty() && !answerSize.isEmpty() && questionSize != answerSize);
    // As the composition root plugs the viewer in.
    hub::registerMenuHandler(hub::MenuArray::Info4,
                             [](MainInfo &hub, int index) { MemoryCardViewer::of(hub).Info4_Click(index); });
    setTestAlertShower([this](TestAlert, QWidget *) { m_alerts << testRunState().AlertMessage; });
    // As the program does at its start: names and reading-order Tab chains.
    accessibility::prepareEveryWindow();
}

void CardsViewer::cleanupTestCase()
{
    QDir pictures(programFolder::pictureFolder());
    pictures.remove(questionFace);
    pictures.remove(answerFace);
    setTestAlertShower({});
}

// Each test gets a fresh fake service and scripted UI. The identity has an empty second part, so
// requests carry "free=".
void CardsViewer::init()
{
    m_service = std::make_unique<FakeService>();
    service::setBaseUrl(m_service->baseUrl());
    m_ui = std::make_unique<ScriptedUi>();
    userIdentity() = {42, {}};
    m_alerts.clear();
}

void CardsViewer::cleanup()
{
    // Deletes polling timers from whenModal that neither fired nor gave up, so none carries over
    // into the next test.
    qDeleteAll(findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly));
    m_ui.reset();
}

std::unique_ptr<MainInfo> CardsViewer::openHub()
{
    // Both the requested and the current center are set before the hub is built, so it opens on
    // the memory-card center.
    hub::RequestedCenter() = hub::Center::MemoryCards;
    hub::CurrentCenter() = hub::Center::MemoryCards;
    auto window = std::make_unique<MainInfo>();
    window->show();
    return window;
}

QSize CardsViewer::shownPicture(MainInfo &hub) const
{
    // The label's pixmap size tells which face is loaded, since the two faces differ in size.
    const auto *loaded = qobject_cast<QLabel *>(MemoryCardViewer::of(hub).control("Tmp_Img3"));
    return loaded->pixmap().size();
}

void CardsViewer::whenModal(const QString &name, std::function<void(QWidget *)> action)
{
    // A click that opens a modal dialog blocks in the dialog's event loop, so whenModal must be
    // called before that click. The timer, parented to this test, then acts from inside that loop.
    auto *poll = new QTimer(this);
    poll->setInterval(10);
    QElapsedTimer waited;
    waited.start();
    // waited is captured by value and keeps its start time. After 10 seconds the timer gives up
    // and hides any modal window, so the blocked click returns rather than hanging the test.
    connect(poll, &QTimer::timeout, poll, [poll, name, action, waited] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && !ServiceRequest::isWaiting()) {
            poll->stop();
            poll->deleteLater();
            action(modal);
        } else if (waited.elapsed() > 10000) {
            poll->stop();
            poll->deleteLater();
            QWARN(qPrintable(name + " did not come up"));
            if (modal)
                modal->hide();
        }
    });
    poll->start();
}

void CardsViewer::stepFlipAddAndAMissingPicture()
{
    // Two replies for card requests: card 1 is the copied question face, and card 2 names a
    // picture that does not exist.
    m_service->script("get_mc_question.asp", {FakeService::answer(("RESULT:" + questionFace + ":Verbal").toUtf8()),
                                              FakeService::answer("RESULT:not-here_q:General")});
    m_service->script("save_mc_question.asp", QByteArray("exist"));
    auto hub = openHub();
    click(hub->control(QStringLiteral("Info4(1)")));

    MemoryCardViewer &viewer = MemoryCardViewer::of(*hub);
    // Info4(1) chooses Verbal. free is empty because init left that part of the identity empty.
    QCOMPARE(m_service->requests(), QStringList{"get_mc_question.asp?free=&q=1&cat=Verbal"});
    auto *title = qobject_cast<QLabel *>(viewer.control("Tmp_Txt2"));
    QCOMPARE(title->text(), QStringLiteral("1 - Verbal"));
    QVERIFY(title->isVisible());
    auto *canvas = qobject_cast<CardCanvas *>(viewer.control("Tmp_Img2"));
    QVERIFY(canvas->isVisible());
    QCOMPARE(canvas->missingNotice(), QString());
    QCOMPARE(shownPicture(*hub), questionSize);
    for (const char *name : {"Tmp_Img", "Frame4_1", "MC_Flip", "MC_Back", "MC_Next", "VelImgBoutton13",
                             "VelImgBoutton14", "MC_GOTO"})
        QVERIFY2(viewer.control(name)->isVisible(), name);
    QVERIFY(!viewer.control("stop_mc_show")->isVisible());
    QVERIFY(hub->isEnabled());
    QVERIFY(hub->control("Loader")->isHidden());
    // Nothing of the page under the card area shows beside it.
    QVERIFY(!hub->pageArea()->showsPagePicture());
    QVERIFY(hub->control("Head_Txt")->isHidden());

    click(viewer.control("MC_Flip"));
    QCOMPARE(shownPicture(*hub), answerSize);

    click(viewer.control("VelImgBoutton14"));
    // The face name has no characters that need encoding, so it appears in the request as it
    // stands.
    QCOMPARE(m_service->requests().last(), "save_mc_question.asp?q=" + questionFace + "&cat=Verbal&u=42");
    QCOMPARE(m_alerts, QStringList{"Card already in `My Cards`"});

    // The second card's picture is not in the picture folder.
    click(viewer.control("MC_Next"));
    QCOMPARE(title->text(), QStringLiteral("2 - General"));
    QVERIFY(canvas->isVisible());
    // The notice names the picture with ".gif" added to the sent name "not-here_q".
    QVERIFY2(canvas->missingNotice().contains(QLatin1String("not-here_q.gif")), qPrintable(canvas->missingNotice()));
    // A missing picture shows its notice on the canvas, not in a message box.
    QVERIFY(m_ui->messages.isEmpty());

    // Another center's page hides the card area and stops the show's timer.
    hub->clickTab(hub::Center::Statistics);
    QVERIFY(!canvas->isVisible());
    QVERIFY(!viewer.control("Frame4_1")->isVisible());
}

void CardsViewer::goToCardAndCardShowDialogs()
{
    m_service->script("get_mc_question.asp", {FakeService::answer(("RESULT:" + questionFace + ":Verbal").toUtf8())});
    auto hub = openHub();
    click(hub->control(QStringLiteral("Info4(1)")));
    MemoryCardViewer &viewer = MemoryCardViewer::of(*hub);

    // A number that names no card keeps the dialog open with its message.
    m_service->clearRequests();
    // Answers the probe for card 9, so the go-to is refused.
    m_service->script("get_mc_question.asp", {FakeService::answer("EMPTY")});
    QString refusal;
    QStringList unnamed;
    whenModal(QStringLiteral("MC_Goto_Card"), [&refusal, &unnamed](QWidget *dialog) {
        unnamed << namesMissingIn(dialog);
        auto *number = dialog->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QCOMPARE(number->text(), QStringLiteral("0"));
        number->setText(QStringLiteral("9"));
        // Enter in the box does what OK does.
        QTest::keyClick(number, Qt::Key_Return);
        const auto *message = dialog->findChild<QLabel *>(QStringLiteral("Label2"));
        refusal = message->isVisible() ? message->text() : QString();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    click(viewer.control("MC_GOTO"));
    QCOMPARE(refusal, QStringLiteral("No Such Card Number Exists !"));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    // Only the probe was sent, without free; the refused go-to leaves the card at 1.
    QCOMPARE(m_service->requests(), QStringList{"get_mc_question.asp?q=9&cat=Verbal"});
    QCOMPARE(viewer.run().CardNumber(), 1);

    // Refused intervals keep the show dialog open and say why; Escape closes
    // it with the show stopped.
    auto *timer = hub->findChild<ProgramTimer *>(QStringLiteral("MC_Timer"));
    QStringList stillOpen;
    whenModal(QStringLiteral("Set_MC_Time"), [&stillOpen, &unnamed](QWidget *dialog) {
        unnamed << namesMissingIn(dialog);
        auto *choice = dialog->findChild<QComboBox *>(QStringLiteral("Choose"));
        QCOMPARE(choice->currentText(), QStringLiteral("5"));
        // The interval list has 20 entries, and 5 is preselected.
        QCOMPARE(choice->count(), 20);
        for (const char *text : {"25", "x"}) {
            choice->setCurrentText(QLatin1String(text));
            click(dialog->findChild<QWidget *>(QStringLiteral("VelImgBoutton10")));
            const auto *refusal = dialog->findChild<QLabel *>(QStringLiteral("Refusal"));
            // Each refused text must keep the dialog open with its refusal label shown.
            if (dialog->isVisible() && refusal->isVisible())
                stillOpen << QLatin1String(text);
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    click(viewer.control("VelImgBoutton13"));
    QCOMPARE(stillOpen, (QStringList{"25", "x"}));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    QVERIFY(!timer->isEnabled());
    QVERIFY(viewer.control("VelImgBoutton13")->isVisible());
    QVERIFY(!viewer.control("stop_mc_show")->isVisible());

    // 0.6 seconds: the show moves on at once and then flips after 600 ms.
    whenModal(QStringLiteral("Set_MC_Time"), [](QWidget *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("Choose"))->setCurrentText(QStringLiteral("0.6"));
        click(dialog->findChild<QWidget *>(QStringLiteral("VelImgBoutton10")));
    });
    // Answers the step the show takes as soon as it starts, which moves to card 2.
    m_service->script("get_mc_question.asp", {FakeService::answer(("RESULT:" + questionFace + ":Verbal").toUtf8())});
    click(viewer.control("VelImgBoutton13"));
    QVERIFY(timer->isEnabled());
    QCOMPARE(timer->interval(), 600);
    QCOMPARE(viewer.run().CardNumber(), 2);
    QVERIFY(viewer.control("stop_mc_show")->isVisible());
    for (const char *name : {"VelImgBoutton13", "VelImgBoutton14", "MC_Next", "MC_Back", "MC_GOTO"})
        QVERIFY2(!viewer.control(name)->isVisible(), name);
    QCOMPARE(shownPicture(*hub), questionSize);
    // The real timer must flip to the answer face within three seconds.
    QTRY_COMPARE_WITH_TIMEOUT(shownPicture(*hub), answerSize, 3000);

    click(viewer.control("stop_mc_show"));
    QVERIFY(!timer->isEnabled());
    for (const char *name : {"VelImgBoutton13", "VelImgBoutton14", "MC_Next", "MC_Back", "MC_GOTO"})
        QVERIFY2(viewer.control(name)->isVisible(), name);
}

void CardsViewer::failedStepGivesTheHubBack()
{
    // The second card request fails with status 500 and an empty body.
    m_service->script("get_mc_question.asp", {FakeService::answer(("RESULT:" + questionFace + ":Verbal").toUtf8()),
                                              FakeService::answer("", 500)});
    auto hub = openHub();
    click(hub->control(QStringLiteral("Info4(0)")));
    MemoryCardViewer &viewer = MemoryCardViewer::of(*hub);
    click(viewer.control("MC_Next"));
    // The failure appears as one critical message box. The hub is enabled again, the card area is
    // hidden, and the card stays at 1.
    QCOMPARE(m_ui->texts(), QStringList{"Cannot Connect to the server !"});
    QCOMPARE(m_ui->messages.first().icon, QMessageBox::Critical);
    QVERIFY(hub->isEnabled());
    QVERIFY(hub->control("Loader")->isHidden());
    QVERIFY(!viewer.control("Tmp_Img2")->isVisible());
    QCOMPARE(viewer.run().CardNumber(), 1);
}

QTEST_MAIN(CardsViewer)
#include "tst_cards_viewer.moc"
