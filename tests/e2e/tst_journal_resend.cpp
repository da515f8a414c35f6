// The answer journal against the real service: answers confirmed while the
// service is stopped are kept, a piece whose acknowledgement never reached
// the journal goes again, and after the service and the program start again
// everything is stored exactly once and the run resumes where it stopped.
#include "RecordingView.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerJournal.h"
#include "exam/core/AnswerSubmission.h"
#include "exam/core/RunResume.h"
#include "exam/core/TestRun.h"
#include "render/PictureSizes.h"
#include "support/DemoStudent.h"
#include "support/ServiceProcess.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class JournalResend final : public QObject
{
    Q_OBJECT
private slots:
    void answersSurviveAStoppedServiceAndAResume();

private:
    ServiceProcess m_service;
};

void JournalResend::answersSurviveAStoppedServiceAndAResume()
{
    const QString trouble = startSignedInAsDemo(m_service);
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    ServiceRequest request;
    const qint16 userId = userIdentity().UserId;

    const QString listed = request.OpenURL(service::requestAddress(
        "list_tests_for_user.asp", {{"Uname", QString::number(userId)}, {"type_", "0"}}));
    const QString testName = listed.mid(6).section(';', 0, 0);
    const QString structure = request.OpenURL(service::requestAddress("list_test_structure.asp", {{"test", testName}}));
    QVERIFY2(structure.startsWith("CONTENT:"), qPrintable(structure));
    TestRunState run;
    run.RunTestId = structure.mid(8).section('@', 0, 0);
    run.RunQuestionList = structure.section('@', 1, 1);
    const QStringList entries = run.RunQuestionList.split(',');
    QVERIFY(entries.at(0).startsWith("a:") && entries.at(1).startsWith("a:") && entries.at(2).startsWith("q:"));

    QTemporaryDir journalDir;
    const QString journalFile = journalDir.filePath("answer-journal.sqlite");
    const QString firstEssay = QString("Why? Q&A isn't naïve. ").repeated(60);  // two pieces
    const QString secondEssay = QString("Zoë’s 😀 second essay. ").repeated(70); // two pieces
    qint64 runId = 0;
    {
        AnswerJournal journal(journalFile);
        QVERIFY2(journal.usable(), qPrintable(journal.problem()));
        QuestionRecord current;
        render::MapPictureSizes pictures;
        RecordingView view(run);
        view.answer = [&request](const QString &address) { return request.OpenURL(address); };
        view.keepTrying = false;
        TestRun testRun(view, view.fetch(), run, current, TestDrawing{pictures, 195});
        testRun.attachJournal(journal, {testName, 0, std::nullopt});
        testRun.Form_Load();
        testRun.Start_Up();
        runId = testRun.journalRunId();
        QVERIFY(runId != 0);

        view.essay = firstEssay;
        testRun.Next_Click();
        QVERIFY(view.notStored.isEmpty());
        QVERIFY(journal.unsent(userId).isEmpty());
        // The program stops between the last piece's QUESOK and its mark:
        // that piece is still unsent in the journal.
        const QStringList pieces = answerPieces(firstEssay);
        AnswerSubmission again;
        again.userId = userId;
        again.questionId = entries.at(0).mid(2);
        again.testId = run.RunTestId;
        const QString lastPiece = setQuestionPath(again, SubmissionForm::Test, pieces.last(), true);

        // The service stops; the second essay is confirmed all the same, and
        // the student stops retrying: the run leaves with it kept.
        m_service.kill();
        view.essay = secondEssay;
        testRun.Next_Click();
        QVERIFY(!view.notStored.isEmpty());
        QVERIFY(view.events.contains("close"));
        QCOMPARE(journal.unsent(userId).size(), 2);
        // The unacknowledged repeat goes into the journal by hand, as the lost mark would have left it.
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw journal");
        raw.setDatabaseName(journalFile);
        QVERIFY(raw.open());
        QSqlQuery insert(raw);
        QVERIFY(insert.prepare("INSERT INTO pieces (run_id, user_id, path) VALUES (?, ?, ?)"));
        insert.addBindValue(runId);
        insert.addBindValue(userId);
        insert.addBindValue(lastPiece);
        QVERIFY(insert.exec());
        raw.close();
    }
    QSqlDatabase::removeDatabase("raw journal");

    // The service comes back; the program starts again on the same journal.
    QVERIFY2(m_service.start(), qPrintable(m_service.error()));
    service::setBaseUrl(m_service.baseUrl());
    AnswerJournal journal(journalFile);
    QVERIFY2(journal.usable(), qPrintable(journal.problem()));
    QCOMPARE(journal.unsent(userId).size(), 3);
    QCOMPARE(resendPending(journal, userId, [&request](const QString &path) { return request.OpenURL(path); }), 3);
    QVERIFY(journal.unsent(userId).isEmpty());

    // The run resumes at the first quantitative question with a fresh section clock.
    const QList<JournalRun> open = journal.openRuns(userId, JournalRunKind::Test);
    QCOMPARE(open.size(), 1);
    const std::optional<QList<StoredAnswer>> stored = readStoredAnswers(
        request.OpenURL(storedAnswersPath(run.RunTestId, QString::number(userId))));
    QVERIFY(stored);
    QCOMPARE(stored->size(), 2);
    const ResumePoint point = resumePoint(open.first(), *stored);
    QCOMPARE(point.position, 3);
    QCOMPARE(point.secondsLeft, sectionAllowance);

    TestRunState resumed;
    resumed.RunTestId = open.first().testId;
    resumed.RunQuestionList = open.first().questionList;
    QuestionRecord current;
    render::MapPictureSizes pictures;
    RecordingView view(resumed);
    view.answer = [&request](const QString &address) { return request.OpenURL(address); };
    TestRun testRun(view, view.fetch(), resumed, current, TestDrawing{pictures, 195});
    testRun.attachJournal(journal, {open.first().testName, open.first().id, point});
    testRun.Form_Load();
    testRun.Start_Up();
    QCOMPARE(current.QuestionId, entries.at(2).mid(2));
    QCOMPARE(testRun.window().SectionOrdinal, 1);
    QVERIFY(view.eventsStartingWith("alert:You have finished").isEmpty());
    testRun.Select_Choice(2);
    testRun.Next_Click();
    QVERIFY(journal.unsent(userId).isEmpty());

    // Each answer once, the essays whole, the repeated piece not appended again.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stored");
    db.setDatabaseName(m_service.databasePath());
    QVERIFY(db.open());
    QSqlQuery rows(db);
    QVERIFY(rows.prepare("SELECT question_id, answer_chosen FROM answers WHERE user_id = ? AND test_id = ?"
                         " ORDER BY id"));
    rows.addBindValue(userId);
    rows.addBindValue(run.RunTestId.toInt());
    QVERIFY(rows.exec());
    QStringList storedRows;
    while (rows.next())
        storedRows << rows.value(0).toString() + '=' + rows.value(1).toString();
    QCOMPARE(storedRows, (QStringList{entries.at(0).mid(2) + '=' + firstEssay, entries.at(1).mid(2) + '=' + secondEssay,
                                      entries.at(2).mid(2) + "=2"}));
    db.close();
}

QTEST_GUILESS_MAIN(JournalResend)
#include "tst_journal_resend.moc"
