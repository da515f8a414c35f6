// The image button's own behaviour, tested on the classes the
// plugin is built from: states drawn as pixel values of the control's image,
// the fade stepped tick by tick through ModVar::Timer_Callback, and the events.
#include "plugins/velctl/Blend.h"
#include "plugins/velctl/Minuteur.h"
#include "plugins/velctl/ModVar.h"
#include "plugins/velctl/VelImgBoutton.h"
#include "support/VelTestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMetaMethod>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr QRgb Up = 0xFFFA0A64;   // 250, 10, 100
constexpr QRgb Over = 0xFF14F0B4; // 20, 240, 180
constexpr QRgb Down = 0xFF053C82; // 5, 60, 130

// Drops the alpha byte and prints six lower-case hex digits with leading zeros, so a failed colour
// comparison shows two readable colours instead of two large integers.
QString hex(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// The fade's blend worked out in floating point: round(s·a/255 + c·(255−a)/255).
int referenceChannel(int source, int current, int opacity)
{
    // Adding 0.5 and flooring rounds halves upwards; both terms are non-negative, so this is
    // round-to-nearest. Example: source 20, current 250, opacity 10 gives (200 + 61250) / 255 =
    // 240.98, so 241.
    return static_cast<int>(std::floor((source * opacity + current * (255.0 - opacity)) / 255.0 + 0.5));
}

// Blends red, green and blue separately with referenceChannel; the result is opaque whatever alpha
// the inputs carry.
QRgb referenceBlend(QRgb source, QRgb current, int opacity)
{
    return qRgb(referenceChannel(qRed(source), qRed(current), opacity),
                referenceChannel(qGreen(source), qGreen(current), opacity),
                referenceChannel(qBlue(source), qBlue(current), opacity));
}

// The four arguments of a MouseDown or MouseUp as the recorder's slot saw them, after any handler
// connected earlier may have changed them.
struct MouseArgs {
    short button;
    short shift;
    float x;
    float y;
};

// Records the five events in the order they came.
class Recorder final : public QObject
{
public:
    // The lambdas copy the reference arguments into the lists when each signal reaches this
    // recorder; since the recorder is the context object, its connections end when it is destroyed
    // at the end of the test, before cleanup destroys the window.
    explicit Recorder(VelImgBoutton *button)
    {
        connect(button, &VelImgBoutton::Click, this, [this] { events << QStringLiteral("Click"); });
        connect(button, &VelImgBoutton::MouseDown, this, [this](short &b, short &s, float &x, float &y) {
            events << QStringLiteral("MouseDown");
            downs.append({b, s, x, y});
        });
        connect(button, &VelImgBoutton::MouseUp, this, [this](short &b, short &s, float &x, float &y) {
            events << QStringLiteral("MouseUp");
            ups.append({b, s, x, y});
        });
        connect(button, &VelImgBoutton::MouseOver, this, [this](float &x, float &y) {
            events << QStringLiteral("MouseOver");
            overs.append(QPointF(x, y));
        });
        connect(button, &VelImgBoutton::MouseOut, this, [this] { events << QStringLiteral("MouseOut"); });
    }

    // QStringList::count returns a qsizetype; the cast lets QCOMPARE compare it with plain int
    // literals.
    int count(const QString &event) const { return static_cast<int>(events.count(event)); }

    // Every signal name in arrival order, so tests can check both which events came and their
    // sequence.
    QStringList events;
    QList<MouseArgs> downs;
    QList<MouseArgs> ups;
    QList<QPointF> overs;
};

} // namespace

class TestVelImgBoutton final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void blendArithmeticRoundsToNearest_data();
    void blendArithmeticRoundsToNearest();
    void defaultsOfANewButton();
    void propertiesAndEventsAsThePartGivesThem();
    void surfacesHaveFixedSizesAndGreyBackground();
    void statesAreCopiedToTheTopLeftAndClipped();
    void withoutBlendMovingInAndOutSwitchesAtOnce();
    void withBlendAFullFadeTakesThirteenSteps();
    void withBlendMovingOutAfterFiveStepsFadesBackFromFifty();
    void anInterruptedFadeContinuesFromTheLevelReached();
    void pressDragOutAndBackSwitchesDownAndOver();
    void releaseOutsideRaisesNoClick();
    void releaseInsideRaisesClickAfterMouseUp();
    void releaseInsideEndsTheFadeAndShowsRest();
    void releaseOutsideWithBlendFadesBackToRest();
    void doubleClickIsASecondMouseDownWithOneZeroZeroZero();
    void edgesCountAsInside_data();
    void edgesCountAsInside();
    void buttonAndShiftUseTheClassicCodes();
    void coordinatesAreInTwips();
    void handlerChangingAnArgumentIsSeenByLaterHandlers();
    void hoverTakesAndReleasesTheMouseCapture();
    void hidingReleasesTheCaptureAndShowsRest();
    void theRealTimerDrivesTheFade();
    void accessibleAsAButtonFoundByName();
    void keyboardReachesAndPressesIt_data();
    void keyboardReachesAndPressesIt();

private:
    // Builds a fresh 400 × 300 window holding one button at (20, 30) with solid up, down and over
    // pictures of the button's own size; the edge and twips tests rely on the default 120 × 40.
    void placeButton(bool useAlphaBlend, QSize size = {120, 40});
    // (5, 5) lies inside every state's picture for both sizes placeButton is called with, so the
    // default reads the drawn state rather than a background.
    QRgb pixel(int x = 5, int y = 5) const { return m_button->image().pixel(x, y); }
    // Calls the static callback with the button's current timer id, stepping the fade once without
    // running the event loop.
    void tick() { ModVar::Timer_Callback(m_button->MinSz()->timerId()); }

    // Owns the window; the button is its child, so resetting this pointer in cleanup also deletes
    // the button.
    std::unique_ptr<QWidget> m_window;
    // Non-owning; set by placeButton and cleared in cleanup once the window has deleted the
    // button.
    VelImgBoutton *m_button = nullptr;
};

void TestVelImgBoutton::placeButton(bool useAlphaBlend, QSize size)
{
    // Replacing an earlier window destroys it, together with its button, before the new one is
    // built.
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_button = new VelImgBoutton(m_window.get());
    m_button->setObjectName(QStringLiteral("VelImgBoutton13"));
    // Position (20, 30) is why window point (50, 40) in hoverTakesAndReleasesTheMouseCapture lands
    // at button point (30, 10).
    m_button->setGeometry(QRect(QPoint(20, 30), size));
    m_button->setImgUp(veltest::solid(Up, size));
    m_button->setImgDown(veltest::solid(Down, size));
    m_button->setImgOver(veltest::solid(Over, size));
    m_button->setUseAlphaBlend(useAlphaBlend);
    // Shown (so the hover can take the capture) without running the event
    // loop: the fade timer can only tick when a test says so.
    m_window->show();
}

namespace {

// The handler that was installed before this one, kept so every other message still reaches it.
QtMessageHandler qtMessages = nullptr;

// The offscreen platform has no window-system grab and says so at every
// grabMouse(); Qt's own widget-level grab, which routes the moves, still works
// (hoverTakesAndReleasesTheMouseCapture shows it). Only that line is dropped.
void dropOffscreenGrabNotice(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Compared as the whole text, so any other message, even one containing this sentence, still
    // passes through.
    if (text == QLatin1String("This plugin does not support grabbing the mouse"))
        return;
    qtMessages(type, context, text);
}

} // namespace

void TestVelImgBoutton::initTestCase()
{
    // Installed once for the whole run; the returned previous handler is stored for forwarding.
    qtMessages = qInstallMessageHandler(dropOffscreenGrabNotice);
}

void TestVelImgBoutton::cleanup()
{
    // Destroying the window deletes the button; the two checks then require that no fade timer is
    // left registered and that no widget still holds the mouse grab.
    m_window.reset();
    m_button = nullptr;
    QCOMPARE(ModVar::TimerRegistry().size(), 0);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void TestVelImgBoutton::blendArithmeticRoundsToNearest_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("expected");
    // Both ends: opacity 0 leaves the current value, 255 gives the source value unchanged.
    QTest::newRow("opacity 0 keeps current") << 200 << 17 << 0 << 17;
    QTest::newRow("opacity 255 gives source") << 200 << 17 << 255 << 200;
    QTest::newRow("white onto black at 10") << 255 << 0 << 10 << 10;
    QTest::newRow("black onto white at 10") << 0 << 255 << 10 << 245;
    QTest::newRow("white onto black at 128") << 255 << 0 << 128 << 128;
    // 1 × 128 / 255 = 0.502 rounds to 1 while 1 × 127 / 255 = 0.498 rounds to 0: the blend rounds
    // to nearest rather than truncating.
    QTest::newRow("0.502 rounds up") << 1 << 0 << 128 << 1;   // 128/255
    QTest::newRow("0.498 rounds down") << 1 << 0 << 127 << 0; // 127/255
    // The last three rows are steps traced in the fade tests: 250 towards 20 at 10 gives 241, then
    // 241 towards 20 at 20 gives 223.67, so 224; fading out, 142 towards 250 at 88 gives (22000 +
    // 23714) / 255 = 179.27, so 179.
    QTest::newRow("240.98 rounds up") << 20 << 250 << 10 << 241;
    QTest::newRow("223.67 rounds up") << 20 << 241 << 20 << 224;
    QTest::newRow("179.27 rounds down") << 250 << 142 << 88 << 179;
}

void TestVelImgBoutton::blendArithmeticRoundsToNearest()
{
    QFETCH(int, source);
    QFETCH(int, current);
    QFETCH(int, opacity);
    QFETCH(int, expected);
    // The plugin's integer blend and the floating-point reference must both give the expected
    // value, so a mismatch between them points at the rounding.
    QCOMPARE(velctl::blendChannel(source, current, opacity), expected);
    QCOMPARE(referenceChannel(source, current, opacity), expected);

    // A 3 × 2 target under a 2 × 1 source: only (0, 0) and (1, 0) are blended, while (2, 0) and
    // row 1 must keep the current colour.
    QImage target(3, 2, QImage::Format_RGB32);
    target.fill(qRgb(current, current, current));
    QImage source1(2, 1, QImage::Format_RGB32); // smaller: only its area is blended
    // Red carries the row's source value, while green 0 and blue 255 check that each channel is
    // blended on its own.
    source1.fill(qRgb(source, 0, 255));
    velctl::blendOnto(target, source1, opacity);
    QCOMPARE(qRed(target.pixel(0, 0)), expected);
    QCOMPARE(qRed(target.pixel(1, 0)), expected);
    QCOMPARE(qGreen(target.pixel(1, 0)), velctl::blendChannel(0, current, opacity));
    QCOMPARE(qBlue(target.pixel(1, 0)), velctl::blendChannel(255, current, opacity));
    QCOMPARE(target.pixel(2, 0), qRgb(current, current, current));
    QCOMPARE(target.pixel(0, 1), qRgb(current, current, current));
}

void TestVelImgBoutton::defaultsOfANewButton()
{
    // A button with no parent and no pictures, never shown.
    VelImgBoutton button;
    QCOMPARE(button.UseAlphaBlend(), false);
    QVERIFY(button.ImgUp().isNull());
    QVERIFY(button.ImgDown().isNull());
    QVERIFY(button.ImgOver().isNull());
    QCOMPARE(button.property("UseAlphaBlend").toBool(), false);
    QVERIFY(button.property("ImgUp").value<QPixmap>().isNull());
    QCOMPARE(button.Pressed(), 0);
    QCOMPARE(button.FadeLevel(), 0);
    QCOMPARE(button.Inside(), false);
    QCOMPARE(button.Tracking(), false);
    // The fade timer's interval is 40 and it is not running; no timer is registered until a fade
    // begins.
    QCOMPARE(button.MinSz()->Intervalle(), 40);
    QCOMPARE(button.MinSz()->Actif(), false);
    QCOMPARE(ModVar::TimerRegistry().size(), 0);
    // The up state (an empty picture: the surface's grey) is drawn.
    QCOMPARE(hex(button.image().pixel(0, 0)), hex(VelImgBoutton::surfaceBackground));
}

void TestVelImgBoutton::propertiesAndEventsAsThePartGivesThem()
{
    const QMetaObject &meta = VelImgBoutton::staticMetaObject;
    const QList<QPair<const char *, QMetaType>> properties{
        {"ImgUp", QMetaType::fromType<QPixmap>()},
        {"ImgDown", QMetaType::fromType<QPixmap>()},
        {"ImgOver", QMetaType::fromType<QPixmap>()},
        {"UseAlphaBlend", QMetaType::fromType<bool>()}};
    // Each of the four properties must exist with exactly this type and be writable, so the
    // pictures and the blend switch can be set through the meta-object as well as the setters.
    for (const auto &[name, type] : properties) {
        const int index = meta.indexOfProperty(name);
        QVERIFY2(index >= 0, name);
        QCOMPARE(meta.property(index).metaType(), type);
        QVERIFY(meta.property(index).isWritable());
    }

    QStringList signalsInOrder;
    // Starting at methodOffset skips what QWidget and QObject declare, leaving only the button's
    // own signals in declaration order; the expected list fixes that order and the reference
    // parameters through which a handler can change what later handlers see.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            signalsInOrder << QString::fromLatin1(meta.method(i).methodSignature());
    }
    const QStringList expected{QStringLiteral("Click()"),
                               QStringLiteral("MouseDown(short&,short&,float&,float&)"),
                               QStringLiteral("MouseUp(short&,short&,float&,float&)"),
                               QStringLiteral("MouseOver(float&,float&)"),
                               QStringLiteral("MouseOut()")};
    QCOMPARE(signalsInOrder, expected);
}

void TestVelImgBoutton::surfacesHaveFixedSizesAndGreyBackground()
{
    VelImgBoutton button;
    // The up picture (100 × 30) is smaller than its surface, and the over picture is larger than
    // its own.
    button.setImgUp(veltest::solid(Up, {100, 30}));
    button.setImgOver(veltest::solid(Over, {400, 400})); // larger than its surface: clipped
    // Each state's surface has its own fixed size, whatever the size of the picture given.
    QCOMPARE(button.surfaceUp().size(), QSize(307, 294));
    QCOMPARE(button.surfaceDown().size(), QSize(291, 270));
    QCOMPARE(button.surfaceOver().size(), QSize(299, 262));
    QCOMPARE(hex(button.surfaceUp().pixel(0, 0)), hex(Up));
    QCOMPARE(hex(button.surfaceUp().pixel(99, 29)), hex(Up));
    // To the right of and below the picture, the surface is filled with 0xFFE0E0E0 out to its last
    // pixel.
    QCOMPARE(hex(button.surfaceUp().pixel(100, 0)), hex(0xFFE0E0E0));
    QCOMPARE(hex(button.surfaceUp().pixel(0, 30)), hex(0xFFE0E0E0));
    QCOMPARE(hex(button.surfaceUp().pixel(306, 293)), hex(0xFFE0E0E0));
    QCOMPARE(hex(button.surfaceDown().pixel(290, 269)), hex(0xFFE0E0E0));
    // The over surface's last pixel still has the picture's colour: the rest of the 400 × 400
    // picture is cut off.
    QCOMPARE(hex(button.surfaceOver().pixel(298, 261)), hex(Over));
    QCOMPARE(button.ImgOver().size(), QSize(400, 400)); // the property keeps the whole picture
}

void TestVelImgBoutton::statesAreCopiedToTheTopLeftAndClipped()
{
    // A control larger than the up surface: beyond it the control's own background.
    placeButton(false, {320, 300});
    m_button->setImgUp(veltest::solid(Up, {100, 30}));
    // The control's image takes the control's size, not any surface's.
    QCOMPARE(m_button->image().size(), QSize(320, 300));
    QCOMPARE(hex(pixel(0, 0)), hex(Up));
    QCOMPARE(hex(pixel(100, 0)), hex(VelImgBoutton::surfaceBackground));
    QCOMPARE(hex(pixel(306, 293)), hex(VelImgBoutton::surfaceBackground));
    // Column 307 and row 294 lie just past the 307 × 294 up surface, so they show the control
    // background.
    QCOMPARE(hex(pixel(307, 0)), hex(VelImgBoutton::controlBackground));
    QCOMPARE(hex(pixel(0, 294)), hex(VelImgBoutton::controlBackground));

    // The over surface (299 × 262) replaces only its own area.
    m_button->setImgOver(veltest::solid(Over, {320, 300}));
    // Without a blend, moving in draws the over surface at once.
    veltest::move(m_button, {5, 5});
    QCOMPARE(hex(pixel(298, 261)), hex(Over));
    // The over surface is narrower than the up one, so columns 299 to 306 keep the up surface's
    // grey.
    QCOMPARE(hex(pixel(299, 0)), hex(VelImgBoutton::surfaceBackground)); // left by the up state
    QCOMPARE(hex(pixel(0, 262)), hex(VelImgBoutton::surfaceBackground));
    // Column 310 lies past both surfaces.
    QCOMPARE(hex(pixel(310, 0)), hex(VelImgBoutton::controlBackground));
}

void TestVelImgBoutton::withoutBlendMovingInAndOutSwitchesAtOnce()
{
    placeButton(false);
    Recorder recorder(m_button);
    // Before any mouse event the button shows its up picture.
    QCOMPARE(hex(pixel()), hex(Up));

    // Positions are in the button's own coordinates, as the 120 × 40 limits in edgesCountAsInside
    // show; (10, 10) is inside.
    veltest::move(m_button, {10, 10});
    QCOMPARE(hex(pixel()), hex(Over));
    // The far corner (119, 39) changes too, so the whole control is switched, not only the area
    // under the pointer.
    QCOMPARE(hex(pixel(119, 39)), hex(Over));
    QVERIFY(m_button->Tracking());
    QVERIFY(m_button->Inside());
    // No fade timer starts when blending is off.
    QCOMPARE(m_button->MinSz()->Actif(), false);

    // A further move inside raises MouseOver again, hence two of them below.
    veltest::move(m_button, {60, 20});
    QCOMPARE(hex(pixel()), hex(Over));

    veltest::move(m_button, {200, 20});
    // One move outside ends tracking and returns to up in a single step, with one MouseOut.
    QCOMPARE(hex(pixel()), hex(Up));
    QVERIFY(!m_button->Tracking());
    QVERIFY(!m_button->Inside());
    QCOMPARE(recorder.events, QStringList({"MouseOver", "MouseOver", "MouseOut"}));
}

void TestVelImgBoutton::withBlendAFullFadeTakesThirteenSteps()
{
    placeButton(true);
    Recorder recorder(m_button);
    veltest::move(m_button, {10, 10});
    QCOMPARE(recorder.events, QStringList({"MouseOver"}));
    // With blending on, entering starts the fade timer and registers it under its id.
    QVERIFY(m_button->MinSz()->Actif());
    const int timerId = m_button->MinSz()->timerId();
    QVERIFY(timerId != 0);
    QCOMPARE(ModVar::TimerRegistry().value(ModVar::timerKey(timerId)), m_button->MinSz());
    QCOMPARE(hex(pixel()), hex(Up)); // nothing changes before the first step

    // A second move inside keeps the running timer instead of restarting it, so pointer movement
    // does not reset the fade's pace.
    veltest::move(m_button, {12, 12}); // starting a running timer changes nothing
    QCOMPARE(m_button->MinSz()->timerId(), timerId);

    // Red channel, golden: 250 blended towards 20 with opacities 10, 20, … 120, 128.
    const QList<int> levels{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 128};
    const QList<int> reds{241, 224, 200, 172, 142, 113, 87, 66, 50, 38, 30, 25, 22};
    // Each step blends the over picture onto what the previous step left, so the reference is
    // chained the same way: step one turns red 250 into 241, step two turns 241 into 224.
    QRgb expected = Up;
    for (int step = 0; step < levels.size(); ++step) {
        QVERIFY(m_button->MinSz()->Actif());
        // Uses the id recorded before the fade, which stays available for the late tick after the
        // timer has stopped.
        ModVar::Timer_Callback(timerId);
        QCOMPARE(m_button->FadeLevel(), levels[step]);
        expected = referenceBlend(Over, expected, levels[step]);
        QCOMPARE(hex(pixel()), hex(expected));
        QCOMPARE(hex(pixel(119, 39)), hex(expected));
        QCOMPARE(qRed(pixel()), reds[step]);
    }
    // Stopped at 128, practically at the over picture.
    QCOMPARE(m_button->MinSz()->Actif(), false);
    QCOMPARE(m_button->MinSz()->timerId(), 0);
    QVERIFY(!ModVar::TimerRegistry().contains(ModVar::timerKey(timerId)));
    // Thirteen chained blends leave each channel within 3 of the over colour, not exactly on it.
    QVERIFY(std::abs(qRed(pixel()) - qRed(Over)) <= 3);
    QVERIFY(std::abs(qGreen(pixel()) - qGreen(Over)) <= 3);
    QVERIFY(std::abs(qBlue(pixel()) - qBlue(Over)) <= 3);

    ModVar::Timer_Callback(timerId); // a late tick of the stopped timer is ignored
    QCOMPARE(m_button->FadeLevel(), 128);
    QCOMPARE(hex(pixel()), hex(expected));
}

void TestVelImgBoutton::withBlendMovingOutAfterFiveStepsFadesBackFromFifty()
{
    placeButton(true);
    veltest::move(m_button, {10, 10});
    QRgb expected = Up;
    // Five ticks raise the level to 50, with the reference chained as the fade does it.
    for (int level = 10; level <= 50; level += 10) {
        tick();
        expected = referenceBlend(Over, expected, level);
    }
    QCOMPARE(m_button->FadeLevel(), 50);
    QCOMPARE(hex(pixel()), hex(expected));
    const int timerId = m_button->MinSz()->timerId();

    // (-5, 10) is left of the button: tracking and Inside end, but the fade runs backwards on the
    // same timer instead of switching to up.
    veltest::move(m_button, {-5, 10});
    QVERIFY(!m_button->Inside());
    QVERIFY(!m_button->Tracking());
    QCOMPARE(m_button->MinSz()->timerId(), timerId); // the same timer goes on
    QCOMPARE(ModVar::TimerRegistry().size(), 1);

    // Going out, the level falls by 10 per tick and the up picture is blended at 128 minus the new
    // level: 40 gives 88, 0 gives 128. First step: red 142 towards 250 at 88 gives 179.
    const QList<int> levels{40, 30, 20, 10, 0};
    const QList<int> opacities{88, 98, 108, 118, 128};
    const QList<int> reds{179, 206, 225, 237, 244};
    for (int step = 0; step < levels.size(); ++step) {
        QVERIFY(m_button->MinSz()->Actif());
        tick();
        QCOMPARE(m_button->FadeLevel(), levels[step]);
        expected = referenceBlend(Up, expected, opacities[step]);
        QCOMPARE(hex(pixel()), hex(expected));
        QCOMPARE(qRed(pixel()), reds[step]);
    }
    // Reaching 0 stops the timer and unregisters it.
    QCOMPARE(m_button->MinSz()->Actif(), false);
    QCOMPARE(ModVar::TimerRegistry().size(), 0);
}

void TestVelImgBoutton::anInterruptedFadeContinuesFromTheLevelReached()
{
    placeButton(true);
    veltest::move(m_button, {10, 10});
    // Five ticks in reach level 50.
    for (int i = 0; i < 5; ++i)
        tick();
    // Two ticks out lower it to 40, then 30.
    veltest::move(m_button, {10, 100}); // out: 40, 30
    tick();
    tick();
    QCOMPARE(m_button->FadeLevel(), 30);
    // The reference continues from whatever the image shows at level 30.
    QRgb expected = pixel();
    veltest::move(m_button, {10, 10}); // back in: from 30 upwards
    QVERIFY(m_button->Tracking());
    // Back inside, the level rises from 30 to 40 and the over picture is blended at the new level
    // 40, rather than starting again from 10.
    tick();
    QCOMPARE(m_button->FadeLevel(), 40);
    expected = referenceBlend(Over, expected, 40);
    QCOMPARE(hex(pixel()), hex(expected));
}

void TestVelImgBoutton::pressDragOutAndBackSwitchesDownAndOver()
{
    placeButton(false);
    Recorder recorder(m_button);
    veltest::move(m_button, {10, 10});
    // Pressing inside shows the down picture at once and sets Pressed to 1.
    veltest::press(m_button, {10, 10});
    QCOMPARE(m_button->Pressed(), 1);
    QCOMPARE(hex(pixel()), hex(Down));

    // The third argument keeps the left button held during the move.
    veltest::move(m_button, {150, 10}, Qt::LeftButton); // pressed and away
    // Dragged out while pressed, the button shows over rather than up.
    QCOMPARE(hex(pixel()), hex(Over));
    QCOMPARE(m_button->Pressed(), 1);
    QVERIFY(m_button->Tracking()); // still armed
    QVERIFY(!m_button->Inside());

    veltest::move(m_button, {160, 10}, Qt::LeftButton); // each move outside: MouseOut again
    veltest::move(m_button, {50, 20}, Qt::LeftButton);
    // Moving back inside while pressed brings the down picture back and raises MouseOver.
    QCOMPARE(hex(pixel()), hex(Down));
    QVERIFY(m_button->Inside());
    QCOMPARE(recorder.events,
             QStringList({"MouseOver", "MouseDown", "MouseOut", "MouseOut", "MouseOver"}));
}

void TestVelImgBoutton::releaseOutsideRaisesNoClick()
{
    placeButton(false);
    Recorder recorder(m_button);
    veltest::move(m_button, {10, 10});
    veltest::press(m_button, {10, 10});
    // The pointer leaves with the button held and is released outside.
    veltest::move(m_button, {10, 80}, Qt::LeftButton);
    veltest::release(m_button, {10, 80});
    QCOMPARE(recorder.count("Click"), 0);
    // MouseUp is raised even outside; only Click is withheld.
    QCOMPARE(recorder.count("MouseUp"), 1);
    QCOMPARE(m_button->Pressed(), 0);
    QVERIFY(!m_button->Tracking());
    // After the release the button is back at rest, tracking has ended and the mouse grab is given
    // up.
    QCOMPARE(hex(pixel()), hex(Up));
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void TestVelImgBoutton::releaseInsideRaisesClickAfterMouseUp()
{
    placeButton(false);
    Recorder recorder(m_button);
    veltest::move(m_button, {10, 10});
    veltest::press(m_button, {10, 10});
    veltest::move(m_button, {10, 80}, Qt::LeftButton);
    veltest::move(m_button, {30, 20}, Qt::LeftButton);
    veltest::release(m_button, {30, 20});
    // MouseUp comes before Click, after the drag out and back in.
    QCOMPARE(recorder.events, QStringList({"MouseOver", "MouseDown", "MouseOut", "MouseOver",
                                           "MouseUp", "Click"}));
    QCOMPARE(hex(pixel()), hex(Up)); // rest until the next move
    QVERIFY(!m_button->Tracking());
    // The next move inside starts hovering again and shows over.
    veltest::move(m_button, {31, 20});
    QCOMPARE(hex(pixel()), hex(Over));

    // A right click or a press that began elsewhere is no Click.
    veltest::press(m_button, {30, 20}, Qt::RightButton);
    veltest::release(m_button, {30, 20}, Qt::RightButton);
    veltest::release(m_button, {30, 20});
    QCOMPARE(recorder.count("Click"), 1);
}

void TestVelImgBoutton::releaseInsideEndsTheFadeAndShowsRest()
{
    placeButton(true);
    veltest::move(m_button, {10, 10});
    // Two ticks reach level 20.
    tick();
    tick();
    veltest::press(m_button, {10, 10});
    QCOMPARE(m_button->MinSz()->Actif(), false); // mouse down stops the fade
    QCOMPARE(hex(pixel()), hex(Down));
    // Releasing inside resets the level to 0 and shows up directly, with no fade back.
    veltest::release(m_button, {10, 10});
    QCOMPARE(m_button->FadeLevel(), 0);
    QCOMPARE(m_button->MinSz()->Actif(), false);
    QCOMPARE(hex(pixel()), hex(Up));
}

void TestVelImgBoutton::releaseOutsideWithBlendFadesBackToRest()
{
    placeButton(true);
    veltest::move(m_button, {10, 10});
    // One tick: level 10.
    tick();
    veltest::press(m_button, {10, 10});
    veltest::move(m_button, {10, 90}, Qt::LeftButton);
    // Dragged out while pressed, the over picture is drawn whole, not blended.
    QCOMPARE(hex(pixel()), hex(Over));
    veltest::release(m_button, {10, 90});
    // Releasing outside restarts the timer to fade back from level 10, but the image stays
    // unchanged until the next tick.
    QVERIFY(m_button->MinSz()->Actif());
    QCOMPARE(hex(pixel()), hex(Over));
    tick(); // 10 − 10 = 0: one blend of the up picture at 128, then stop
    QCOMPARE(m_button->FadeLevel(), 0);
    QCOMPARE(m_button->MinSz()->Actif(), false);
    // One blend of up onto over at 128 is not exactly up, so the rest reached after a fade differs
    // from the up picture.
    QCOMPARE(hex(pixel()), hex(referenceBlend(Up, Over, 128)));
}

void TestVelImgBoutton::doubleClickIsASecondMouseDownWithOneZeroZeroZero()
{
    placeButton(false);
    Recorder recorder(m_button);
    // Qt's sequence for a double click: press, release, double click, release.
    veltest::press(m_button, {30, 20});
    veltest::release(m_button, {30, 20});
    // The double-click event is reported as a second MouseDown and shows the down picture again.
    veltest::doubleClick(m_button, {30, 20});
    QCOMPARE(m_button->Pressed(), 1);
    QCOMPARE(hex(pixel()), hex(Down));
    veltest::release(m_button, {30, 20});
    // Only the first release raises Click; the release after the double click gives MouseUp alone.
    QCOMPARE(recorder.events, QStringList({"MouseDown", "MouseUp", "Click", "MouseDown", "MouseUp"}));
    QCOMPARE(recorder.downs.size(), 2);
    // The second MouseDown carries button 1, shift 0 and position (0, 0), not the pointer's place,
    // while the first carries it: 30 px × 15 = 450 twips.
    QCOMPARE(recorder.downs[1].button, short(1));
    QCOMPARE(recorder.downs[1].shift, short(0));
    QCOMPARE(recorder.downs[1].x, 0.0f);
    QCOMPARE(recorder.downs[1].y, 0.0f);
    QCOMPARE(recorder.downs[0].x, 450.0f);
}

void TestVelImgBoutton::edgesCountAsInside_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<bool>("inside");
    // The button is 120 × 40, so x = 120 and y = 40 lie on its far edges and still count as
    // inside; 0.2 beyond either, or anything below 0, is outside.
    QTest::newRow("top left corner") << QPointF(0, 0) << true;
    QTest::newRow("right edge") << QPointF(120, 10) << true;
    QTest::newRow("bottom edge") << QPointF(10, 40) << true;
    QTest::newRow("bottom right corner") << QPointF(120, 40) << true;
    QTest::newRow("just beyond the right edge") << QPointF(120.2, 10) << false;
    QTest::newRow("just beyond the bottom edge") << QPointF(10, 40.2) << false;
    QTest::newRow("left of the control") << QPointF(-0.2, 10) << false;
    QTest::newRow("above the control") << QPointF(10, -1) << false;
}

void TestVelImgBoutton::edgesCountAsInside()
{
    QFETCH(QPointF, position);
    QFETCH(bool, inside);
    placeButton(false);
    Recorder recorder(m_button);
    veltest::move(m_button, {10, 10});
    // The drag runs with the button pressed, so the move raises MouseOver or MouseOut for the
    // tested point and the release decides the Click.
    veltest::press(m_button, {10, 10});
    veltest::move(m_button, position, Qt::LeftButton);
    QCOMPARE(m_button->Inside(), inside);
    // The last event is the one raised for the tested point.
    QCOMPARE(recorder.events.last(), inside ? QStringLiteral("MouseOver") : QStringLiteral("MouseOut"));
    veltest::release(m_button, position);
    QCOMPARE(recorder.count("Click"), inside ? 1 : 0);
}

void TestVelImgBoutton::buttonAndShiftUseTheClassicCodes()
{
    placeButton(false);
    Recorder recorder(m_button);
    // Right is 2, middle 4, left 1; Shift is 1, Control 2 and Alt 4, so Control + Alt gives 6.
    veltest::press(m_button, {1, 1}, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
    // The release reports the modifiers held at the release (Shift, 1), not those of the press.
    veltest::release(m_button, {1, 1}, Qt::RightButton, Qt::ShiftModifier);
    // No release is needed between presses; each raises its own MouseDown.
    veltest::press(m_button, {1, 1}, Qt::MiddleButton, Qt::ShiftModifier);
    veltest::press(m_button, {1, 1}, Qt::LeftButton);
    QCOMPARE(recorder.downs.size(), 3);
    QCOMPARE(recorder.downs[0].button, short(2));
    QCOMPARE(recorder.downs[0].shift, short(6));
    QCOMPARE(recorder.ups[0].button, short(2));
    QCOMPARE(recorder.ups[0].shift, short(1));
    QCOMPARE(recorder.downs[1].button, short(4));
    QCOMPARE(recorder.downs[1].shift, short(1));
    QCOMPARE(recorder.downs[2].button, short(1));
    QCOMPARE(recorder.downs[2].shift, short(0));
}

void TestVelImgBoutton::coordinatesAreInTwips()
{
    placeButton(false);
    Recorder recorder(m_button);
    // Each pixel is 15 twips here: (10, 20) becomes (150, 300).
    veltest::move(m_button, {10, 20});
    // A fractional position keeps its fraction: 7.5 × 15 = 112.5 and 3 × 15 = 45.
    veltest::press(m_button, {7.5, 3});
    // Release at the last pixel (119, 39) gives 1785 and 585.
    veltest::release(m_button, {119, 39});
    QCOMPARE(recorder.overs.first(), QPointF(150, 300));
    QCOMPARE(recorder.downs[0].x, 112.5f);
    QCOMPARE(recorder.downs[0].y, 45.0f);
    QCOMPARE(recorder.ups[0].x, 1785.0f);
    QCOMPARE(recorder.ups[0].y, 585.0f);
}

void TestVelImgBoutton::handlerChangingAnArgumentIsSeenByLaterHandlers()
{
    placeButton(false);
    QList<float> seen;
    // Connections made with this context end when it is destroyed at the end of the test.
    QObject context;
    // Connected first, so it runs first and writes through the references.
    connect(m_button, &VelImgBoutton::MouseDown, &context, [](short &button, short &, float &x, float &) {
        button = 9;
        x = 42.0f;
    });
    // Runs second and sees button 9 and x 42, because every handler receives the same variables.
    connect(m_button, &VelImgBoutton::MouseDown, &context, [&seen](short &button, short &, float &x, float &) {
        seen << button << x;
    });
    connect(m_button, &VelImgBoutton::MouseOver, &context, [](float &, float &y) { y = -1.0f; });
    connect(m_button, &VelImgBoutton::MouseOver, &context, [&seen](float &, float &y) { seen << y; });
    // The press raises MouseDown; the move inside with the button held raises MouseOver.
    veltest::press(m_button, {10, 10});
    veltest::move(m_button, {10, 10}, Qt::LeftButton);
    QCOMPARE(seen, QList<float>({9.0f, 42.0f, -1.0f}));
}

void TestVelImgBoutton::hoverTakesAndReleasesTheMouseCapture()
{
    // Through the window, as real pointer moves arrive.
    placeButton(false);
    // A real exposed window is needed so QTest can send pointer events through the platform
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    Recorder recorder(m_button);
    QWindow *window = m_window->windowHandle();
    // Window point (50, 40) is button point (30, 10), inside the button; hovering takes the mouse
    // grab.
    QTest::mouseMove(window, QPoint(50, 40));
    QCOMPARE(QWidget::mouseGrabber(), m_button);
    QCOMPARE(hex(pixel()), hex(Over));
    // Outside the button but inside the window: the capture brings the move to the button.
    QTest::mouseMove(window, QPoint(300, 200));
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(recorder.count("MouseOut"), 1);
    QCOMPARE(hex(pixel()), hex(Up));

    // A full click through the window starts from hover again and raises one Click.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
    QCOMPARE(recorder.count("Click"), 1);
}

void TestVelImgBoutton::hidingReleasesTheCaptureAndShowsRest()
{
    placeButton(true);
    // One tick runs the fade to level 10 while the button holds the grab.
    veltest::move(m_button, {10, 10});
    tick();
    QCOMPARE(QWidget::mouseGrabber(), m_button);
    // Hiding ends the hover entirely: grab released, tracking and timer stopped, level back to 0,
    // up drawn.
    m_button->hide();
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QVERIFY(!m_button->Tracking());
    QCOMPARE(m_button->MinSz()->Actif(), false);
    QCOMPARE(m_button->FadeLevel(), 0);
    QCOMPARE(hex(pixel()), hex(Up));
}

void TestVelImgBoutton::theRealTimerDrivesTheFade()
{
    placeButton(true);
    veltest::move(m_button, {10, 10});
    // QTRY_COMPARE_WITH_TIMEOUT polls while the event loop runs, so the real timer drives all
    // thirteen steps; 5000 ms is the limit.
    QTRY_COMPARE_WITH_TIMEOUT(m_button->FadeLevel(), 128, 5000);
    QCOMPARE(m_button->MinSz()->Actif(), false);
    // Green ends within 3 of the over colour, as in the stepped test.
    QVERIFY(std::abs(qGreen(pixel()) - qGreen(Over)) <= 3);
}

void TestVelImgBoutton::accessibleAsAButtonFoundByName()
{
    placeButton(false);
    // The accessible name is what the lookup below searches for.
    m_button->setAccessibleName(QStringLiteral("Quit Test"));
    Recorder recorder(m_button);

    QAccessibleInterface *windowInterface = QAccessible::queryAccessibleInterface(m_window.get());
    QVERIFY(windowInterface);
    QAccessibleInterface *found = nullptr;
    // Only the window's direct children are searched; if several carry the name, the last one
    // wins.
    for (int i = 0; i < windowInterface->childCount(); ++i) {
        QAccessibleInterface *child = windowInterface->child(i);
        if (child && child->text(QAccessible::Name) == QLatin1String("Quit Test"))
            found = child;
    }
    QVERIFY(found);
    QCOMPARE(found->object(), m_button);
    // Exposed with the Button role and a press action.
    QCOMPARE(found->role(), QAccessible::Button);
    QAccessibleActionInterface *actions = found->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press action raises Click alone, with no MouseDown or MouseUp.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(recorder.events, QStringList({"Click"}));
}

void TestVelImgBoutton::keyboardReachesAndPressesIt_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("events");
    // Space, Return and keypad Enter press the button; keypad keys arrive with KeypadModifier set.
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << QStringList{"Click"};
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << QStringList{"Click"};
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringList{"Click"};
    // Other keys, and Return with Control held, raise nothing.
    QTest::newRow("a letter") << int(Qt::Key_A) << 0 << QStringList{};
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << QStringList{};
}

void TestVelImgBoutton::keyboardReachesAndPressesIt()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, events);
    placeButton(false);
    // Tab reaches it; a click with the mouse does not move the focus.
    QVERIFY(m_button->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(m_button->focusPolicy() & Qt::ClickFocus));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Focused with the tab reason, as keyboard navigation would reach it.
    m_button->setFocus(Qt::TabFocusReason);
    QVERIFY(m_button->hasFocus());
    // Captured while focused, so it includes whatever focus painting there is.
    const QImage before = m_button->grab().toImage();
    Recorder recorder(m_button);
    // Each key click is a press and a release sent to the focused button.
    QTest::keyClick(m_button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(recorder.events, events);
    // The focus frame is painted over the picture, not into the image.
    QCOMPARE(m_button->image().pixel(1, 1), Up);
    m_button->clearFocus();
    // Clearing focus changes what the widget paints, while image() kept the up colour above.
    QVERIFY(m_button->grab().toImage() != before);
}

QTEST_MAIN(TestVelImgBoutton)
#include "tst_velimgboutton.moc"
