#pragma once

#include "http/trusted_proxies.h"
#include "mail/mail_sender.h"
#include "mail/smtp_client.h"
#include "scripts/script_limits.h"
#include "storage/sessions_store.h"
#include "storage/storage_url.h"

#include <QString>
#include <QStringList>

#include <optional>

struct DemoUser {
    QString name;
    QString password;
};

struct ServiceOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 8765; // 0 asks for any free port
    StorageUrl storage{StorageUrl::Kind::Sqlite, QStringLiteral("orax.db")};
    QString contentDir;
    int threads = 64;
    std::optional<DemoUser> demoUser;
    // Without a relay, mail stays in the outbox for the operator to see.
    std::optional<SmtpRelay> smtp;
    MailSenderTiming mailTiming;
    ScriptLimitRules limits;
    SessionRules sessions;
    // Where clients reach the service, when that is not --listen (a proxy in
    // front); an https one marks the session cookie Secure.
    QString publicUrl;
    // Proxies on other machines whose X-Real-IP is believed (--trusted-proxy).
    TrustedProxies trustedProxies;
    // Print the mail still waiting in the outbox and exit, without serving.
    bool listOutbox = false;
};

struct OptionsResult {
    std::optional<ServiceOptions> options;
    QString error;     // set when the command line is wrong
    QString helpText;  // set when help was asked for
};

// Reads the service's command line (arguments[0] is the program).
OptionsResult parseServiceOptions(const QStringList &arguments);

// smtp://HOST[:PORT], port 25 when none is given.
std::optional<SmtpRelay> parseSmtpUrl(const QString &url);

// The address the service prints and clients use, e.g. http://127.0.0.1:8765/.
QString serviceAddress(const QString &host, int port);
