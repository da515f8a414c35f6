// A diagnostic test taken through the real service, then its statistics
// report opened from the hub's statistics center as a student does it: the
// scores checked against a computation by hand from the installed tables,
// the question lists of both sections, the per-type table, the chart, and a
// double click that replays the test from the picked question; then the
// progress window, whose one point must carry the same scores.
#include "RecordingView.h"
#include "app/Composition.h"
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"
#include "exam/core/QuestionRecord.h"
#include "exam/core/TestRun.h"
#include "render/PictureSizes.h"
#include "review/ui/ReviewLaunchers.h"
#include "review/ui/Show_Progress.h"
#include "review/core/ScoreTables.h"
#include "review/ui/Show_Review.h"
#include "review/ui/StatisticsCenter.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/WindowOpeners.h"
#include "support/ScriptedUi.h"
#include "support/DemoStudent.h"
#include "support/ServiceProcess.h"

#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

QString labelText(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// The chart's two bars: wrong, then correct.
QPair<qreal, qreal> bars(const QWidget &window)
{
    const auto *chart = window.findChild<QChartView *>(QStringLiteral("MSChart1"));
    const auto *series = qobject_cast<QStackedBarSeries *>(chart->chart()->series().constFirst());
    return {series->barSets().at(0)->at(0), series->barSets().at(1)->at(1)};
}

} // namespace

class StatisticsReportTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reportOfATakenDiagnosticTest();

private:
    // Takes the diagnostic test: every quantitative question right, the
    // verbal ones right but for the last two asked.
    void takeDiagnosticTest(const QString &userId);

    QTemporaryDir m_settings;
    ServiceProcess m_service;
};

void StatisticsReportTest::initTestCase()
{
    // The statistics center lists finished tests through the test center, as
    // the program wires them.
    composition::plugIntoHub();
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName("Brightvale");
    QCoreApplication::setApplicationName("ORAX");
    programFolder::setPath(ORAX_PROGRAM_DIR);
    const QString trouble = startSignedInAsDemo(m_service);
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
}

void StatisticsReportTest::takeDiagnosticTest(const QString &userId)
{
    ServiceRequest request;
    const QString listed =
        request.OpenURL(service::requestAddress("list_tests_for_user.asp", {{"Uname", userId}, {"type_", "3"}}));
    QVERIFY2(listed.startsWith("TESTS:"), qPrintable(listed));
    const QString testName = listed.mid(6).section(';', 0, 0);

    TestRunState &run = testRunState();
    run = TestRunState{};
    run.DiagnosticFlag = QStringLiteral("1");
    const QString structure = request.OpenURL(service::requestAddress("list_test_structure.asp", {{"test", testName}}));
    QVERIFY2(structure.startsWith("CONTENT:"), qPrintable(structure));
    run.RunTestId = structure.mid(8).section('@', 0, 0);
    run.RunQuestionList = structure.section('@', 1, 1);

    // The keys, from the service's own database.
    QHash<QString, int> keys;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "keys");
        db.setDatabaseName(m_service.databasePath());
        QVERIFY(db.open());
        QSqlQuery rows(db);
        QVERIFY(rows.exec("SELECT question_id, correct_choice FROM questions"));
        while (rows.next())
            keys.insert(rows.value(0).toString(), rows.value(1).toInt());
    }
    QSqlDatabase::removeDatabase("keys");

    QuestionRecord current;
    render::MapPictureSizes pictures;
    RecordingView view(run);
    view.answer = [&request](const QString &address) { return request.OpenURL(address); };
    TestRun testRun(view, view.fetch(), run, current, TestDrawing{pictures, 195});
    testRun.Form_Load();
    testRun.Start_Up();
    int quantitative = 0;
    int verbal = 0;
    while (!view.events.contains("close") && quantitative + verbal < 60) {
        const int key = keys.value(current.QuestionId);
        QVERIFY2(key >= 1 && key <= 5, qPrintable(current.QuestionId));
        if (run.CurrentSection == protocol::Section::Quantitative) {
            ++quantitative;
            testRun.Select_Choice(key);
        } else {
            ++verbal;
            testRun.Select_Choice(verbal <= 18 ? key : key % 5 + 1);
        }
        testRun.Next_Click();
    }
    QCOMPARE(quantitative, 20);
    QCOMPARE(verbal, 20);
    QVERIFY(view.notStored.isEmpty());
    QVERIFY(view.problems.isEmpty());
}

void StatisticsReportTest::reportOfATakenDiagnosticTest()
{
    takeDiagnosticTest(QString::number(userIdentity().UserId));
    if (QTest::currentTestFailed())
        return;
    const QString takenTestId = testRunState().RunTestId;

    ScriptedUi ui;
    hub::RequestedCenter() = hub::Center::Statistics;
    hub::CurrentCenter() = hub::Center::Statistics;
    MainInfo hub;
    hub.show();
    StatisticsCenter &center = StatisticsCenter::of(hub);
    center.Info3_Click(2);
    auto *List4 = qobject_cast<QListWidget *>(center.control(QStringLiteral("List4")));
    QVERIFY(List4 && List4->isVisible());
    const QList<QListWidgetItem *> diagnostic = List4->findItems(QStringLiteral("Diagnostic Test ("), Qt::MatchStartsWith);
    QCOMPARE(diagnostic.size(), 1);
    List4->setCurrentItem(diagnostic.first());
    const QString finishedTest = diagnostic.first()->text();

    QList<TestRunState> replayed;
    const auto previousOpener = windows::supply(windows::Window::TestArea, [&replayed](QWidget *) { replayed << testRunState(); });
    bool reportShown = false;
    StatisticsCenter::setReportOpener([&](QWidget *over) {
        reportShown = true;
        Show_Review report(over);
        QCOMPARE(labelText(report, "Label1"), QStringLiteral("Test Number : Diagnostic Test"));

        // By hand, from the installed tables. The diagnostic asks 20 of each
        // section, so its scores are estimates: the raw score over the 20
        // positions, scaled by the weight of the exam's over theirs.
        // Quantitative: all 20 right is the whole 29.5 of them, so 70.3 of
        // 70.3: scaled 60 at 97 %. Verbal: positions 1..18 right give 24.12
        // of 27.6; x 73.8 / 27.6 = 64.4948 lies between the thresholds 65.2
        // and 64.0, so scaled 53 at 97 %. Overall: 60 + 53 = 113 is 770 at 97 %.
        QCOMPARE(labelText(report, "qresult"), QStringLiteral("60"));
        QCOMPARE(labelText(report, "Label4"), QStringLiteral("97"));
        QCOMPARE(labelText(report, "qverbal"), QStringLiteral("53"));
        QCOMPARE(labelText(report, "Label8"), QStringLiteral("97"));
        QCOMPARE(labelText(report, "qall"), QStringLiteral("770"));
        QCOMPARE(labelText(report, "Label10"), QStringLiteral("97"));
        QCOMPARE(labelText(report, "scoreNote"), review::estimatedScoresNote);

        auto *list = report.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QCOMPARE(list->topLevelItemCount(), 20);
        QCOMPARE(bars(report), qMakePair(qreal(0), qreal(20)));
        QCOMPARE(labelText(report, "stat_2"), QStringLiteral("TOTAL"));
        QCOMPARE(labelText(report, "stat_21"), QStringLiteral("20"));
        QCOMPARE(labelText(report, "stat_22"), QStringLiteral("100%"));
        // Every one of the diagnostic's 20 questions was answered.
        QCOMPARE(labelText(report, "stat_25"), QStringLiteral("0"));

        auto *combo = report.findChild<QComboBox *>(QStringLiteral("Combo1"));
        combo->setCurrentText(QStringLiteral("Verbal"));
        emit combo->textActivated(combo->currentText());
        QCOMPARE(list->topLevelItemCount(), 20);
        QCOMPARE(bars(report), qMakePair(qreal(2), qreal(18)));
        QCOMPARE(list->columnWidth(3), 0);
        QCOMPARE(labelText(report, "stat_3"), QStringLiteral("TOTAL"));
        QCOMPARE(labelText(report, "stat_33"), QStringLiteral("2"));
        QCOMPARE(labelText(report, "stat_35"), QStringLiteral("0"));
        // The last two verbal answers are the wrong ones, red and bold.
        const QTreeWidgetItem *wrong = list->topLevelItem(19);
        QVERIFY(wrong->font(5).bold());
        QCOMPARE(wrong->foreground(5).color(), QColor(255, 0, 0));
        QVERIFY(!list->topLevelItem(17)->font(5).bold());

        // A double click replays the test from that question.
        list->setCurrentItem(list->topLevelItem(18));
        report.ListView1_DblClick();
        QCOMPARE(replayed.size(), 1);
        QCOMPARE(replayed.first().RunJumpQuestionId, list->topLevelItem(18)->text(0));
        QCOMPARE(replayed.first().RunJumpQuestionNumber, QStringLiteral("19"));
        QCOMPARE(replayed.first().RunQuestionList.split(',').size(), 40);
        QCOMPARE(replayed.first().RunReviewAnswers.size(), 41);

        // Escape closes the report.
        report.show();
        QTest::keyClick(&report, Qt::Key_Escape);
        QVERIFY(!report.isVisible());
    });
    center.ShowStatBtn_Click();
    StatisticsCenter::setReportOpener({});
    windows::supply(windows::Window::TestArea, previousOpener);

    QVERIFY(reportShown);
    QCOMPARE(testRunState().RunTestId, takenTestId);
    QVERIFY(ui.texts().isEmpty());
    QVERIFY(hub.isEnabled());

    // The review frame's Begin replays the same test from its first question.
    // The menu lists the tests again, so List4's items are new ones.
    center.Info3_Click(1);
    auto *List3 = qobject_cast<QListWidget *>(center.control(QStringLiteral("List3")));
    QVERIFY(List3 && List3->isVisible() && !List4->isVisible());
    List3->setCurrentItem(List3->findItems(finishedTest, Qt::MatchExactly).value(0));
    replayed.clear();
    windows::supply(windows::Window::TestArea, [&replayed](QWidget *) { replayed << testRunState(); });
    center.Show_Recview_Win_Click();
    windows::supply(windows::Window::TestArea, previousOpener);
    QCOMPARE(replayed.size(), 1);
    QVERIFY(replayed.first().RunReviewFlag);
    QCOMPARE(replayed.first().RunTestId, takenTestId);
    QCOMPARE(replayed.first().RunJumpQuestionId, QString());
    QCOMPARE(replayed.first().RunQuestionList.split(',').size(), 40);
    QVERIFY(ui.texts().isEmpty());

    // The progress: the statistics frame's button, and in its window the
    // only finished test at position 1 with the report's three scores.
    QWidget *ShowProgressBtn = center.control(QStringLiteral("ShowProgressBtn"));
    QVERIFY(ShowProgressBtn);
    QCOMPARE(ShowProgressBtn->accessibleName(), QStringLiteral("Progress"));
    Show_Progress progress(&hub);
    QVERIFY(ui.texts().isEmpty());
    auto *chart = progress.findChild<QChartView *>(QStringLiteral("ScoreChart"));
    QMap<QString, QList<QPointF>> lines;
    for (QAbstractSeries *series : chart->chart()->series())
        lines.insert(series->name(), qobject_cast<QLineSeries *>(series)->points());
    QCOMPARE(lines.value(QStringLiteral("Overall Score")), QList<QPointF>{QPointF(1, 770)});
    QCOMPARE(lines.value(QStringLiteral("Quantitative Score")), QList<QPointF>{QPointF(1, 60)});
    QCOMPARE(lines.value(QStringLiteral("Verbal Score")), QList<QPointF>{QPointF(1, 53)});
    // Only two verbal answers were wrong, so a verbal type is the one to practise.
    const QString practise = progress.findChild<QLabel *>(QStringLiteral("PractiseNext"))->text();
    QVERIFY2(QRegularExpression(QStringLiteral("^Practise next: (CR|RC|SC) ")).match(practise).hasMatch(),
             qPrintable(practise));
}

QTEST_MAIN(StatisticsReportTest)
#include "tst_statistics_report.moc"
