// Acknowledged answers outlive a crash. 200 clients send answers and essay
// pieces while the service is killed with SIGKILL 50 times and started
// again; each client sends a request again until "QUESOK" comes back, as
// the test window does. Afterwards every acknowledged answer is stored with
// the choice acknowledged, no answer has two rows, and every essay holds
// each of its pieces exactly once, in order, although pieces whose reply
// was lost to a kill were sent twice.

#include "support/ServiceFixture.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString program = QStringLiteral(ORAX_PROGRAM_DIR "/orax-service");

constexpr int kills = 50;
constexpr int students = 10;
constexpr int choiceClientsPerStudent = 16;
constexpr int questionsPerChoiceClient = 8;
// Every student owns the two essay practices, of two topics each.
struct EssayStream {
    int test;
    int question;
};
constexpr EssayStream essayStreams[] = {{3, 9001}, {3, 9002}, {4, 9003}, {4, 9004}};
constexpr int piecesPerEssay = 6;
// 10 x (16 + 4) = 200 clients.

struct Student {
    int id = 0;
    QByteArray cookie;
};

struct ChoiceAnswer {
    int student = 0;
    int question = 0;
    int choice = 0;
};

// The service as a process that can be killed and started again on the same port.
class CrashingService {
public:
    CrashingService(QString storage, QString content)
        : m_storage(std::move(storage))
        , m_content(std::move(content))
    {
    }
    ~CrashingService() { kill(); }

    bool start(int port)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, {"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--db", m_storage,
                                  "--content", m_content, "--threads", "64"});
        if (!m_process.waitForStarted())
            return false;
        static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
        QByteArray output;
        QRegularExpressionMatch match;
        while (!(match = listening.match(QString::fromUtf8(output))).hasMatch() && m_process.waitForReadyRead(30000))
            output += m_process.readAll();
        if (!match.hasMatch()) {
            m_error = QString::fromUtf8(output);
            return false;
        }
        m_port = match.captured(1).toInt();
        return true;
    }

    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill(); // SIGKILL: no shutdown, no flush
        m_process.waitForFinished(30000);
    }

    int port() const { return m_port; }
    QString error() const { return m_error; }

private:
    QString m_storage;
    QString m_content;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// Requests sent again because an attempt got no acknowledgement.
std::atomic<int> resent = 0;

// Sends one request until the service acknowledges it. Connection failures
// (the service is down) and error replies (it is starting) are retried.
bool sendUntilAcknowledged(const std::atomic<int> &port, const QByteArray &target, const QByteArray &cookie,
                           const std::atomic<bool> &giveUp)
{
    for (bool first = true; !giveUp; first = false) {
        if (!first)
            ++resent;
        httplib::Client client("127.0.0.1", port);
        client.set_url_encode(false);
        client.set_connection_timeout(2);
        client.set_read_timeout(10);
        const httplib::Result result = client.Get(target.constData(), {{"Cookie", cookie.constData()}});
        if (result && result->status == 200 && result->body == "QUESOK")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

QByteArray choiceTarget(const Student &student, const ChoiceAnswer &answer)
{
    return QStringLiteral("/set_question.asp?user_=%1&question=%2&test_num=0&answer_time=7&correct_answer=1"
                          "&answer_correctornot=N&answer_chosen=%3&answer_type_change=0&databank=1")
        .arg(student.id)
        .arg(answer.question)
        .arg(answer.choice)
        .toUtf8();
}

// Pieces are distinct from one another, so a piece sent twice is told apart
// from two pieces that happen to be the same.
QString essayPiece(int student, const EssayStream &stream, int piece)
{
    return QStringLiteral("Student %1 essay %2 piece %3 says something new. ").arg(student).arg(stream.question).arg(piece);
}

QByteArray essayTarget(const Student &student, const EssayStream &stream, int piece, const QString &text)
{
    QString target = QStringLiteral("/set_question.asp?user_=%1").arg(student.id);
    if (piece > 0)
        target += QStringLiteral("&update=1");
    target += QStringLiteral("&question=%1&test_num=%2&answer_time=30&answer_chosen=%3")
                  .arg(stream.question)
                  .arg(stream.test)
                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(text)));
    return target.toUtf8();
}

} // namespace

class ServerDurabilityTest final : public QObject {
    Q_OBJECT

private slots:
    void acknowledgedAnswersSurviveKills();
};

void ServerDurabilityTest::acknowledgedAnswersSurviveKills()
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("orax.db");
    CrashingService service(testStorageUrl(dbPath), QStringLiteral(ORAX_CONTENT_DIR));
    QVERIFY2(service.start(0), qPrintable(service.error()));
    std::atomic<int> port = service.port();

    // The students, and the bank questions each of their clients answers.
    std::vector<Student> signedIn;
    {
        httplib::Client client("127.0.0.1", port);
        client.set_url_encode(false);
        for (int s = 0; s < students; ++s) {
            const auto student = signIn(client, "durable" + QByteArray::number(s), "pw-" + QByteArray::number(s));
            QVERIFY(student);
            signedIn.push_back({student->userId, student->cookie});
        }
    }
    QList<int> bankQuestions;
    {
        DatabaseReader db(dbPath);
        QSqlQuery query(db.database());
        QVERIFY(query.exec("SELECT question_id FROM questions WHERE question_type <> 'rc' AND section <> 'a'"
                           " ORDER BY question_id"));
        while (query.next())
            bankQuestions << query.value(0).toInt();
    }
    QVERIFY(bankQuestions.size() >= choiceClientsPerStudent * questionsPerChoiceClient);

    QMutex lock;
    QList<ChoiceAnswer> acknowledged;
    std::atomic<int> acknowledgedPieces = 0;
    // Every acknowledgement of either kind, for pacing the kills.
    std::atomic<int> progress = 0;
    std::atomic<bool> giveUp = false;
    std::atomic<int> unfinished = 0;
    std::vector<std::thread> clients;
    for (int s = 0; s < students; ++s) {
        const Student student = signedIn[s];
        for (int c = 0; c < choiceClientsPerStudent; ++c) {
            ++unfinished;
            clients.emplace_back([&, student, s, c] {
                for (int k = 0; k < questionsPerChoiceClient; ++k) {
                    const ChoiceAnswer answer{student.id, bankQuestions[c * questionsPerChoiceClient + k],
                                              (s + c + k) % 5 + 1};
                    if (!sendUntilAcknowledged(port, choiceTarget(student, answer), student.cookie, giveUp))
                        break;
                    const QMutexLocker locker(&lock);
                    acknowledged << answer;
                    ++progress;
                }
                --unfinished;
            });
        }
        for (const EssayStream &stream : essayStreams) {
            ++unfinished;
            clients.emplace_back([&, student, stream] {
                for (int piece = 0; piece < piecesPerEssay; ++piece) {
                    const QByteArray target = essayTarget(student, stream, piece, essayPiece(student.id, stream, piece));
                    if (!sendUntilAcknowledged(port, target, student.cookie, giveUp))
                        break;
                    ++acknowledgedPieces;
                    ++progress;
                }
                --unfinished;
            });
        }
    }

    // Kill the service at random moments while the clients write, and start
    // it again. The moments follow the clients' progress rather than the
    // clock, so that every kill lands in the middle of the work however fast
    // the service stores it: after a few more acknowledgements, not enough
    // for the 50 kills to use up the work.
    QRandomGenerator random(20261213);
    for (int kill = 0; kill < kills; ++kill) {
        const int killAt = progress + int(random.bounded(4, 20));
        QElapsedTimer sinceStart;
        sinceStart.start();
        while (progress < killAt && unfinished > 0 && sinceStart.elapsed() < 10000)
            QTest::qWait(1);
        service.kill();
        if (!service.start(port)) {
            giveUp = true;
            for (std::thread &client : clients)
                client.join();
            QFAIL(qPrintable(QStringLiteral("restart %1 failed: %2").arg(kill + 1).arg(service.error())));
        }
    }
    QElapsedTimer waiting;
    waiting.start();
    while (unfinished > 0 && waiting.elapsed() < 120000)
        QTest::qWait(100);
    giveUp = true;
    for (std::thread &client : clients)
        client.join();
    service.kill();

    // The kills did land in the middle of the work.
    QVERIFY2(resent > kills, qPrintable(QString::number(resent)));
    const int choiceAnswers = students * choiceClientsPerStudent * questionsPerChoiceClient;
    QCOMPARE(acknowledged.size(), choiceAnswers);
    QCOMPARE(int(acknowledgedPieces), students * int(std::size(essayStreams)) * piecesPerEssay);

    DatabaseReader db(dbPath);
    for (const ChoiceAnswer &answer : std::as_const(acknowledged)) {
        const QVariantList row = db.row("SELECT COUNT(*), MAX(answer_chosen) FROM answers"
                                        " WHERE user_id = ? AND test_id = '0' AND question_id = ?",
                                        {answer.student, answer.question});
        QVERIFY(!row.isEmpty());
        QCOMPARE(row.at(0).toInt(), 1);
        QCOMPARE(row.at(1).toString(), QString::number(answer.choice));
    }
    for (const Student &student : signedIn) {
        for (const EssayStream &stream : essayStreams) {
            QString expected;
            for (int piece = 0; piece < piecesPerEssay; ++piece)
                expected += essayPiece(student.id, stream, piece);
            const QVariantList row = db.row("SELECT COUNT(*), MAX(answer_chosen) FROM answers"
                                            " WHERE user_id = ? AND test_id = ? AND question_id = ?",
                                            {student.id, QString::number(stream.test), stream.question});
            QCOMPARE(row.value(0).toInt(), 1);
            QCOMPARE(row.value(1).toString(), expected);
        }
    }
}

QTEST_GUILESS_MAIN(ServerDurabilityTest)
#include "tst_server_durability.moc"
