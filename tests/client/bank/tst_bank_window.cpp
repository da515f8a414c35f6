// The question-bank window against the scripted fake service: its controls
// by name, the dial drawn over the background, the list and the boxes wired
// to the run, Begin opening the test window on the prepared run record, the
// buy pictures, and End and Escape closing it.
#include "bank/ui/QuestionBankOpenScreen.h"
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "shell/core/QuestionDial.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/WindowOpeners.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class BankWindowTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadsAndDrawsTheDial();
    void controlsDriveTheRun();
    void arrowKeysChooseTheSubject();
    void endAndEscapeClose_data();
    void endAndEscapeClose();

private:
    void click(QWidget *control);

    // Holds the redirected QSettings files so a run does not touch the user's own settings.
    QTemporaryDir m_settings;
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<QuestionBankOpenScreen> m_window;
    // A copy of testRunState taken each time Begin asks for the test window.
    QList<TestRunState> m_runs;
    // The opener in place before init, put back in cleanup.
    windows::Opener m_previousOpener;
};

void BankWindowTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Points user-scope native settings at the temporary directory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName("Brightvale");
    QCoreApplication::setApplicationName("ORAX");
    programFolder::setPath(ORAX_PROGRAM_DIR);
}

void BankWindowTest::init()
{
    // Each test gets a new fake service, and the base URL is pointed at it before the window
    // loads.
    m_service = std::make_unique<FakeService>();
    service::setBaseUrl(m_service->baseUrl());
    // 711 with 11 used leaves 700. Geometry 2−2=0 drops out, so only Algebra - (4) is listed.
    m_service->script("get_question_status.asp", "LEFT:711~~~11");
    m_service->script("get_question_types_total.asp", "RESULT:Algebra - 4~~~Geometry - 2");
    m_service->script("get_question_types_done.asp", "RESULT:Geometry - 2");
    m_service->script("get_question_type.asp", "RESULT:Algebra");
    m_ui = std::make_unique<ScriptedUi>();
    // Id 42 appears as num=42 and user=42 in the expected requests.
    userIdentity() = {42, {}};
    testRunState() = TestRunState{};
    m_runs.clear();
    // Replaces the test window with a snapshot of the run record, so Begin opens no real window.
    m_previousOpener = windows::supply(windows::Window::TestArea, [this](QWidget *) { m_runs << testRunState(); });
    m_window = std::make_unique<QuestionBankOpenScreen>(nullptr);
    m_window->show();
    // Triggers the four load requests checked in loadsAndDrawsTheDial.
    m_window->load();
}

void BankWindowTest::cleanup()
{
    // The window goes first, before the opener it may call and the service it asks.
    m_window.reset();
    windows::supply(windows::Window::TestArea, m_previousOpener);
    m_ui.reset();
    m_service.reset();
}

void BankWindowTest::click(QWidget *control)
{
    QVERIFY(control);
    // Clicks 3 pixels in from the control's top-left corner.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(3, 3));
}

void BankWindowTest::loadsAndDrawsTheDial()
{
    for (const char *name : {"Option1", "Option2", "Option3", "Option4", "List2", "Text1", "Text2", "Command1",
                             "Command2", "Command3", "Command4", "ShowStatBtn", "VelImgBoutton2", "Image6", "Image1",
                             "Label2", "Label7", "Picture1"})
        QVERIFY2(m_window->findChild<QWidget *>(name), name);
    QVERIFY(m_window->findChild<QWidget *>("Keren(0)")->isHidden());
    QVERIFY(m_window->findChild<QWidget *>("TempLbL(0)")->isHidden());
    QVERIFY(m_window->findChild<QRadioButton *>("Option4")->isChecked());

    // The status is asked again after the list, so the dial is drawn twice.
    QCOMPARE(m_service->requests(),
             QStringList({"get_question_status.asp?num=42", "get_question_types_total.asp?type_=4&free=0&user=42",
                          "get_question_types_done.asp?type_=4&free=0&num=42", "get_question_status.asp?num=42"}));
    auto *list = m_window->findChild<QListWidget *>("List2");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Algebra - (4)"));
    QCOMPARE(m_window->findChild<QLabel *>("Label7")->text(),
             QStringLiteral("Currently Showing all Available/Remaining Questions"));

    // One needle and one label, redrawn rather than added to.
    QCOMPARE(m_window->dialFace()->runTimeLineCount(), 1);
    // The needle must match the dial geometry for 700 left.
    QCOMPARE(m_window->dialFace()->runTimeLine(0), dial::needle(dial::bankScreenGeometry(), 700));
    const QList<QLabel *> labels = m_window->findChildren<QLabel *>("TempLbL(1)");
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), QStringLiteral("700 questions left out of 711"));
    QVERIFY(m_window->isEnabled());
    QVERIFY(m_ui->messages.isEmpty());
}

void BankWindowTest::controlsDriveTheRun()
{
    auto *list = m_window->findChild<QListWidget *>("List2");
    auto *count = m_window->findChild<QLineEdit *>("Text1");
    auto *seconds = m_window->findChild<QLineEdit *>("Text2");
    // Clicks the centre of row 0's rectangle in the viewport so the list sees a real item click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(count->text(), QStringLiteral("4"));
    click(m_window->findChild<QWidget *>("Command1")); // at the subject's count already
    QCOMPARE(count->text(), QStringLiteral("4"));
    click(m_window->findChild<QWidget *>("Command2"));
    QCOMPARE(count->text(), QStringLiteral("3"));
    // The box rewrites non-numeric text to 0 as soon as it changes.
    count->setText("x");
    QCOMPARE(count->text(), QStringLiteral("0"));
    count->setText("2");
    seconds->setText("9000");
    // Typed 9000 is cut to the 600 maximum.
    QCOMPARE(seconds->text(), QStringLiteral("600"));
    seconds->setText("90");

    m_service->clearRequests();
    click(m_window->findChild<QWidget *>("ShowStatBtn"));
    QCOMPARE(m_runs.size(), 1);
    QCOMPARE(m_runs[0].RunQuestionList, QStringLiteral("q:na:Algebra:4,q:na:Algebra:4"));
    // 2 questions × 90 seconds = 180.
    QCOMPARE(m_runs[0].DatabankTimeLimit, qint16(180));
    QCOMPARE(m_runs[0].DatabankFlag, Databank::Bank);
    QCOMPARE(m_service->requests().value(0), QStringLiteral("get_question_type.asp?type_=Algebra"));
    // The window stays enabled after Begin hands off the run.
    QVERIFY(m_window->isEnabled());

    click(m_window->findChild<QWidget *>("Image6"));
    click(m_window->findChild<QWidget *>("Image1"));
    // Image6 and Image1 open the product pages with pid 1 and pid 5, in click order.
    QCOMPARE(m_ui->opened, QStringList({m_service->baseUrl() + "products.asp?pid=1",
                                        m_service->baseUrl() + "products.asp?pid=5"}));
}

// The subject Begin runs is the one the arrow keys left current, not the
// one last clicked.
void BankWindowTest::arrowKeysChooseTheSubject()
{
    // Rescripted so that nothing is done and both subjects are listed; load is then called again.
    m_service->script("get_question_types_total.asp", "RESULT:Algebra - 4~~~Data - 3");
    m_service->script("get_question_types_done.asp", "EMPTY");
    m_service->script("get_question_type.asp", "RESULT:Data");
    m_window->load();
    auto *list = m_window->findChild<QListWidget *>("List2");
    QCOMPARE(list->count(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // Down moves the current row from 0 to 1, and the count follows it to Data's 3.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(m_window->findChild<QLineEdit *>("Text1")->text(), QStringLiteral("3"));

    m_service->clearRequests();
    click(m_window->findChild<QWidget *>("ShowStatBtn"));
    QCOMPARE(m_service->requests().value(0), QStringLiteral("get_question_type.asp?type_=Data"));
}

void BankWindowTest::endAndEscapeClose_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("End") << false;
    QTest::newRow("Escape") << true;
}

void BankWindowTest::endAndEscapeClose()
{
    QFETCH(bool, escape);
    QVERIFY(m_window->isVisible());
    if (escape)
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
    else
        click(m_window->findChild<QWidget *>("VelImgBoutton2"));
    QVERIFY(!m_window->isVisible());
    // End and Escape both close the dialog as rejected.
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
}

// The window is made of real widgets, so this needs the full GUI application rather than
// QTEST_GUILESS_MAIN.
QTEST_MAIN(BankWindowTest)
#include "tst_bank_window.moc"
