#include "support/ServiceProcess.h"

#include <QDeadlineTimer>

ServiceProcess::ServiceProcess() = default;

ServiceProcess::~ServiceProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // The last wait after kill() reaps the process, so no child outlives the object.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void ServiceProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool ServiceProcess::start(const QStringList &extraArguments)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Port 0 lets the system pick a free port, so the real address is known only from the
    // announcement. Extra arguments go after the defaults.
    m_process.start(QStringLiteral(ORAX_PROGRAM_DIR "/orax-service"),
                    QStringList{"--listen", "127.0.0.1:0", "--db",
                                m_storage.isEmpty() ? "sqlite:" + databasePath() : m_storage,
                                "--content", QStringLiteral(ORAX_CONTENT_DIR)}
                        + extraArguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    // The service announces its address on one line once it listens.
    const QByteArray announcement = "orax-service listening on ";
    QDeadlineTimer deadline(30000);
    QByteArray seen;
    while (!deadline.hasExpired()) {
        // Lines already buffered raise no new readyRead, so canReadLine is checked before waiting.
        // The 200 ms waits let the loop notice an exit well before the 30 s deadline.
        if (m_process.canReadLine() || m_process.waitForReadyRead(200)) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                seen += line + '\n';
                if (line.startsWith(announcement)) {
                    // The rest of the trimmed line after the prefix becomes the base URL.
                    m_baseUrl = QString::fromUtf8(line.mid(announcement.size()));
                    return true;
                }
            }
        }
        if (m_process.state() == QProcess::NotRunning)
            break;
    }
    // Every stdout line read and all of stderr go into the error, so a failed start shows the
    // service's own output.
    m_error = QStringLiteral("service did not announce its address: %1 %2")
                  .arg(QString::fromUtf8(seen), QString::fromUtf8(m_process.readAllStandardError()));
    return false;
}
