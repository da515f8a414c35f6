// A whole full simulation taken through the real service by the test run's
// logic, as the test window drives it: the service's own list, every answer
// confirmed and sent (the essays in pieces, with characters that need
// escaping), and every stored row read back from the service's database.
#include "RecordingView.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"
#include "exam/core/TestRun.h"
#include "render/PictureSizes.h"
#include "support/DemoStudent.h"
#include "support/ServiceProcess.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// An essay of the given length with characters the request must carry
// exactly: the escaped "?", "&" and "'", non-ASCII letters, a character
// outside the BMP, and line breaks.
QString essayOfLength(int characters, const QString &seed)
{
    const QString pattern = seed + QStringLiteral(" Why? Q&A isn't naïve — Zoë’s 😀 \n");
    QString essay;
    while (essay.size() < characters)
        essay += pattern;
    essay.truncate(characters);
    if (essay.at(essay.size() - 1).isHighSurrogate())
        essay.chop(1);
    return essay;
}

} // namespace

class TakingASimulation final : public QObject
{
    Q_OBJECT
private slots:
    void wholeSimulationIsStored();

private:
    ServiceProcess m_service;
};

void TakingASimulation::wholeSimulationIsStored()
{
    const QString trouble = startSignedInAsDemo(m_service);
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    ServiceRequest request;
    const QString userId = QString::number(userIdentity().UserId);

    // The full simulations the demo account still has to take.
    const QString listed = request.OpenURL(service::requestAddress(
        "list_tests_for_user.asp", {{"Uname", userId}, {"type_", "0"}}));
    QVERIFY2(listed.startsWith("TESTS:"), qPrintable(listed));
    const QString testName = listed.mid(6).section(';', 0, 0);
    QCOMPARE(listed.mid(6).section(';', 1, 1), QStringLiteral("0"));

    TestRunState run;
    const QString structure = request.OpenURL(service::requestAddress("list_test_structure.asp", {{"test", testName}}));
    QVERIFY2(structure.startsWith("CONTENT:"), qPrintable(structure));
    run.RunTestId = structure.mid(8).section('@', 0, 0);
    run.RunQuestionList = structure.section('@', 1, 1);
    const QStringList entries = run.RunQuestionList.split(',');
    QCOMPARE(entries.filter(QRegularExpression("^a:")).size(), 2);
    QCOMPARE(entries.filter(QRegularExpression("^q:")).size(), 37);
    QCOMPARE(entries.filter(QRegularExpression("^v:")).size(), 41);

    QuestionRecord current;
    render::MapPictureSizes pictures;
    RecordingView view(run);
    view.answer = [&request](const QString &address) { return request.OpenURL(address); };
    TestRun testRun(view, view.fetch(), run, current, TestDrawing{pictures, 195});
    testRun.Form_Load();
    testRun.Start_Up();

    // Every question answered with a choice that cycles through 1 to 4; the
    // two essays are long enough to go in several pieces.
    const QStringList essays{essayOfLength(2500, "First essay."), essayOfLength(1000, "Second essay.")};
    QHash<QString, QString> chosen;
    int answered = 0;
    while (!view.events.contains("close") && answered < 200) {
        if (run.CurrentSection == protocol::Section::Essay) {
            view.essay = essays.value(answered);
            chosen.insert(current.QuestionId, view.essay);
        } else {
            const int choice = answered % 4 + 1;
            testRun.Select_Choice(choice);
            chosen.insert(current.QuestionId, QString::number(choice));
        }
        testRun.Next_Click();
        ++answered;
    }
    QCOMPARE(answered, 80);
    QVERIFY(view.notStored.isEmpty());
    QVERIFY(view.problems.isEmpty());

    // What the service stored, read from its database file.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stored");
    db.setDatabaseName(m_service.databasePath());
    QVERIFY(db.open());
    QSqlQuery rows(db);
    QVERIFY(rows.exec(QStringLiteral("SELECT a.question_id, a.answer_chosen, a.verdict, a.correct_answer, "
                                     "q.correct_choice FROM answers a LEFT JOIN questions q ON q.question_id = a.question_id "
                                     "WHERE a.user_id = %1 AND a.test_id = '%2'").arg(userId, run.RunTestId)));
    int stored = 0;
    while (rows.next()) {
        ++stored;
        const QString question = rows.value(0).toString();
        QVERIFY2(chosen.contains(question), qPrintable(question));
        QCOMPARE(rows.value(1).toString(), chosen.value(question));
        // The verdict is the service's own, from its stored key.
        if (!entries.contains("a:" + question)) {
            const QString key = rows.value(4).toString();
            QCOMPARE(rows.value(2).toString(), chosen.value(question) == key ? QStringLiteral("C") : QStringLiteral("N"));
        }
    }
    QCOMPARE(stored, 80);
    db.close();

    // Taking it marked it taken, and it is listed among the finished tests.
    const QString after = request.OpenURL(service::requestAddress(
        "list_tests_for_user.asp", {{"Uname", userId}, {"type_", "0"}}));
    QVERIFY2(after.contains(testName + ";1"), qPrintable(after));
    const QString done = request.OpenURL(service::requestAddress("get_done_test.asp", {{"userid", userId}, {"type_", "0"}}));
    QVERIFY2(done.startsWith("RESULT:"), qPrintable(done));
}

QTEST_GUILESS_MAIN(TakingASimulation)
#include "tst_taking_a_simulation.moc"
