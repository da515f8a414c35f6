/*
 * Turns the service's command-line arguments into ServiceOptions, or into the error text or help
 * text to print instead. parseServiceOptions declares every option with its default, lets
 * QCommandLineParser read the arguments, then checks the values one after another and returns at
 * the first bad one, so each message names exactly one option. The small parsers here (listen
 * address, demo user, bounded numbers, SMTP URL) each answer nullopt for text they refuse. An
 * OptionsResult holds the options, an error and a help text, and only one of them is filled.
 */
#include "service_options.h"

#include "storage/accounts_store.h"

#include <QCommandLineParser>
#include <QUrl>

namespace {

// Upper bound of --threads; the lower bound is 1.
constexpr int maxThreads = 256;

struct ListenAddress {
    QString host;
    int port = 0;
};

// HOST:PORT, where an IPv6 host is written in brackets: [::1]:8765.
std::optional<ListenAddress> parseListenAddress(const QString &text)
{
    // The last colon splits host from port, so an IPv6 host keeps its own colons: "[::1]:8765"
    // splits at index 5 into "[::1]" and "8765", and the brackets are then dropped to give "::1".
    // A colon at 0 (no host) or no colon at all (-1) is refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool isNumber = false;
    const int port = text.mid(colon + 1).toInt(&isNumber);
    // Port 0 is accepted on purpose (the option's help says it picks any free port); an empty or
    // non-numeric port fails toInt and is refused.
    if (host.isEmpty() || !isNumber || port < 0 || port > 65535)
        return std::nullopt;
    return ListenAddress{host, port};
}

std::optional<DemoUser> parseDemoUser(const QString &text)
{
    // The first colon splits, so the password may hold colons: "demo:a:b" gives name "demo" and
    // password "a:b". A colon first or last leaves an empty name or password and is refused.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == text.size() - 1)
        return std::nullopt;
    return DemoUser{text.left(colon), text.mid(colon + 1)};
}

// A session must outlast the longest stretch a student works without a
// request: a 75-minute section answered on its last question, with the
// break before it. Two hours idle and a week in all leave room for that.
constexpr std::chrono::minutes defaultIdle{120};
constexpr std::chrono::hours defaultLifetime{24 * 7};
// Upper bounds for numberIn: a week of idle minutes and a year of lifetime hours.
constexpr int maxIdleMinutes = 7 * 24 * 60;
constexpr int maxLifetimeHours = 365 * 24;

// Both bounds are inclusive; text that is not an integer answers nullopt like an out-of-range one.
std::optional<int> numberIn(const QString &text, int lowest, int highest)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (!isNumber || number < lowest || number > highest)
        return std::nullopt;
    return number;
}

// A refusal: no options, the message, and no help text.
OptionsResult failure(const QString &error)
{
    return {std::nullopt, error, QString()};
}

} // namespace

std::optional<SmtpRelay> parseSmtpUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("smtp") || parsed.host().isEmpty()
        || !parsed.userInfo().isEmpty() || !(parsed.path().isEmpty() || parsed.path() == QLatin1String("/"))
        || parsed.hasQuery() || parsed.hasFragment())
        return std::nullopt;
    return SmtpRelay{parsed.host(), parsed.port(25)};
}

QString serviceAddress(const QString &host, int port)
{
    const QString shownHost = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("http://%1:%2/").arg(shownHost).arg(port);
}

OptionsResult parseServiceOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The ORAX reference exam service."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on; port 0 picks any free port."),
                                    QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:8765"));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Storage: sqlite:PATH or postgresql://..."),
                                QStringLiteral("URL"), QStringLiteral("sqlite:orax.db"));
    const QCommandLineOption content(QStringLiteral("content"), QStringLiteral("Content pack folder (required)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption demoUser(QStringLiteral("demo-user"),
                                      QStringLiteral("Create this account when it does not exist yet."),
                                      QStringLiteral("NAME:PASSWORD"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Worker threads that answer requests; connections between requests hold none."),
                                     QStringLiteral("N"), QStringLiteral("64"));
    const QCommandLineOption smtp(QStringLiteral("smtp"),
                                  QStringLiteral("SMTP relay that delivers tell-a-friend mail; without it mail stays "
                                                 "queued."),
                                  QStringLiteral("URL"));
    const QCommandLineOption listOutbox(QStringLiteral("list-outbox"),
                                        QStringLiteral("Print the mail waiting in the outbox of --db and exit."));
    const QCommandLineOption sessionIdle(QStringLiteral("session-idle"),
                                         QStringLiteral("Minutes a session may go unused before it ends."),
                                         QStringLiteral("MINUTES"), QString::number(defaultIdle.count()));
    const QCommandLineOption sessionLifetime(QStringLiteral("session-lifetime"),
                                             QStringLiteral("Hours a session lasts at most, however much it is used."),
                                             QStringLiteral("HOURS"), QString::number(defaultLifetime.count()));
    const QCommandLineOption publicUrl(QStringLiteral("public-url"),
                                       QStringLiteral("Address clients use when a proxy stands in front; an https:// "
                                                      "one makes the session cookie Secure."),
                                       QStringLiteral("URL"));
    // The help text and the default come from a default ScriptLimitRules, so they show the same
    // burst and refill the limiter uses unless the option overrides the burst.
    const QCommandLineOption registrations(
        QStringLiteral("registrations"),
        QStringLiteral("Accounts that may be registered at once from all addresses together, before registration "
                       "slows to one every %1 seconds.")
            .arg(ScriptLimitRules().registrationsOverall.refill.count()),
        QStringLiteral("N"), QString::number(ScriptLimitRules().registrationsOverall.burst));
    const QCommandLineOption trustedProxy(
        QStringLiteral("trusted-proxy"),
        QStringLiteral("A proxy on another machine whose X-Real-IP header names the client (may be repeated); one "
                       "on this machine is always believed."),
        QStringLiteral("ADDRESS"));
    parser.addOptions({help, listen, db, content, demoUser, threads, smtp, listOutbox, sessionIdle, sessionLifetime,
                       publicUrl, registrations, trustedProxy});

    // Order matters: a parse error wins over --help, and --help is answered before any value is
    // checked, so "--help --threads 0" still prints the help.
    if (!parser.parse(arguments))
        return failure(parser.errorText());
    if (parser.isSet(help))
        return {std::nullopt, QString(), parser.helpText()};
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    ServiceOptions options;
    const auto address = parseListenAddress(parser.value(listen));
    if (!address)
        return failure(QStringLiteral("--listen wants HOST:PORT with a port from 0 to 65535, not \"%1\"")
                           .arg(parser.value(listen)));
    options.host = address->host;
    options.port = address->port;

    const auto storage = parseStorageUrl(parser.value(db));
    if (!storage)
        return failure(QStringLiteral("--db wants sqlite:PATH (a file) or postgresql://..., not \"%1\"")
                           .arg(parser.value(db)));
    options.storage = *storage;

    options.listOutbox = parser.isSet(listOutbox);
    // --list-outbox only reads the mail table of --db, so it is the one run that needs no content
    // folder.
    if (!options.listOutbox && (!parser.isSet(content) || parser.value(content).isEmpty()))
        return failure(QStringLiteral("--content DIR is required"));
    options.contentDir = parser.value(content);

    bool isNumber = false;
    // The default "64" is checked like a given value.
    options.threads = parser.value(threads).toInt(&isNumber);
    if (!isNumber || options.threads < 1 || options.threads > maxThreads)
        return failure(QStringLiteral("--threads wants a number from 1 to %1").arg(maxThreads));

    // Left unset, options.demoUser keeps whatever ServiceOptions starts with; only a given value
    // is parsed.
    if (parser.isSet(demoUser)) {
        options.demoUser = parseDemoUser(parser.value(demoUser));
        // The value holds a password, so it is not repeated in the message.
        if (!options.demoUser)
            return failure(QStringLiteral("--demo-user wants NAME:PASSWORD, both non-empty"));
    }
    if (parser.isSet(smtp)) {
        options.smtp = parseSmtpUrl(parser.value(smtp));
        if (!options.smtp)
            return failure(QStringLiteral("--smtp wants smtp://HOST or smtp://HOST:PORT, not \"%1\"")
                               .arg(parser.value(smtp)));
    }
    const std::optional<int> idleMinutes = numberIn(parser.value(sessionIdle), 1, maxIdleMinutes);
    if (!idleMinutes)
        return failure(QStringLiteral("--session-idle wants minutes from 1 to %1").arg(maxIdleMinutes));
    options.sessions.idle = std::chrono::minutes(*idleMinutes);
    const std::optional<int> lifetimeHours = numberIn(parser.value(sessionLifetime), 1, maxLifetimeHours);
    if (!lifetimeHours)
        return failure(QStringLiteral("--session-lifetime wants hours from 1 to %1").arg(maxLifetimeHours));
    options.sessions.lifetime = std::chrono::hours(*lifetimeHours);
    // chrono compares minutes with hours, so --session-idle 120 with --session-lifetime 1 is
    // refused, since 1 hour is shorter than 120 minutes.
    if (options.sessions.lifetime < options.sessions.idle)
        return failure(QStringLiteral("--session-lifetime must not be shorter than --session-idle"));

    // A class registering at the start of term may need more than the
    // default; the account ids bound it.
    const std::optional<int> registrationBurst =
        numberIn(parser.value(registrations), 1, AccountsStore::maxUserId);
    // More accounts at once than there are account ids could never be used, so
    // AccountsStore::maxUserId caps the burst.
    if (!registrationBurst)
        return failure(
            QStringLiteral("--registrations wants a number from 1 to %1").arg(AccountsStore::maxUserId));
    options.limits.registrationsOverall.burst = *registrationBurst;

    if (parser.isSet(publicUrl)) {
        const QUrl url(parser.value(publicUrl), QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return failure(QStringLiteral("--public-url wants http://HOST/... or https://HOST/..., not \"%1\"")
                               .arg(parser.value(publicUrl)));
        options.publicUrl = url.toString();
        // Only an https public URL makes the cookie Secure; an http one, or none, leaves httpsOnly
        // as ServiceOptions sets it.
        options.sessions.httpsOnly = scheme == QLatin1String("https");
    }
    QString badProxy;
    // Every --trusted-proxy value is parsed together; when one is refused, its text comes back
    // through badProxy for the message.
    const std::optional<TrustedProxies> proxies = TrustedProxies::parse(parser.values(trustedProxy), &badProxy);
    if (!proxies)
        return failure(QStringLiteral("--trusted-proxy wants an IP address, not \"%1\"").arg(badProxy));
    options.trustedProxies = *proxies;
    // Success: the options, with empty error and help texts.
    return {options, QString(), QString()};
}
