// orax's host helper for the image button: the plugin found by class identity
// in the program folder's plugins/, the button created from a control-table
// row, its events connected without any velctl header, and the fallback when
// the plugin is missing or broken.
#include "core/ProgramFolder.h"
#include "support/VelTestSupport.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPluginLoader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Three distinct opaque colours, one per button state, so a single pixel read shows which picture
// a pixmap or the drawn button came from.
constexpr QRgb Up = 0xFFFA0A64;
constexpr QRgb Down = 0xFF053C82;
constexpr QRgb Over = 0xFF14F0B4;

} // namespace

// Each test creates buttons in a fresh 640×480 window that cleanup destroys, while the picture
// files and the message answerer live for the whole test case.
class TestImageButtonHost final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pluginMetadataListsTheClassIdentity();
    void createsTheButtonByClassIdentity();
    void defaultsWithoutPictures();
    void eventsReachHandlersByReference();
    void foundByAccessibleName();
    void missingPluginGivesOneMessageAndPlainButtons();
    void brokenPluginGivesOneMessageNamingIt();
    void connectingAnEventTheWidgetLacksFails();

private:
    // Every button is created as a child of the current test window.
    QWidget *create(const ImageButtonPlace &place) { return createImageButton(m_window.get(), place); }
    ImageButtonPlace nextButton() const;

    QTemporaryDir m_pictures;
    // The picture paths are kept as UTF-8 bytes so their constData pointers stay valid for each
    // ImageButtonPlace that refers to them.
    QByteArray m_up, m_down, m_over;
    QList<ShownMessage> m_messages;
    // Holds the answerer that was installed before initTestCase, so cleanupTestCase can put it
    // back.
    MessageAnswerer m_previousAnswerer;
    std::unique_ptr<QWidget> m_window;
};

void TestImageButtonHost::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    const QList<QPair<QByteArray *, QRgb>> pictures{{&m_up, Up}, {&m_down, Down}, {&m_over, Over}};
    int n = 0;
    // The files are named state0.png to state2.png and are solid 115×30 images, the same size as
    // the button, so pixel checks cover the whole picture.
    for (const auto &[path, colour] : pictures) {
        *path = m_pictures.filePath(QStringLiteral("state%1.png").arg(n++)).toUtf8();
        QVERIFY(veltest::solid(colour, {115, 30}).save(QString::fromUtf8(*path)));
    }
    // Messages are recorded instead of being shown, and each is answered Ok; setMessageAnswerer
    // returns the answerer it replaces.
    m_previousAnswerer = setMessageAnswerer([this](const ShownMessage &message) {
        m_messages << message;
        return QMessageBox::Ok;
    });
}

void TestImageButtonHost::init()
{
    // Resets the program folder to the build's own folder, whose plugins/ holds libvelctl.so;
    // tests that point it elsewhere rely on this to undo the change.
    programFolder::setPath(QStringLiteral(ORAX_PROGRAM_DIR));
    m_messages.clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 480);
}

void TestImageButtonHost::cleanup()
{
    // Destroying the window also destroys the buttons and handlers made by the test before the
    // next one starts.
    m_window.reset();
}

void TestImageButtonHost::cleanupTestCase()
{
    setMessageAnswerer(m_previousAnswerer);
    programFolder::setPath({});
}

ImageButtonPlace TestImageButtonHost::nextButton() const
{
    // The place values become the expected geometry when each is divided by 15: 150→10, 300→20,
    // 1725→115, 450→30. The true sets UseAlphaBlend, and "Next" becomes the accessible name.
    return {{"VelImgBoutton13", 150, 300, 1725, 450}, m_up.constData(), m_down.constData(),
            m_over.constData(), true, "Next"};
}

void TestImageButtonHost::pluginMetadataListsTheClassIdentity()
{
    QCOMPARE(imageButtonPluginFolder(), QStringLiteral(ORAX_PROGRAM_DIR "/plugins"));
    // metaData reads the plugin's embedded metadata, so the IID and Keys are checked without
    // creating the factory.
    QPluginLoader loader(QStringLiteral(ORAX_PROGRAM_DIR "/plugins/libvelctl.so"));
    const QJsonObject metaData = loader.metaData();
    QVERIFY2(!metaData.isEmpty(), qPrintable(loader.errorString()));
    QCOMPARE(metaData.value("IID").toString(), QStringLiteral("org.brightvale.orax.ControlFactory/1.0"));
    QVERIFY(metaData.value("MetaData").toObject().value("Keys").toArray().contains(
        QStringLiteral("VelBouttonCtl.VelImgBoutton")));
}

void TestImageButtonHost::createsTheButtonByClassIdentity()
{
    QWidget *button = create(nextButton());
    QVERIFY(button);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(isPluginImageButton(button));
    QCOMPARE(button->metaObject()->className(), "VelImgBoutton");
    QCOMPARE(button->parentWidget(), m_window.get());
    QCOMPARE(button->objectName(), QStringLiteral("VelImgBoutton13"));
    QCOMPARE(button->geometry(), QRect(10, 20, 115, 30));
    QCOMPARE(button->accessibleName(), QStringLiteral("Next"));
    QCOMPARE(m_window->findChild<QWidget *>(QStringLiteral("VelImgBoutton13")), button);
    QCOMPARE(button->property("UseAlphaBlend").toBool(), true);
    const QPixmap up = button->property("ImgUp").value<QPixmap>();
    QCOMPARE(up.size(), QSize(115, 30));
    QCOMPARE(up.toImage().pixel(0, 0), Up);
    QCOMPARE(button->property("ImgDown").value<QPixmap>().toImage().pixel(3, 3), Down);
    QCOMPARE(button->property("ImgOver").value<QPixmap>().toImage().pixel(3, 3), Over);
    // The up state is what the button shows.
    QCOMPARE(button->grab().toImage().pixel(5, 5), Up);

    // A second button comes from the same factory, without a message.
    ImageButtonPlace quit = nextButton();
    quit.place = {"VelImgBoutton14", 1500, 300, 1725, 450};
    quit.caption = "Quit Test";
    QVERIFY(isPluginImageButton(create(quit)));
    QVERIFY(m_messages.isEmpty());
}

void TestImageButtonHost::defaultsWithoutPictures()
{
    // A null or empty picture path leaves that state's pixmap null, and false turns alpha blending
    // off.
    QWidget *button = create({{"VelImgBoutton1", 0, 0, 1500, 600}, nullptr, "", nullptr, false, "Begin"});
    QVERIFY(isPluginImageButton(button));
    QCOMPARE(button->property("UseAlphaBlend").toBool(), false);
    QVERIFY(button->property("ImgUp").value<QPixmap>().isNull());
    QVERIFY(button->property("ImgDown").value<QPixmap>().isNull());
    QVERIFY(button->property("ImgOver").value<QPixmap>().isNull());
    QCOMPARE(button->grab().toImage().pixel(5, 5), 0xFFE0E0E0); // the surface's grey
}

void TestImageButtonHost::eventsReachHandlersByReference()
{
    QWidget *button = create(nextButton());
    QStringList events;
    QList<float> seen;
    // Each connect helper reports success, and handlers receive their arguments by reference.
    QVERIFY(connectClick(button, this, [&] { events << "Click"; }));
    QVERIFY(connectMouseDown(button, this, [&](short &b, short &, float &x, float &) {
        events << "MouseDown";
        b = 3;
        x = 42.0f;
    }));
    // This second MouseDown handler runs after the first and sees b = 3 and x = 42, which proves
    // both handlers share the same arguments.
    QVERIFY(connectMouseDown(button, this, [&](short &b, short &, float &x, float &) { seen << b << x; }));
    QVERIFY(connectMouseUp(button, this, [&](short &b, short &, float &x, float &y) {
        events << "MouseUp";
        seen << b << x << y;
    }));
    QVERIFY(connectMouseOver(button, this, [&](float &x, float &y) {
        events << "MouseOver";
        seen << x << y;
    }));
    QVERIFY(connectMouseOut(button, this, [&] { events << "MouseOut"; }));

    // Handlers receive the pixel position times 15: the point (2, 4) reaches them as 30, 60.
    veltest::move(button, {2, 4});
    veltest::press(button, {2, 4});
    veltest::release(button, {2, 4});
    veltest::move(button, {2, 4});
    // Moving to x = -1 leaves the button, which raises MouseOut.
    veltest::move(button, {-1, 4});
    QCOMPARE(events, QStringList({"MouseOver", "MouseDown", "MouseUp", "Click", "MouseOver", "MouseOut"}));
    // Trace: MouseOver adds 30, 60; the second MouseDown adds 3, 42; MouseUp adds the left button
    // 1 with 30, 60; the second MouseOver adds 30, 60.
    QCOMPARE(seen, QList<float>({30, 60, 3, 42, 1, 30, 60, 30, 60}));

    // Handlers end with their context.
    auto context = std::make_unique<QObject>();
    int clicks = 0;
    // This handler is bound to context, so destroying context disconnects it before the click.
    connectClick(button, context.get(), [&] { ++clicks; });
    context.reset();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks, 0);
    // The count reaches two because the earlier Click handler, bound to this test object, still
    // fires.
    QCOMPARE(events.count("Click"), 2);
}

void TestImageButtonHost::foundByAccessibleName()
{
    QWidget *next = create(nextButton());
    ImageButtonPlace quit = nextButton();
    quit.place = {"VelImgBoutton14", 1500, 300, 1725, 450};
    quit.caption = "Quit Test";
    QWidget *quitButton = create(quit);

    // Every child of the window must be a button in the accessibility tree, and each one is mapped
    // by its spoken name.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.get());
    QVERIFY(window);
    QHash<QString, QObject *> byName;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        QCOMPARE(child->role(), QAccessible::Button);
        byName.insert(child->text(QAccessible::Name), child->object());
    }
    QCOMPARE(byName.value("Next"), next);
    QCOMPARE(byName.value("Quit Test"), quitButton);
}

void TestImageButtonHost::missingPluginGivesOneMessageAndPlainButtons()
{
    QTemporaryDir emptyProgramFolder;
    QVERIFY(emptyProgramFolder.isValid());
    // This folder has no plugins/ at all, so the factory cannot be found.
    programFolder::setPath(emptyProgramFolder.path());

    QWidget *next = create(nextButton());
    ImageButtonPlace quit = nextButton();
    quit.place = {"VelImgBoutton14", 1500, 300, 1725, 450};
    quit.caption = "Quit Test";
    QWidget *quitButton = create(quit);

    // Only one message appears for two buttons; it names the searched folder and the class
    // identity.
    QCOMPARE(m_messages.size(), 1);
    const QString folder = QDir(emptyProgramFolder.path()).filePath("plugins");
    QVERIFY2(m_messages[0].text.contains(folder), qPrintable(m_messages[0].text));
    QVERIFY(m_messages[0].text.contains("VelBouttonCtl.VelImgBoutton"));
    QCOMPARE(m_messages[0].icon, QMessageBox::Warning);
    QCOMPARE(m_messages[0].title, QStringLiteral("ORAX"));

    for (QWidget *button : {next, quitButton}) {
        QVERIFY(!isPluginImageButton(button));
        // The fallback is a plain QPushButton that keeps the object name, geometry, caption and
        // accessible name.
        QVERIFY(qobject_cast<QPushButton *>(button));
    }
    QCOMPARE(next->objectName(), QStringLiteral("VelImgBoutton13"));
    QCOMPARE(next->geometry(), QRect(10, 20, 115, 30));
    QCOMPARE(qobject_cast<QPushButton *>(quitButton)->text(), QStringLiteral("Quit Test"));
    QCOMPARE(quitButton->accessibleName(), QStringLiteral("Quit Test"));

    // The window still works: Click and the mouse events reach their handlers.
    int clicks = 0;
    QList<short> buttons;
    QVERIFY(connectClick(next, this, [&] { ++clicks; }));
    QVERIFY(connectMouseDown(next, this, [&](short &b, short &, float &, float &) { buttons << b; }));
    QVERIFY(connectMouseOver(next, this, [](float &, float &) {}));
    QVERIFY(connectMouseOut(next, this, [] {}));
    QTest::mouseClick(next, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks, 1);
    // The fallback reports a left-button press as button 1.
    QCOMPARE(buttons, QList<short>({1}));
}

void TestImageButtonHost::brokenPluginGivesOneMessageNamingIt()
{
    QTemporaryDir programFolderDir;
    QVERIFY(programFolderDir.isValid());
    // A plugin file that exists but is not a shared library makes the load fail.
    QVERIFY(QDir(programFolderDir.path()).mkpath("plugins"));
    QFile broken(programFolderDir.filePath("plugins/libvelctl.so"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a shared library\n");
    broken.close();
    programFolder::setPath(programFolderDir.path());

    QWidget *button = create(nextButton());
    create(nextButton());
    QCOMPARE(m_messages.size(), 1);
    const QString &text = m_messages[0].text;
    QVERIFY2(text.contains(programFolderDir.filePath("plugins")), qPrintable(text));
    // The message names the file followed by the loader's error text.
    QVERIFY2(text.contains("libvelctl.so: "), qPrintable(text));
    QVERIFY(!isPluginImageButton(button));
    QCOMPARE(button->objectName(), QStringLiteral("VelImgBoutton13"));
}

void TestImageButtonHost::connectingAnEventTheWidgetLacksFails()
{
    QWidget plain;
    // A plain QWidget has no Click or MouseDown event, so connecting fails and returns false.
    QVERIFY(!connectClick(&plain, this, [] {}));
    QVERIFY(!connectMouseDown(&plain, this, [](short &, short &, float &, float &) {}));
    QWidget *button = create(nextButton());
    // A null context is refused even for a real plugin button.
    QVERIFY(!connectClick(button, nullptr, [] {}));
}

QTEST_MAIN(TestImageButtonHost)
#include "tst_image_button_host.moc"
