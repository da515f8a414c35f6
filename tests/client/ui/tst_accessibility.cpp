// The window helpers for screen readers and the keyboard: the reading order
// of Tab, names taken from what the eye reads, the notice that is heard
// although nothing on screen changes, and the keys that click a link label.
#include "ui/Accessibility.h"
#include "ui/ClickLabel.h"
#include "ui/ScreenReaderNotice.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Counts the times a widget is shown: each show is the object-shown event
// a screen reader speaks an alert for.
class ShowCounter final : public QObject
{
public:
    explicit ShowCounter(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++count;
        return false;
    }
};

} // namespace

class AccessibilityHelpers final : public QObject
{
    Q_OBJECT
private slots:
    void tabFollowsReadingOrder();
    void namesComeFromWhatTheEyeReads();
    void noticeIsHeardEachTime();
    void clickLabelAnswersTheKeys_data();
    void clickLabelAnswersTheKeys();
    void clickLabelIsALinkAScreenReaderPresses();
};

void AccessibilityHelpers::tabFollowsReadingOrder()
{
    // Created in a scrambled order: two buttons of one row whose tops differ
    // a little, a box in a frame further down, a hidden button, a field above
    // the window's top (the test window's key sink), and a bottom row.
    QWidget window;
    window.resize(600, 400);
    const auto button = [&window](const char *name, QRect place, QWidget *parent = nullptr) {
        auto *created = new QPushButton(QLatin1String(name), parent ? parent : &window);
        created->setObjectName(QLatin1String(name));
        created->setGeometry(place);
        return created;
    };
    button("bottomRight", {400, 350, 80, 30});
    button("rowRight", {300, 52, 80, 30});
    auto *frame = new QWidget(&window);
    frame->setGeometry(0, 150, 600, 100);
    button("inFrame", {20, 10, 80, 30}, frame);
    button("bottomLeft", {20, 352, 80, 30})->hide();
    button("rowLeft", {20, 50, 80, 30});
    auto *sink = new QLineEdit(&window);
    sink->setObjectName(QStringLiteral("sink"));
    sink->setGeometry(10, -60, 80, 20);
    auto *noFocus = button("noFocus", {20, 100, 80, 30});
    noFocus->setFocusPolicy(Qt::NoFocus);

    accessibility::orderTabs(&window);
    QStringList chain;
    QWidget *at = sink;
    int steps = 0;
    do {
        // Every widget sits in the chain; only those Tab stops at count.
        if (at->focusPolicy() & Qt::TabFocus)
            chain << at->objectName();
        at = at->nextInFocusChain();
    } while (at != sink && ++steps < 50);
    QCOMPARE(chain, (QStringList{"sink", "rowLeft", "rowRight", "inFrame", "bottomLeft", "bottomRight"}));
}

void AccessibilityHelpers::namesComeFromWhatTheEyeReads()
{
    QWidget window;
    window.resize(600, 400);
    const auto field = [&window](const char *name, QRect place) {
        auto *created = new QLineEdit(&window);
        created->setObjectName(QLatin1String(name));
        created->setGeometry(place);
        return created;
    };
    const auto label = [&window](const char *text, QRect place) {
        auto *created = new QLabel(QLatin1String(text), &window);
        created->setGeometry(place);
        return created;
    };
    label("Username", {20, 20, 80, 20});
    QLineEdit *beside = field("beside", {110, 20, 150, 20});
    label("Password", {300, 60, 150, 20});
    QLineEdit *below = field("below", {300, 85, 150, 20});
    QLineEdit *tipped = field("tipped", {20, 200, 150, 20});
    tipped->setToolTip(QStringLiteral("Number of questions"));
    label("Far away", {20, 380, 60, 15});
    QLineEdit *alone = field("alone", {500, 200, 80, 20});
    auto *named = field("named", {20, 300, 80, 20});
    named->setAccessibleName(QStringLiteral("Kept"));

    // A tooltip is no name to a screen reader, so four are unnamed.
    QCOMPARE(accessibility::unnamedControls(&window).size(), 4);
    accessibility::nameControls(&window);
    QCOMPARE(accessibility::spokenName(beside), QStringLiteral("Username"));
    QCOMPARE(accessibility::spokenName(below), QStringLiteral("Password"));
    QCOMPARE(accessibility::spokenName(tipped), QStringLiteral("Number of questions"));
    QCOMPARE(accessibility::spokenName(named), QStringLiteral("Kept"));
    // Nothing reads as its caption: it stays unnamed, and the check finds it.
    QCOMPARE(accessibility::unnamedControls(&window), QList<QWidget *>{alone});
}

void AccessibilityHelpers::noticeIsHeardEachTime()
{
    // What a screen reader finds in the window: an alert that is present
    // (not hidden, though nowhere on screen), never a tab stop, named by the
    // latest notice, and shown anew for each notice.
    QWidget window;
    window.resize(200, 100);
    auto *notice = new ScreenReaderNotice(&window);
    window.show();
    QAccessibleInterface *windowTree = QAccessible::queryAccessibleInterface(&window);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(notice);
    QVERIFY(spoken);
    QCOMPARE(windowTree->indexOfChild(spoken) >= 0, true);
    QCOMPARE(spoken->role(), QAccessible::AlertMessage);
    QVERIFY(!(notice->focusPolicy() & Qt::TabFocus));
    QVERIFY(!QRect(QPoint(0, 0), window.size()).intersects(notice->geometry()));

    ShowCounter shows(notice);
    const QString five = QStringLiteral("Five minutes left.");
    notice->announce(five);
    QCOMPARE(spoken->text(QAccessible::Name), five);
    QVERIFY(!spoken->state().invisible);
    // The same words again (the next section) are shown again, so heard again.
    notice->announce(five);
    notice->announce(QStringLiteral("One minute left."));
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("One minute left."));
    QCOMPARE(shows.count, 3);
    QVERIFY(notice->isVisible());
}

void AccessibilityHelpers::clickLabelAnswersTheKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("repeated");
    QTest::addColumn<bool>("clicks");
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << false << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << false << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true;
    QTest::newRow("Space held down") << int(Qt::Key_Space) << 0 << true << false;
    QTest::newRow("Shift+Space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false;
    QTest::newRow("a letter") << int(Qt::Key_A) << 0 << false << false;
}

void AccessibilityHelpers::clickLabelAnswersTheKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, repeated);
    QFETCH(bool, clicks);
    ClickLabel label(QStringLiteral("Close"));
    QSignalSpy clicked(&label, &ClickLabel::Click);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), repeated);
    QApplication::sendEvent(&label, &press);
    QCOMPARE(clicked.size(), clicks ? 1 : 0);
    // A key the label does not take goes on to its window (Return to the
    // default button, say).
    QCOMPARE(press.isAccepted(), clicks);
}

void AccessibilityHelpers::clickLabelIsALinkAScreenReaderPresses()
{
    QWidget window;
    auto *label = new ClickLabel(QStringLiteral("<b>Read</b> more"), &window);
    window.show();
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(label);
    QVERIFY(link);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Read more"));
    QAccessibleActionInterface *actions = link->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(label, &ClickLabel::Click);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), 1);
}

QTEST_MAIN(AccessibilityHelpers)
#include "tst_accessibility.moc"
