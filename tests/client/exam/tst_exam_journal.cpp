// The answer journal: answers written before they are sent and marked when
// stored, resending in order per run, a reopened file after a crash, a file
// that cannot be used (nothing lost, nothing overwritten), and where an
// interrupted run resumes and with how much time.
#include "exam/core/AnswerJournal.h"
#include "exam/core/AnswerSubmission.h"
#include "exam/core/RunResume.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Each scripted channel treats this reply as stored.
const QString quesOk = QStringLiteral("QUESOK");

// The default list has two essays, three quantitative entries and one verbal entry. The checkpoint
// pairs the next position with the seconds left.
JournalRun testRun(const QString &list = QStringLiteral("a:1,a:2,q:3,q:4,q:5,v:6"))
{
    JournalRun run;
    run.userId = 42;
    run.testName = QStringLiteral("Full One");
    run.testId = QStringLiteral("5");
    run.questionList = list;
    run.checkpoint = {1, 1799};
    return run;
}

// A channel whose replies a function gives; it records what was sent.
class ScriptedChannel final : public SubmissionChannel
{
public:
    // Tests replace this function to script replies. Reports of unstored answers are ignored, and
    // keepTrying returns keepGoing.
    std::function<QString(const QString &path)> reply = [](const QString &) { return quesOk; };
    bool keepGoing = true;
    QStringList sent;

    QString sendRequest(const QString &path) override
    {
        sent << path;
        return reply(path);
    }
    void reportNotStored(bool) override {}
    bool keepTrying() override { return keepGoing; }
};

// Sets only user 42, the question, test 5 and the text. The rest of the submission keeps its
// defaults.
AnswerSubmission essay(const QString &question, const QString &text)
{
    AnswerSubmission submission;
    submission.userId = 42;
    submission.questionId = question;
    submission.testId = QStringLiteral("5");
    submission.answer = text;
    return submission;
}

QStringList pathsOf(const QList<JournalPiece> &pieces)
{
    QStringList paths;
    for (const JournalPiece &piece : pieces)
        paths << piece.path;
    return paths;
}

} // namespace

class TestJournal final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void answersAreWrittenBeforeSendingAndMarkedWhenStored();
    void givenUpAnswersGoFirstNextTime();
    void resendKeepsEachRunsOrder();
    void reopenedFileHasEverything();
    void unusableFileLosesNothing_data();
    void unusableFileLosesNothing();
    void resumePoints_data();
    void resumePoints();
    void storedAnswers();

private:
    // init replaces this before each test, so every test starts in a fresh directory with no
    // journal file. The journal path sits two folders deep, and those folders do not exist
    // beforehand.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return m_dir->filePath(QStringLiteral("user/data/answer-journal.sqlite")); }
};

void TestJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestJournal::answersAreWrittenBeforeSendingAndMarkedWhenStored()
{
    AnswerJournal journal(path());
    QVERIFY2(journal.usable(), qPrintable(journal.problem()));
    // The new journal file may be read neither by its group nor by others.
    QCOMPARE(QFile::permissions(path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // startRun gives 0 when it fails, as the unusable-file test shows; any other id is a run.
    const qint64 run = journal.startRun(testRun());
    QVERIFY2(run != 0, qPrintable(journal.problem()));

    // When the first request leaves, every piece of the essay is already in
    // the journal, and so is where the run stands after it.
    ScriptedChannel channel;
    int unsentAtFirstSend = -1;
    // This runs at the first send and records how many pieces were unsent at that moment. Three
    // means all pieces of the 2500-character essay were written before anything left.
    channel.reply = [&](const QString &) {
        if (unsentAtFirstSend < 0)
            unsentAtFirstSend = static_cast<int>(journal.unsent(42, run).size());
        return quesOk;
    };
    // The link names the journal, the run and the checkpoint {2, 1500} to store with this answer.
    // openRuns reads that checkpoint back below.
    const JournalLink link{journal, run, {2, 1500}};
    QCOMPARE(submitAnswer(essay("1", QString(2500, QLatin1Char('x'))), SubmissionForm::EssayPractice, channel, &link),
             SubmissionOutcome::Stored);
    QCOMPARE(unsentAtFirstSend, 3);
    QCOMPARE(channel.sent.size(), 3);
    QVERIFY(channel.sent.at(1).contains(QLatin1String("&update=1&")));
    // unsent with only a user id covers all of that user's runs.
    QVERIFY(journal.unsent(42).isEmpty());
    const QList<JournalRun> open = journal.openRuns(42, JournalRunKind::Test);
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.first().checkpoint.nextPosition, 2);
    QCOMPARE(open.first().checkpoint.secondsLeft, 1500);

    // An ended run is offered no more; another user's runs are not this one's.
    QVERIFY(journal.openRuns(7, JournalRunKind::Test).isEmpty());
    QVERIFY(journal.endRun(run));
    QVERIFY(journal.openRuns(42, JournalRunKind::Test).isEmpty());
}

void TestJournal::givenUpAnswersGoFirstNextTime()
{
    AnswerJournal journal(path());
    const qint64 run = journal.startRun(testRun());
    ScriptedChannel away;
    // An empty reply counts as no reply. With keepGoing false, the first failure ends in GivenUp,
    // and the answer stays in the journal.
    away.reply = [](const QString &) { return QString(); };
    away.keepGoing = false;
    const JournalLink first{journal, run, {2, 1700}};
    QCOMPARE(submitAnswer(essay("1", QStringLiteral("first")), SubmissionForm::EssayPractice, away, &first),
             SubmissionOutcome::GivenUp);
    QCOMPARE(journal.unsent(42, run).size(), 1);
    // The same essay sent again (the practice's Next after stopping) is not kept twice.
    QCOMPARE(submitAnswer(essay("1", QStringLiteral("first")), SubmissionForm::EssayPractice, away, &first),
             SubmissionOutcome::GivenUp);
    QCOMPARE(journal.unsent(42, run).size(), 1);

    // The next answer of the run sends the kept one first, each once.
    ScriptedChannel back;
    // Sending question 2 first resends the kept answer to question 1, and then question 2, each
    // exactly once.
    const JournalLink second{journal, run, {3, 1800}};
    QCOMPARE(submitAnswer(essay("2", QStringLiteral("second")), SubmissionForm::EssayPractice, back, &second),
             SubmissionOutcome::Stored);
    QCOMPARE(back.sent.size(), 2);
    QVERIFY(back.sent.at(0).contains(QLatin1String("question=1&")));
    QVERIFY(back.sent.at(1).contains(QLatin1String("question=2&")));
    QVERIFY(journal.unsent(42).isEmpty());
}

void TestJournal::resendKeepsEachRunsOrder()
{
    AnswerJournal journal(path());
    const qint64 runA = journal.startRun(testRun());
    const qint64 runB = journal.startRun(testRun());
    // confirm records pieces for a run, user and checkpoint. Pieces of one run keep the order in
    // which they were confirmed, even when the runs interleave.
    QVERIFY(journal.confirm(runA, 42, {"a1", "a2"}, {2, 100}));
    QVERIFY(journal.confirm(runB, 42, {"b1"}, {2, 100}));
    QVERIFY(journal.confirm(runA, 42, {"a3"}, {3, 90}));
    // A piece of user 7 in runB must survive every resend for user 42 below.
    QVERIFY(journal.confirm(runB, 7, {"other user"}, {2, 100}));
    QCOMPARE(pathsOf(journal.unsent(42, runB)), QStringList{"b1"});

    // a1 is refused: a2 and a3 must wait behind it, b1 goes.
    QStringList sent;
    // resendPending gives the number of pieces acknowledged. A refused piece holds back the later
    // pieces of its own run only.
    int acknowledged = resendPending(journal, 42, [&sent](const QString &path) {
        sent << path;
        return path == QLatin1String("a1") ? QStringLiteral("ERROR") : quesOk;
    });
    QCOMPARE(sent, (QStringList{"a1", "b1"}));
    QCOMPARE(acknowledged, 1);
    QCOMPARE(pathsOf(journal.unsent(42)), (QStringList{"a1", "a2", "a3"}));

    // The service away: nothing further is tried after the first silence.
    sent.clear();
    // An empty reply ends the whole pass, including runs that have not been tried yet.
    acknowledged = resendPending(journal, 42, [&sent](const QString &path) {
        sent << path;
        return QString();
    });
    QCOMPARE(sent, QStringList{"a1"});
    QCOMPARE(acknowledged, 0);

    // The service back: the rest in order, and never again once stored.
    sent.clear();
    acknowledged = resendPending(journal, 42, [&sent](const QString &path) {
        sent << path;
        return quesOk;
    });
    QCOMPARE(sent, (QStringList{"a1", "a2", "a3"}));
    QCOMPARE(acknowledged, 3);
    sent.clear();
    // Stored pieces are never sent again, so a second pass sends nothing and returns 0.
    QCOMPARE(resendPending(journal, 42, [&sent](const QString &path) {
                 sent << path;
                 return quesOk;
             }),
             0);
    QVERIFY(sent.isEmpty());
    QCOMPARE(pathsOf(journal.unsent(7)), QStringList{"other user"});
}

void TestJournal::reopenedFileHasEverything()
{
    qint64 run = 0;
    {
        AnswerJournal journal(path());
        run = journal.startRun(testRun());
        QVERIFY(journal.confirm(run, 42, {"piece 1", "piece 2"}, {2, 1600}));
        // The draft mixes accented, punctuation and non-BMP characters, so the read-back checks
        // that the text round-trips exactly.
        QVERIFY(journal.saveDraft(run, 2, QStringLiteral("Half an essay, naïve — 😀"), 1234));
        const QList<JournalPiece> unsent = journal.unsent(42, run);
        // Marking the first piece as sent leaves only "piece 2" to find after the reopen.
        QVERIFY(journal.markSent(unsent.first().id));
        // The object goes away without any closing step of its own, as in a crash.
    }
    AnswerJournal reopened(path());
    QVERIFY2(reopened.usable(), qPrintable(reopened.problem()));
    QCOMPARE(pathsOf(reopened.unsent(42)), QStringList{"piece 2"});
    const QList<JournalRun> open = reopened.openRuns(42, JournalRunKind::Test);
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.first().id, run);
    QCOMPARE(open.first().testName, QStringLiteral("Full One"));
    QCOMPARE(open.first().questionList, testRun().questionList);
    QCOMPARE(open.first().draftPosition, 2);
    QCOMPARE(open.first().draft, QStringLiteral("Half an essay, naïve — 😀"));
    QCOMPARE(open.first().draftSecondsLeft, 1234);
    QVERIFY(open.first().updated.isValid());
    // Confirming the drafted essay clears the draft with the same write.
    QVERIFY(reopened.confirm(run, 42, {"essay 2"}, {3, 1700}));
    QCOMPARE(reopened.openRuns(42, JournalRunKind::Test).first().draft, QString());
}

void TestJournal::unusableFileLosesNothing_data()
{
    QTest::addColumn<QString>("kind");
    // Each row makes a journal file or folder that cannot be used in a different way. The journal
    // must refuse it without changing it.
    QTest::newRow("not a journal") << "garbage";
    QTest::newRow("written by a newer version") << "newer";
    QTest::newRow("locked by another program") << "locked";
    QTest::newRow("folder cannot be made") << "blocked folder";
}

void TestJournal::unusableFileLosesNothing()
{
    QFETCH(QString, kind);
    QString file = path();
    // The folder is made first, so each case controls only what sits at the file's path.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    std::optional<QSqlDatabase> holder;
    if (kind == QLatin1String("garbage")) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("these are someone's notes, not a database\n").repeated(200));
    } else if (kind == QLatin1String("blocked folder")) {
        // A plain file named "a file" occupies the name the journal's folder would need.
        QFile out(m_dir->filePath(QStringLiteral("a file")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        file = m_dir->filePath(QStringLiteral("a file/answer-journal.sqlite"));
    } else {
        // A second connection under its own name writes to the file. "newer" sets user_version 99,
        // and the other cases create an unrelated table.
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other program"));
        holder->setDatabaseName(file);
        QVERIFY(holder->open());
        QSqlQuery query(*holder);
        QVERIFY(query.exec(kind == QLatin1String("newer") ? QStringLiteral("PRAGMA user_version=99")
                                                          : QStringLiteral("CREATE TABLE notes (x)")));
        if (kind == QLatin1String("locked"))
            QVERIFY(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        else
            holder->close();
    }
    const QFileInfo before(file);
    QByteArray bytesBefore;
    // No bytes are read in the blocked-folder case, because the file path cannot exist there.
    if (QFile in(file); in.open(QIODevice::ReadOnly))
        bytesBefore = in.readAll();

    {
        AnswerJournal journal(file);
        QVERIFY(!journal.usable());
        // The problem text must name the file and say that answers are still sent.
        QVERIFY2(journal.problem().contains(file), qPrintable(journal.problem()));
        QVERIFY(journal.problem().contains(QLatin1String("still sent")));
        QCOMPARE(journal.startRun(testRun()), 0);

        // The answer still goes to the service, directly.
        ScriptedChannel channel;
        // Run 0 stands for no run, and the answer must still go straight to the service once.
        const JournalLink link{journal, 0, {2, 100}};
        QCOMPARE(submitAnswer(essay("1", QStringLiteral("kept")), SubmissionForm::EssayPractice, channel, &link),
                 SubmissionOutcome::Stored);
        QCOMPARE(channel.sent.size(), 1);
        QVERIFY(channel.sent.first().contains(QLatin1String("answer_chosen=kept")));
    }
    // Whatever was there is left as it was.
    if (QFile in(file); in.open(QIODevice::ReadOnly))
        QCOMPARE(in.readAll(), bytesBefore);
    // The other connection is closed and its name removed, so the next row can add it again.
    if (holder) {
        holder->close();
        holder.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("other program"));
    }
}

void TestJournal::resumePoints_data()
{
    QTest::addColumn<int>("checkpointPosition");
    QTest::addColumn<int>("checkpointSeconds");
    QTest::addColumn<int>("draftPosition");
    QTest::addColumn<int>("draftSeconds");
    QTest::addColumn<QString>("stored"); // letter:id:seconds, joined by ","
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<int>("essayCounter");
    QTest::addColumn<int>("secondsLeft");
    QTest::addColumn<QString>("draft");

    // List a:1,a:2,q:3,q:4,q:5,v:6.
    QTest::newRow("killed inside the quantitative section")
        << 4 << 4000 << 0 << 0 << "a:1:1700,a:2:1600,q:3:300" << false << 4 << 2 << 3 << 4000 << "";
    // The service has 600 seconds spent, so 4500-600 = 3900 wins over the journal's 4499.
    QTest::newRow("a journal claiming more time than the service allows")
        << 4 << 4499 << 0 << 0 << "a:1:1700,a:2:1600,q:3:600" << false << 4 << 2 << 3 << 3900 << "";
    // The service holds q:3, which the checkpoint at 3 had not recorded, so the run resumes at 4
    // with 4500-200 = 4300.
    QTest::newRow("the service has an answer the journal had not recorded")
        << 3 << 1700 << 0 << 0 << "a:1:100,a:2:100,q:3:200" << false << 4 << 2 << 3 << 4300 << "";
    // The draft belongs to the essay at the resume position, so its text and its 1234 seconds are
    // used.
    QTest::newRow("an essay with its draft") << 2 << 1500 << 2 << 1234 << "a:1:300" << false << 2 << 2 << 2 << 1234
                                             << "draft text";
    QTest::newRow("an essay not yet saved has its full time")
        << 2 << 1500 << 0 << 0 << "a:1:300" << false << 2 << 2 << 2 << 1800 << "";
    // The draft is for position 2, but the run resumes at 3, so neither the draft nor its 60
    // seconds apply. The q section has no stored answers and starts at 4500.
    QTest::newRow("a draft of another entry is not put back")
        << 3 << 1200 << 2 << 60 << "a:1:1,a:2:1" << false << 3 << 1 << 3 << 4500 << "";
    // Position 6 is the verbal section. The q answer is from another section, so the full 4500
    // seconds apply.
    QTest::newRow("after a quit section the next one starts afresh")
        << 6 << 4500 << 0 << 0 << "q:3:10" << false << 6 << 1 << 3 << 4500 << "";
    // 4000+600 = 4600 exceeds 4500, so the section is left with 1 second, not 0 or less.
    QTest::newRow("a section whose time was used up gets a last second")
        << 5 << 0 << 0 << 0 << "q:3:4000,q:4:600" << false << 5 << 3 << 3 << 1 << "";
    // With the last entry stored the run is finished, at position 7, one past the list.
    QTest::newRow("every entry answered") << 6 << 100 << 0 << 0 << "v:6:5" << true << 7 << 1 << 1 << 0 << "";
}

void TestJournal::resumePoints()
{
    QFETCH(int, checkpointPosition);
    QFETCH(int, checkpointSeconds);
    QFETCH(int, draftPosition);
    QFETCH(int, draftSeconds);
    QFETCH(QString, stored);
    JournalRun run = testRun();
    run.checkpoint = {checkpointPosition, checkpointSeconds};
    run.draftPosition = draftPosition;
    run.draftSecondsLeft = draftSeconds;
    run.draft = QStringLiteral("draft text");
    QList<StoredAnswer> answers;
    for (const QString &answer : stored.split(QLatin1Char(','))) {
        const QStringList parts = answer.split(QLatin1Char(':'));
        // Each "letter:id:seconds" becomes a StoredAnswer of the first character, the id and the
        // seconds.
        answers.append({parts.at(0).at(0), parts.at(1), parts.at(2).toInt()});
    }

    const ResumePoint point = resumePoint(run, answers);
    QTEST(point.finished, "finished");
    QTEST(point.position, "position");
    // For a finished run only finished and position are compared.
    if (point.finished)
        return;
    QTEST(point.sectionOrdinal, "ordinal");
    QTEST(point.essayCounter, "essayCounter");
    QTEST(point.secondsLeft, "secondsLeft");
    QTEST(point.draft, "draft");
    // The section letter must be the first letter of the list entry at the resume position.
    QCOMPARE(point.sectionLetter, run.questionList.split(QLatin1Char(',')).at(point.position - 1).left(1));
}

void TestJournal::storedAnswers()
{
    // "EMPTY" reads as no stored answers. An empty reply and "EMPTY" followed by a line break are
    // unreadable and give no list.
    const std::optional<QList<StoredAnswer>> none = readStoredAnswers(QStringLiteral("EMPTY"));
    QVERIFY(none && none->isEmpty());
    QVERIFY(!readStoredAnswers(QString()));
    QVERIFY(!readStoredAnswers(QStringLiteral("EMPTY\n")));
    // Fields split on "~~~": the first letter of field 1 is the section, field 5 is the question
    // id and field 7 is the seconds. The record ends with "####".
    const QString record = QStringLiteral("quantitative~~~5~~~2024-05-03~~~3~~~305~~~~~~87~~~4~~~C~~~4~~~0~~~ps~~~Algebra~~~2");
    const std::optional<QList<StoredAnswer>> read = readStoredAnswers(QStringLiteral("RESULT:") + record
                                                                       + QStringLiteral("####"));
    QVERIFY(read);
    QCOMPARE(read->size(), 1);
    QCOMPARE(read->first().sectionLetter, QLatin1Char('q'));
    QCOMPARE(read->first().questionId, QStringLiteral("305"));
    QCOMPARE(read->first().seconds, 87);
    // Seconds that are not a whole number make the check impossible, not zero.
    QVERIFY(!readStoredAnswers(QStringLiteral("RESULT:") + QString(record).replace(QLatin1String("~~~87~~~"),
                                                                                  QLatin1String("~~~x~~~"))));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_exam_journal.moc"
