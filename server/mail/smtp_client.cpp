/*
 * Speaks plain SMTP to one relay over a blocking socket. connect waits for the greeting; EHLO,
 * MAIL FROM and RCPT TO each expect 250; DATA expects 354; and the dot-stuffed message expects
 * 250, after which QUIT is sent. Every wait is cut into 100 ms slices, so the cancel callback is
 * polled about ten times a second, and each exchange has its own stepTimeout deadline. A failure
 * carries a one-line reason and counts as permanent only for a 5xx reply.
 */
#include "mail/smtp_client.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace {

constexpr int waitSliceMs = 100;
constexpr qsizetype maxReplyBytes = 64 * 1024;

struct SmtpReply {
    int code = 0;
    QByteArray text; // the last line, without its line end
};

// One conversation on a socket owned by the calling thread; the blocking
// socket calls need no event loop.
class SmtpConversation final {
public:
    SmtpConversation(std::chrono::milliseconds stepTimeout, const std::function<bool()> &cancelled)
        : m_stepTimeout(stepTimeout)
        , m_cancelled(cancelled)
    {
    }

    std::optional<SmtpFailure> connect(const SmtpRelay &relay)
    {
        m_socket.connectToHost(relay.host, quint16(relay.port));
        const QDeadlineTimer deadline(m_stepTimeout);
        while (m_socket.state() != QAbstractSocket::ConnectedState) {
            if (m_cancelled() || deadline.hasExpired())
                return SmtpFailure{QStringLiteral("no connection to %1:%2 in time").arg(relay.host).arg(relay.port)};
            // A short wait alone is not a failure. Only a socket that has dropped back to
            // unconnected ends the attempt before the deadline.
            if (!m_socket.waitForConnected(waitSliceMs) && m_socket.state() == QAbstractSocket::UnconnectedState)
                return SmtpFailure{QStringLiteral("cannot connect to %1:%2: %3")
                                       .arg(relay.host)
                                       .arg(relay.port)
                                       .arg(m_socket.errorString())};
        }
        return expect("greeting", 220, QByteArray());
    }

    // Sends a command (or the message data) and checks the reply code.
    std::optional<SmtpFailure> expect(const char *step, int wanted, const QByteArray &send)
    {
        // An empty send means only a reply is awaited, as for the greeting.
        if (!send.isEmpty() && !write(send))
            return SmtpFailure{QStringLiteral("connection lost while sending %1").arg(QLatin1String(step))};
        const std::optional<SmtpReply> reply = readReply();
        if (!reply)
            return SmtpFailure{QStringLiteral("no answer to %1").arg(QLatin1String(step))};
        // Any other code fails the step; 5xx marks the failure permanent, while other codes stay
        // retryable.
        if (reply->code != wanted)
            return SmtpFailure{QStringLiteral("%1 refused: %2").arg(QLatin1String(step), QString::fromLatin1(reply->text)),
                               reply->code >= 500};
        return std::nullopt;
    }

    void quit()
    {
        // Results are ignored, because the relay has already accepted the message by this point.
        write("QUIT\r\n");
        readReply();
        m_socket.disconnectFromHost();
    }

private:
    bool write(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        const QDeadlineTimer deadline(m_stepTimeout);
        while (m_socket.bytesToWrite() > 0) {
            if (m_cancelled() || deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState)
                return false;
            m_socket.waitForBytesWritten(waitSliceMs);
        }
        return true;
    }

    std::optional<QByteArray> readLine(const QDeadlineTimer &deadline)
    {
        while (!m_socket.canReadLine()) {
            // More than 64 KiB buffered without a line end ends the wait, so a relay that never
            // sends a newline cannot grow the buffer without bound.
            if (m_cancelled() || deadline.hasExpired() || m_socket.bytesAvailable() > maxReplyBytes)
                return std::nullopt;
            if (!m_socket.waitForReadyRead(waitSliceMs) && m_socket.state() != QAbstractSocket::ConnectedState)
                return std::nullopt;
        }
        return m_socket.readLine().trimmed();
    }

    // A reply may span lines "250-..." and ends with the line "250 ...".
    std::optional<SmtpReply> readReply()
    {
        // One deadline covers all lines of a multi-line reply, not each line.
        const QDeadlineTimer deadline(m_stepTimeout);
        while (true) {
            const std::optional<QByteArray> line = readLine(deadline);
            if (!line || line->size() < 3)
                return std::nullopt;
            bool isNumber = false;
            const int code = line->left(3).toInt(&isNumber);
            if (!isNumber)
                return std::nullopt;
            // A fourth character other than "-", or none at all, marks the last line, and its
            // whole text, code included, is kept.
            if (line->size() == 3 || line->at(3) != '-')
                return SmtpReply{code, *line};
        }
    }

    QTcpSocket m_socket;
    std::chrono::milliseconds m_stepTimeout;
    // Held by reference, so the callback must outlive the conversation; this holds for the one
    // made inside sendSmtpMail.
    const std::function<bool()> &m_cancelled;
};

// Lines starting with "." get another "." so none reads as the end of the data.
QByteArray dataBlock(const QByteArray &message)
{
    QByteArray data = message;
    if (data.startsWith('.'))
        data.prepend('.');
    // Example: "a\r\n.b" becomes "a\r\n..b\r\n.\r\n", where the added CRLF and lone dot end the
    // data.
    data.replace("\r\n.", "\r\n..");
    if (!data.endsWith("\r\n"))
        data += "\r\n";
    return data + ".\r\n";
}

} // namespace

std::optional<SmtpFailure> sendSmtpMail(const SmtpRelay &relay, const QString &envelopeFrom, const QString &recipient,
                                        const QByteArray &message, std::chrono::milliseconds stepTimeout,
                                        const std::function<bool()> &cancelled)
{
    SmtpConversation smtp(stepTimeout, cancelled);
    if (auto failure = smtp.connect(relay))
        return failure;
    // Callers pass checked addresses only, so they cannot carry a line break into a command.
    const std::pair<const char *, QByteArray> steps[] = {
        {"EHLO", "EHLO orax-service\r\n"},
        {"MAIL FROM", "MAIL FROM:<" + envelopeFrom.toLatin1() + ">\r\n"},
        {"RCPT TO", "RCPT TO:<" + recipient.toLatin1() + ">\r\n"},
    };
    for (const auto &[step, command] : steps) {
        if (auto failure = smtp.expect(step, 250, command))
            return failure;
    }
    if (auto failure = smtp.expect("DATA", 354, "DATA\r\n"))
        return failure;
    if (auto failure = smtp.expect("the message", 250, dataBlock(message)))
        return failure;
    smtp.quit();
    return std::nullopt;
}
