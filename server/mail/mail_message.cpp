/*
 * Builds the recommendation mail from a fixed template and checks the two pieces of user text that
 * enter it. isAcceptableAddress and cleanFriendName screen the input. composeRecommendation then
 * writes the headers, picks 7bit or base64 by whether the body is plain ASCII, and turns line ends
 * into CRLF. outboxLine renders one queued mail for the operator's listing.
 */
#include "mail/mail_message.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

constexpr qsizetype maxAddressLength = 254;
constexpr qsizetype maxNameLength = 100;

const QString subject = QStringLiteral("A recommendation: ORAX exam preparation");

QString bodyText(const QueuedMail &mail)
{
    const QString &from = mail.mail.fromAddress;
    // %1 is the friend's name and %2 the sender's address, which appears twice.
    return QStringLiteral(
               "Hello %1,\n\n"
               "%2 thinks you would like the ORAX preparation program and asked us to tell you about it.\n\n"
               "The program helps you get ready for the ORAX admission exam: timed exam simulations,\n"
               "diagnostic tests, essay practice, a bank of practice questions by subject and level,\n"
               "memory cards with rules and formulas, and statistics with scaled scores and\n"
               "percentiles that show where practice pays off most.\n\n"
               "Your address was used only to send you this one message. To answer %2,\n"
               "simply reply to it.\n\n"
               "The ORAX preparation service\n")
        .arg(mail.mail.friendName, from);
}

// Date header in the fixed English form mail expects, whatever the machine's locale.
QString mailDate(const QDateTime &date)
{
    return QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QStringLiteral(" +0000");
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Base64 in lines of 76 characters, as mail wants.
QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    // Example: 100 bytes give 136 Base64 characters, split into a line of 76 and one of 60, each
    // ending in CRLF.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines += encoded.mid(at, 76) + "\r\n";
    return lines;
}

} // namespace

bool isAcceptableAddress(const QString &address)
{
    // Neither character class holds "@", so a match has exactly one of it, with at least one
    // character on each side.
    static const QRegularExpression plain(QStringLiteral("^[!#-'*+\\-./0-9=?A-Z^_`a-z{|}~]+@[!#-'*+\\-./0-9=?A-Z^_`a-z{|}~]+$"));
    return address.size() <= maxAddressLength && plain.match(address).hasMatch();
}

std::optional<QString> cleanFriendName(const QString &name)
{
    QString cleaned;
    for (const QChar c : name) {
        // Breaks and tabs become spaces before other control characters are dropped, so "A\nB"
        // becomes "A B" and not "AB".
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            cleaned += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
            cleaned += c;
    }
    cleaned = cleaned.simplified();
    // The limit counts the cleaned text in UTF-16 units, so blanks and breaks around a short name
    // do not push it over.
    if (cleaned.isEmpty() || cleaned.size() > maxNameLength)
        return std::nullopt;
    return cleaned;
}

QByteArray composeRecommendation(const QueuedMail &mail, const QDateTime &date)
{
    const QString body = bodyText(mail);
    const bool ascii = isAscii(body);
    QByteArray message;
    message += "From: ORAX preparation service <" + QByteArray(serviceMailSender) + ">\r\n";
    // toLatin1 keeps the addresses intact only because a checked address is plain ASCII.
    message += "Reply-To: <" + mail.mail.fromAddress.toLatin1() + ">\r\n";
    message += "To: <" + mail.mail.toAddress.toLatin1() + ">\r\n";
    message += "Subject: " + subject.toLatin1() + "\r\n";
    message += "Date: " + mailDate(date).toLatin1() + "\r\n";
    // Built from the mail's id and creation time, so every retry of one mail carries the same
    // Message-ID.
    message += "Message-ID: <outbox-" + QByteArray::number(mail.id) + '.'
               + QByteArray::number(mail.createdAt.toMSecsSinceEpoch()) + '@' + serviceMailSender + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=utf-8\r\n";
    // Non-ASCII names travel as base64, so no relay has to carry 8-bit text.
    message += ascii ? "Content-Transfer-Encoding: 7bit\r\n" : "Content-Transfer-Encoding: base64\r\n";
    message += "\r\n";
    QByteArray text = body.toUtf8();
    // Done on the bytes before Base64, so the decoded text has CRLF line ends too.
    text.replace("\n", "\r\n");
    message += ascii ? text : base64Lines(text);
    return message;
}

QString outboxLine(const QueuedMail &mail)
{
    QString line = QStringLiteral("#%1 %2 user %3 from <%4> to %5 <%6> attempts %7")
                       .arg(mail.id)
                       .arg(mail.createdAt.toUTC().toString(Qt::ISODate))
                       .arg(mail.mail.userId)
                       .arg(mail.mail.fromAddress, mail.mail.friendName, mail.mail.toAddress)
                       .arg(mail.attempts);
    if (mail.gaveUp)
        line += QStringLiteral(" GIVEN UP");
    // The last error is appended only when one was recorded.
    if (!mail.lastError.isEmpty())
        line += QStringLiteral(" last error: %1").arg(mail.lastError);
    return line;
}
