// Several orax-service processes share one PostgreSQL database behind
// nginx, as an operator runs the service when one machine is not enough: a
// student signs in through one process and answers through the other, and
// through nginx goes on answering when one of the processes has died.
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"
#include "shell/core/Accounts.h"
#include "support/ServiceFixture.h"
#include "support/ServiceProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString hostAndPort(const QString &baseUrl)
{
    const QUrl url(baseUrl);
    return QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

// nginx in front of the given services, round robin, on its own port.
class Proxy {
public:
    ~Proxy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QStringList &upstreams)
    {
        m_port = freePort();
        QString servers;
        for (const QString &upstream : upstreams)
            servers += QStringLiteral("    server %1 max_fails=1 fail_timeout=30s;\n").arg(upstream);
        const QString folder = m_dir.path();
        QFile config(QDir(folder).filePath(QStringLiteral("nginx.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // Run as root (the test may be), the workers would otherwise switch
        // to an account that cannot reach this folder.
        config.write(QStringLiteral("%1daemon off;\nworker_processes 1;\npid %2/nginx.pid;\n"
                                    "error_log %2/error.log;\nevents { worker_connections 256; }\n"
                                    "http {\n  access_log off;\n  client_body_temp_path %2;\n"
                                    "  proxy_temp_path %2;\n  fastcgi_temp_path %2;\n  uwsgi_temp_path %2;\n"
                                    "  scgi_temp_path %2;\n  upstream orax {\n%3  }\n"
                                    "  server {\n    listen 127.0.0.1:%4;\n"
                                    "    location / { proxy_pass http://orax; proxy_next_upstream error timeout; }\n"
                                    "  }\n}\n")
                         .arg(geteuid() == 0 ? QStringLiteral("user root;\n") : QString(), folder, servers)
                         .arg(m_port)
                         .toUtf8());
        config.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("nginx"), {"-c", config.fileName(), "-p", folder});
        if (!m_process.waitForStarted(5000))
            return false;
        // nginx says nothing when it is up: wait until its port answers.
        for (int attempt = 0; attempt < 100; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            if (socket.waitForConnected(100))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                break;
            QTest::qWait(50);
        }
        m_error = QString::fromUtf8(m_process.readAll());
        return false;
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

QString answerPath(int userId, int question, int choice)
{
    return service::requestPath(QStringLiteral("set_question.asp"),
                                {{"user_", QString::number(userId)}, {"question", QString::number(question)},
                                 {"test_num", "0"}, {"answer_time", "9"}, {"correct_answer", "1"},
                                 {"answer_correctornot", "N"}, {"answer_chosen", QString::number(choice)},
                                 {"answer_type_change", "0"}, {"databank", "1"}});
}

} // namespace

class SeveralServicesTest final : public QObject
{
    Q_OBJECT
private slots:
    void signInThroughOneAnswerThroughAnother();
};

void SeveralServicesTest::signInThroughOneAnswerThroughAnother()
{
    if (!testingOnPostgres())
        QSKIP("needs a PostgreSQL server (ORAX_TEST_POSTGRES), which the test fixture starts");
    QTemporaryDir dir;
    const QString storage = testStorageUrl(dir.filePath("shared.db"));
    ServiceProcess first;
    ServiceProcess second;
    first.setStorage(storage);
    second.setStorage(storage);
    QVERIFY2(first.start({"--demo-user", "demo:demo"}), qPrintable(first.error()));
    QVERIFY2(second.start({"--demo-user", "demo:demo"}), qPrintable(second.error()));
    QVERIFY(first.baseUrl() != second.baseUrl());

    // Signed in through the first process...
    ServiceRequest request;
    service::setBaseUrl(first.baseUrl());
    const accounts::SignInOutcome signedIn =
        accounts::signIn(request, "demo", "demo", [](retry::Trouble) { return false; });
    QCOMPARE(signedIn.kind, accounts::SignInOutcome::Kind::Accepted);
    const int userId = signedIn.identity.UserId;

    // ... the same session answers through the second one.
    service::setBaseUrl(second.baseUrl());
    QVERIFY(request.OpenURL("get_me_question.asp?num=1001&userid=" + QString::number(userId)).startsWith("QUESTION:"));
    QCOMPARE(request.OpenURL(answerPath(userId, 1001, 1)), QStringLiteral("QUESOK"));

    // Behind nginx the student goes on answering when a process dies.
    Proxy proxy;
    QVERIFY2(proxy.start({hostAndPort(first.baseUrl()), hostAndPort(second.baseUrl())}), qPrintable(proxy.error()));
    service::setBaseUrl(proxy.baseUrl());
    QCOMPARE(request.OpenURL(answerPath(userId, 1002, 2)), QStringLiteral("QUESOK"));
    first.kill();
    for (int question = 1003; question < 1009; ++question)
        QCOMPARE(request.OpenURL(answerPath(userId, question, 3)), QStringLiteral("QUESOK"));
    QCOMPARE(request.OpenURL(QStringLiteral("get_question_status.asp?num=") + QString::number(userId)),
             QStringLiteral("LEFT:711~~~8"));

    // Every answer is in the one database, once.
    DatabaseReader db(dir.filePath("shared.db"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM answers WHERE user_id = ? AND test_id = '0'", {userId}).toInt(), 8);
    QCOMPARE(db.scalar("SELECT answer_chosen FROM answers WHERE user_id = ? AND question_id = 1001", {userId}).toString(),
             QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(SeveralServicesTest)
#include "tst_several_services.moc"
