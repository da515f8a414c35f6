#include "service_options.h"

#include <QCommandLineParser>
#include <QUrl>

namespace {

constexpr int maxThreads = 256;

struct ListenAddress {
    QString host;
    int port = 0;
};

// HOST:PORT, where an IPv6 host is written in brackets: [::1]:8765.
std::optional<ListenAddress> parseListenAddress(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool isNumber = false;
    const int port = text.mid(colon + 1).toInt(&isNumber);
    if (host.isEmpty() || !isNumber || port < 0 || port > 65535)
        return std::nullopt;
    return ListenAddress{host, port};
}

std::optional<DemoUser> parseDemoUser(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == text.size() - 1)
        return std::nullopt;
    return DemoUser{text.left(colon), text.mid(colon + 1)};
}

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
    parser.addOptions({help, listen, db, content, demoUser, threads, smtp, listOutbox});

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
    if (!options.listOutbox && (!parser.isSet(content) || parser.value(content).isEmpty()))
        return failure(QStringLiteral("--content DIR is required"));
    options.contentDir = parser.value(content);

    bool isNumber = false;
    options.threads = parser.value(threads).toInt(&isNumber);
    if (!isNumber || options.threads < 1 || options.threads > maxThreads)
        return failure(QStringLiteral("--threads wants a number from 1 to %1").arg(maxThreads));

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
    return {options, QString(), QString()};
}
