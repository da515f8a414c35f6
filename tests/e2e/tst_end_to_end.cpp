// The client's start-up, registration and sign-in against the real service.
#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/SingleInstance.h"
#include "core/UserIdentity.h"
#include "shell/core/PictureUpdate.h"
#include "shell/ui/AccountMessages.h"
#include "shell/ui/Progress_Load.h"
#include "support/FakeService.h"
#include "support/ServiceProcess.h"

#include "support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QNetworkCookieJar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class EndToEndTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void registerThenSignIn();
    void picturesArriveByteExact();
    void startUpWindowSignsInDemoUser();
    void secondCopyEndsAtOnce();

private:
    ServiceProcess m_service;
};

void EndToEndTest::initTestCase()
{
    // Starts the service with a demo account "demo"/"demo", which startUpWindowSignsInDemoUser
    // later signs in with; on failure the process's error text becomes the failure message.
    QVERIFY2(m_service.start({"--demo-user", "demo:demo"}), qPrintable(m_service.error()));
    // Every later request in this test, from any helper, goes to this service process.
    service::setBaseUrl(m_service.baseUrl());
}

void EndToEndTest::registerThenSignIn()
{
    ScriptedUi ui;
    ServiceRequest request;
    QVERIFY(accountMessages::signUp(request, "Zoë Test", "pass word+1"));
    // A second sign-up under the same name must fail and show exactly one message.
    QVERIFY(!accountMessages::signUp(request, "Zoë Test", "other"));
    QCOMPARE(ui.texts(), QStringList{"User already exist,Please try another one..."});

    // Clears the first message so the next comparison sees only the sign-in message.
    ui.messages.clear();
    // The password is the registered one without its last two characters, so the service must
    // refuse it.
    QVERIFY(!accountMessages::signIn(request, "Zoë Test", "pass word"));
    QCOMPARE(ui.texts(), QStringList{"Wrong username or password"});

    // Signs in with the name's non-ASCII letter and the password's space and plus exactly as
    // registered.
    const std::optional<UserIdentity> identity = accountMessages::signIn(request, "Zoë Test", "pass word+1");
    QVERIFY(identity);
    QVERIFY(identity->UserId > 0);
    // The sign-in leaves the session cookie for the later requests.
    QVERIFY(!ServiceRequest::cookieJar()->cookiesForUrl(QUrl(m_service.baseUrl())).isEmpty());
}

void EndToEndTest::picturesArriveByteExact()
{
    QTemporaryDir folder;
    ServiceRequest request;
    PictureUpdate update(request, folder.path());
    QCOMPARE(update.run(), PictureUpdate::Outcome::Done);

    // The service's comma-separated list of picture names is the set compared byte for byte below.
    const QStringList listed = request.OpenURL(service::requestAddress("check_files_to_dl.asp")).split(',');
    QVERIFY(!listed.isEmpty());
    // The download folder must hold the same file names as the content folder, no more and no
    // fewer.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QDir(ORAX_CONTENT_DIR "/gifs").entryList(QDir::Files));
    for (const QString &name : listed) {
        QFile fetched(folder.filePath(name));
        QFile original(QStringLiteral(ORAX_CONTENT_DIR "/gifs/") + name);
        QVERIFY(fetched.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(fetched.readAll(), original.readAll());
    }
}

void EndToEndTest::startUpWindowSignsInDemoUser()
{
    ScriptedUi ui;
    QTemporaryDir programDir;
    // Redirects the program folder to a fresh directory, so the window's download is checked
    // there.
    programFolder::setPath(programDir.path());
    int hubOpened = 0;
    Progress_Load window([&hubOpened] { ++hubOpened; });
    window.show();
    auto *go = window.findChild<QPushButton *>("Command2");
    // Waits up to 30 seconds for the sign-in button, which becomes visible once loading has
    // finished.
    QTRY_VERIFY_WITH_TIMEOUT(go->isVisible(), 30000);
    QVERIFY(QFile::exists(programDir.filePath("img/gifs")));

    window.findChild<QLineEdit *>("Text1")->setText("demo");
    window.findChild<QLineEdit *>("Text2")->setText("demo");
    QTest::mouseClick(go, Qt::LeftButton);
    // The callback given to the window must have run exactly once.
    QCOMPARE(hubOpened, 1);
    QVERIFY(userIdentity().UserId > 0);
    QVERIFY(ui.messages.isEmpty());
}

void EndToEndTest::secondCopyEndsAtOnce()
{
    QTemporaryDir runtime;
    SingleInstance running(runtime.path());
    // Holds the instance lock so the child below finds it taken.
    QVERIFY(running.acquire());

    FakeService watcher;
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child uses the same runtime directory, so it sees the lock held above, and runs without
    // a display.
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(ORAX_PROGRAM_DIR "/orax"), {"--service-url", watcher.baseUrl()});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // It ended before its first request.
    QCoreApplication::processEvents();
    QVERIFY(watcher.requests().isEmpty());
}

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
