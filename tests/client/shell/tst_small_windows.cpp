// Tell-a-friend, feedback and help windows against a scripted service.
#include "core/ServiceAddress.h"
#include "core/UserIdentity.h"
#include "shell/ui/Form_FeedBack.h"
#include "shell/ui/Send_Friend.h"
#include "shell/ui/Show_Help.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWebEngineView>
#include <QtTest>

class SmallWindowsTest final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void tellAFriendSends();
    void tellAFriendFailures_data();
    void tellAFriendFailures();
    void tellAFriendChecksBeforeSending();
    void feedbackShowsTheUsersForm();
    void helpPageOfTopic();
    void helpDragsWithLeftButtonOnly_data();
    void helpDragsWithLeftButtonOnly();

private:
    void fill(Send_Friend &window, const QString &from, const QString &name, const QString &to);

    std::unique_ptr<FakeService> m_service;
};

// Each test gets a fresh scripted service; user 42 is the number expected in the user field of
// requests.
void SmallWindowsTest::init()
{
    m_service = std::make_unique<FakeService>();
    service::setBaseUrl(m_service->baseUrl());
    userIdentity() = {42, {}};
}

// Fills the sender's address, the friend's name and the friend's address, in that order.
void SmallWindowsTest::fill(Send_Friend &window, const QString &from, const QString &name, const QString &to)
{
    window.findChild<QLineEdit *>("Text1")->setText(from);
    window.findChild<QLineEdit *>("Text2")->setText(name);
    window.findChild<QLineEdit *>("Text3")->setText(to);
}

void SmallWindowsTest::tellAFriendSends()
{
    ScriptedUi ui;
    m_service->script("send_app_mail.aspx", QByteArray("OK"));
    Send_Friend window;
    window.show();
    fill(window, "me@x.org", "Ann Lee", "ann@y.org");
    QTest::mouseClick(window.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    // The space in the name is sent as %20 and the user number is appended; on success an
    // information message shows and the window hides.
    QCOMPARE(m_service->requests(),
             QStringList{"send_app_mail.aspx?from=me@x.org&to1=Ann%20Lee&to2=ann@y.org&user=42"});
    QCOMPARE(ui.texts(), QStringList{"Message Sent !"});
    QCOMPARE(ui.messages.first().icon, QMessageBox::Information);
    QVERIFY(!window.isVisible());
}

void SmallWindowsTest::tellAFriendFailures_data()
{
    QTest::addColumn<QByteArray>("reply");
    // Only an exact OK counts: an empty reply, another word and OK followed by a newline all fail.
    QTest::newRow("empty reply") << QByteArray();
    QTest::newRow("other word") << QByteArray("DENIED");
    QTest::newRow("OK with more") << QByteArray("OK\n");
}

void SmallWindowsTest::tellAFriendFailures()
{
    QFETCH(QByteArray, reply);
    ScriptedUi ui;
    m_service->script("send_app_mail.aspx", reply);
    Send_Friend window;
    window.show();
    fill(window, "me@x.org", "Ann", "ann@y.org");
    QTest::mouseClick(window.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QCOMPARE(ui.texts(), QStringList{"Error Sending !"});
    // On failure a critical message shows and the window stays open and usable.
    QCOMPARE(ui.messages.first().icon, QMessageBox::Critical);
    QVERIFY(window.isVisible());
    QVERIFY(window.isEnabled());
    // The typed texts stay for another try.
    QCOMPARE(window.findChild<QLineEdit *>("Text2")->text(), QStringLiteral("Ann"));
}

// The address me@x is refused as invalid before any request is made, even with the window never
// shown.
void SmallWindowsTest::tellAFriendChecksBeforeSending()
{
    ScriptedUi ui;
    Send_Friend window;
    fill(window, "me@x", "Ann", "ann@y.org");
    QTest::mouseClick(window.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QCOMPARE(ui.texts(), QStringList{"Email Not Valid"});
    QVERIFY(m_service->requests().isEmpty());
}

void SmallWindowsTest::feedbackShowsTheUsersForm()
{
    m_service->script("feedback_orax.asp", QByteArray("<html><body>form</body></html>"));
    Form_FeedBack window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Feedback"));
    // The form loads asynchronously in the web view, so the request is awaited for up to 20
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestsFor("feedback_orax.asp"), QStringList{"feedback_orax.asp?user=42"},
                              20000);
}

void SmallWindowsTest::helpPageOfTopic()
{
    Show_Help window("test intro page");
    // The topic's spaces are encoded as %20 and "_help" is appended to form the item id.
    QCOMPARE(window.pageAddress(), m_service->baseUrl() + "test_page.asp?itemid=test%20intro%20page_help");
}

void SmallWindowsTest::helpDragsWithLeftButtonOnly_data()
{
    // Each row gives the button pressed, the buttons held during the move, and how far the window
    // must move.
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::MouseButtons>("held");
    QTest::addColumn<QPoint>("moved");
    // Only a left press followed by a move with just the left button held drags the window, by the
    // full (20, 15) of the pointer.
    QTest::newRow("left drags") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton) << QPoint(20, 15);
    QTest::newRow("right does not") << Qt::RightButton << Qt::MouseButtons(Qt::RightButton) << QPoint(0, 0);
    QTest::newRow("left and right do not") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton | Qt::RightButton)
                                           << QPoint(0, 0);
    QTest::newRow("no button does not") << Qt::LeftButton << Qt::MouseButtons() << QPoint(0, 0);
}

void SmallWindowsTest::helpDragsWithLeftButtonOnly()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::MouseButtons, held);
    QFETCH(QPoint, moved);
    Show_Help window("Q");
    window.move(100, 100);
    window.show();
    QWidget *surface = window.findChild<QWidget *>("ExpWin");
    const QPointF start(40, 10);
    // The press goes straight to the ExpWin surface at (40, 10), with its screen position derived
    // from the surface.
    QMouseEvent press(QEvent::MouseButtonPress, start, surface->mapToGlobal(start), button, button, Qt::NoModifier);
    QApplication::sendEvent(surface, &press);
    const QPointF to = start + QPointF(20, 15);
    // A move event has no triggering button, so the row's choice goes only into the held buttons.
    QMouseEvent move(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QCOMPARE(window.pos(), QPoint(100, 100) + moved);
}

int main(int argc, char *argv[])
{
    // Qt WebEngine needs shared OpenGL contexts, set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SmallWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_small_windows.moc"
