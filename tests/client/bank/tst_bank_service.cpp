// A question-bank set run end to end against the real service: the window's
// logic lists the subjects and draws the dial, Begin runs the set through
// the test run's logic as the test window drives it, and afterwards the dial
// shows fewer questions left and the subject fewer questions.
#include "BankRecorder.h"
#include "RecordingView.h"
#include "bank/core/QuestionBankRun.h"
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

class BankServiceTest final : public QObject
{
    Q_OBJECT
private slots:
    void setRunMovesTheDial();

private:
    ServiceProcess m_service;
};

namespace {

// The count listed for a subject ("Word Problems - (4)"), or -1 when it is not listed.
int listedCount(const QStringList &items, const QString &subject)
{
    for (const QString &item : items) {
        if (item.startsWith(subject + " - ("))
            return item.section(" - (", 1, 1).chopped(1).toInt();
    }
    return -1;
}

} // namespace

void BankServiceTest::setRunMovesTheDial()
{
    const QString trouble = startSignedInAsDemo(m_service);
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    ServiceRequest request;

    TestRunState run;
    BankRecorder bankView;
    bankView.answer = [&request](const QString &path) { return request.OpenURL(path); };
    QuestionBankRun bank(bankView, bankView.fetch(), run, userIdentity());
    bank.Form_Load();
    QVERIFY2(bankView.messages.isEmpty(), qPrintable(bankView.messages.join('|')));
    QCOMPARE(bankView.dialLabel, QStringLiteral("711 questions left out of 711"));
    const QLineF needleBefore = bankView.needle;
    const int wordProblemsBefore = listedCount(bankView.subjects, "Word Problems");
    QVERIFY2(wordProblemsBefore >= 3, qPrintable(bankView.subjects.join('|')));
    QVERIFY2(listedCount(bankView.subjects, "FREE Sample") > 0, qPrintable(bankView.subjects.join('|')));

    // Three easy word problems of 60 seconds each.
    bank.Option_Click(1);
    const int easyBefore = listedCount(bankView.subjects, "Word Problems");
    QVERIFY2(easyBefore >= 3, qPrintable(bankView.subjects.join('|')));
    bank.List2_Click("Word Problems - (" + QString::number(easyBefore) + ")");
    bank.Text1_Change("3");
    bank.Text2_Change("60");

    // The test window: every question answered with choice 1 until it closes.
    QStringList asked;
    bankView.testWindow = [&] {
        QCOMPARE(run.RunQuestionList, QStringLiteral("q:na:Word Problems:1,q:na:Word Problems:1,q:na:Word Problems:1"));
        QCOMPARE(run.DatabankTimeLimit, qint16(180));
        QuestionRecord current;
        render::MapPictureSizes pictures;
        RecordingView testView(run);
        testView.answer = [&request](const QString &address) { return request.OpenURL(address); };
        TestRun testRun(testView, testView.fetch(), run, current, TestDrawing{pictures, 195});
        testRun.Form_Load();
        testRun.Start_Up();
        int answered = 0;
        while (!testView.events.contains("close") && answered < 10) {
            asked << current.QuestionId;
            testRun.Select_Choice(1);
            testRun.Next_Click();
            ++answered;
        }
        QVERIFY(testView.problems.isEmpty());
        QVERIFY(testView.notStored.isEmpty());
    };
    bank.ShowStatBtn_Click();
    QCOMPARE(bankView.events, QStringList({"test window"}));
    QCOMPARE(asked.size(), 3);
    QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), 3);

    // The dial moved by the three questions, and the subject lists three fewer.
    QVERIFY2(bankView.messages.isEmpty(), qPrintable(bankView.messages.join('|')));
    QCOMPARE(bank.questionsLeft(), qint16(708));
    QCOMPARE(bankView.dialLabel, QStringLiteral("708 questions left out of 711"));
    QVERIFY(bankView.needle.p2() != needleBefore.p2());
    QCOMPARE(listedCount(bankView.subjects, "Word Problems"), wordProblemsBefore - 3);
    QCOMPARE(bankView.checkedLevel, 4);

    // Stored as the bank's answers, one per question asked.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stored");
    db.setDatabaseName(m_service.databasePath());
    QVERIFY(db.open());
    QSqlQuery rows(db);
    QVERIFY(rows.exec(QStringLiteral("SELECT question_id FROM answers WHERE user_id = %1 AND test_id = '0' "
                                     "AND databank = '1'").arg(userIdentity().UserId)));
    QStringList stored;
    while (rows.next())
        stored << rows.value(0).toString();
    stored.sort();
    asked.sort();
    QCOMPARE(stored, asked);
    db.close();
}

QTEST_GUILESS_MAIN(BankServiceTest)
#include "tst_bank_service.moc"
