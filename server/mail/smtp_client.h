#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

struct SmtpRelay {
    QString host;
    int port = 25;
};

struct SmtpFailure {
    QString error;          // one line: what failed, with the relay's answer if it gave one
    bool permanent = false; // the relay refused for good (5xx); trying again will not help
};

// Hands one message to an SMTP relay: plain SMTP, no authentication, no TLS,
// meant for a relay on this machine or in the same network. Blocks the calling
// thread; each exchange waits at most stepTimeout, and cancelled() is asked
// often enough that a shutdown never waits for a slow relay.
// message holds headers and body with CRLF line ends; dot-stuffing is done here.
std::optional<SmtpFailure> sendSmtpMail(const SmtpRelay &relay, const QString &envelopeFrom, const QString &recipient,
                                        const QByteArray &message, std::chrono::milliseconds stepTimeout,
                                        const std::function<bool()> &cancelled);
