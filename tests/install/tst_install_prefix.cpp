// Installs the build into a temporary prefix and runs what was installed:
// the files land where a desktop and systemd look for them, the installed
// service starts on a free loopback port with the installed content pack, and
// the installed client, started by its path alone, finds its program folder
// under <prefix>/share/orax (it fetches the service's question pictures into
// it) and stays up at the sign-in.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs a program to its end; its exit code, or -1 when it did not finish.
int run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString get(const QString &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return QString::fromUtf8(reply->readAll());
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

class InstallPrefixTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void filesLandWhereTheDesktopLooks();
    void installedProgramsRunFromThePrefix();
    void cleanupTestCase();

private:
    QTemporaryDir m_prefix;
    QTemporaryDir m_home;
    QProcess m_service;
    QProcess m_client;

    QString installed(const QString &path) const { return QDir(m_prefix.path()).filePath(path); }
};

void InstallPrefixTest::initTestCase()
{
    QVERIFY(m_prefix.isValid() && m_home.isValid());
    QString output;
    const int code = run(QStringLiteral(ORAX_CMAKE_COMMAND),
                         {QStringLiteral("--install"), QStringLiteral(ORAX_BUILD_DIR), QStringLiteral("--prefix"),
                          m_prefix.path()},
                         &output);
    QVERIFY2(code == 0, qPrintable(output));
}

void InstallPrefixTest::filesLandWhereTheDesktopLooks()
{
    const QString programFolder = QStringLiteral(ORAX_INSTALL_PROGRAM_DIR) + QLatin1Char('/');
    const QString desktopId = QStringLiteral(ORAX_DESKTOP_ID);
    for (const QString &path :
         {QStringLiteral("bin/orax"), QStringLiteral("bin/orax-service"), programFolder + "plugins/libvelctl.so",
          programFolder + "q_table_1.txt", programFolder + "g_table.txt", programFolder + "img/btn/begin_up.gif",
          "share/applications/" + desktopId + ".desktop", "share/metainfo/" + desktopId + ".metainfo.xml"}) {
        QVERIFY2(QFileInfo::exists(installed(path)), qPrintable(path));
    }
    QVERIFY2(QFileInfo(installed(QStringLiteral("bin/orax"))).isExecutable(), "bin/orax is not executable");
    // Pictures downloaded by runs in the build tree stay there.
    QVERIFY(!QFileInfo::exists(installed(programFolder + "img/gifs")));

    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString icon = QStringLiteral("share/icons/hicolor/%1x%1/apps/orax.png").arg(side);
        QImageReader reader(installed(icon));
        QCOMPARE(reader.size(), QSize(side, side));
        // The rounded corners show the desktop behind them.
        QCOMPARE(qAlpha(reader.read().pixel(0, 0)), 0);
    }

    const QString unit = readAll(installed(QStringLiteral(ORAX_INSTALL_UNIT_DIR) + "/orax-service.service"));
    QVERIFY2(unit.contains("ExecStart=" + installed(QStringLiteral("bin/orax-service")) + " "), qPrintable(unit));
    QVERIFY(unit.contains("--content " + installed(QStringLiteral(ORAX_INSTALL_CONTENT_DIR))));
    for (const char *line : {"DynamicUser=yes", "User=orax-service", "StateDirectory=orax-service",
                             "ORAX_DB=sqlite:/var/lib/orax-service/orax.db", "NoNewPrivileges=yes",
                             "ProtectSystem=strict"})
        QVERIFY2(unit.contains(QLatin1String(line)), line);

    // The desktop's and systemd's own checkers, where the machine has them.
    // systemd-analyze reads the unit as systemd would load it: a misspelt
    // directive, a bad value or an ExecStart that is not an executable fails.
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (!analyze.isEmpty()) {
        QString output;
        QVERIFY2(run(analyze, {QStringLiteral("verify"),
                               installed(QStringLiteral(ORAX_INSTALL_UNIT_DIR) + "/orax-service.service")},
                     &output) == 0,
                 qPrintable(output));
        QVERIFY2(!output.contains(QLatin1String("orax-service.service")), qPrintable(output));
    }
    const QString desktopValidate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!desktopValidate.isEmpty()) {
        QString output;
        QVERIFY2(run(desktopValidate, {installed("share/applications/" + desktopId + ".desktop")}, &output) == 0,
                 qPrintable(output));
    }
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (!appstream.isEmpty()) {
        QString output;
        QVERIFY2(run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                                 installed("share/metainfo/" + desktopId + ".metainfo.xml")},
                     &output) == 0,
                 qPrintable(output));
    }
}

void InstallPrefixTest::installedProgramsRunFromThePrefix()
{
    // The service: any free loopback port, a database of its own.
    m_service.setProcessChannelMode(QProcess::MergedChannels);
    m_service.start(installed(QStringLiteral("bin/orax-service")),
                    {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                     "sqlite:" + m_home.filePath(QStringLiteral("orax.db")), QStringLiteral("--content"),
                     installed(QStringLiteral(ORAX_INSTALL_CONTENT_DIR))});
    static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
    QString said;
    QTRY_VERIFY2_WITH_TIMEOUT((said += QString::fromUtf8(m_service.readAll()), listening.match(said).hasMatch()),
                              qPrintable(said), 60000);
    const QString address = listening.match(said).captured(1);
    const QStringList pictures =
        get(address + QStringLiteral("check_files_to_dl.asp")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QVERIFY2(!pictures.isEmpty(), "the installed content pack lists no question pictures");

    // The client, by its installed path, in a home of its own and headless.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QDir(m_home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(m_home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                       | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("ORAX_SERVICE_URL"));
    m_client.setProcessEnvironment(environment);
    m_client.setProcessChannelMode(QProcess::MergedChannels);
    m_client.setWorkingDirectory(m_home.path());
    m_client.start(installed(QStringLiteral("bin/orax")), {QStringLiteral("--service-url"), address});
    QVERIFY2(m_client.waitForStarted(), qPrintable(m_client.errorString()));

    // It found <prefix>/share/orax: the question pictures arrive in its img/gifs.
    const QDir gifs(installed(QStringLiteral(ORAX_INSTALL_PROGRAM_DIR) + "/img/gifs"));
    const auto missing = [&] {
        QStringList left;
        for (const QString &picture : pictures) {
            if (!gifs.exists(picture))
                left << picture;
        }
        return left;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(missing().isEmpty() || m_client.state() == QProcess::NotRunning,
                              qPrintable(QString::fromUtf8(m_client.readAll())), 120000);
    QVERIFY2(missing().isEmpty(), qPrintable("orax ended early: " + QString::fromUtf8(m_client.readAll())));
    // After the pictures comes the sign-in: the program waits there for the
    // student instead of ending, as it would on a failed probe or picture.
    QTest::qWait(1500);
    QVERIFY2(m_client.state() == QProcess::Running, qPrintable(QString::fromUtf8(m_client.readAll())));
}

void InstallPrefixTest::cleanupTestCase()
{
    stop(m_client);
    stop(m_service);
}

QTEST_GUILESS_MAIN(InstallPrefixTest)
#include "tst_install_prefix.moc"
