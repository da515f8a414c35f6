// The scrolling container: shifting contained controls, stored values, colours.
#include "ui/ScrollingForm.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

// Each test makes its own ScrollingForm, so no state carries over between tests.
class ScrollingFormTest final : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void sameValueMovesNothing();
    void valueShiftsContainedControlsAndRestores();
    void laterHostMoveIsKept();
    void storedBorder_data();
    void storedBorder();
    void runtimeBorderText();
    void matchBackColor();
    void hostValuesAreClampedTo16Bit();
    void wheelMovesBySmallChange();
    void scrollBarSitsOnRightEdge();
};

// A new form reports a range of 0 to 3000, value 0, steps of 125 and 300, border style 1, and
// takes its back colour from its host.
void ScrollingFormTest::defaults()
{
    ScrollingForm form;
    QCOMPARE(form.Min(), 0);
    QCOMPARE(form.Max(), 3000);
    QCOMPARE(form.Value(), 0);
    QCOMPARE(form.SmallChange(), 125);
    QCOMPARE(form.LargeChange(), 300);
    QCOMPARE(form.BorderStyle(), 1);
    QVERIFY(form.MatchBackColor());
}

// The label is placed after the first setValue, so a second call with the same value must neither
// emit Scrolling nor move it.
void ScrollingFormTest::sameValueMovesNothing()
{
    ScrollingForm form;
    form.setValue(500);
    auto *label = new QLabel(&form);
    label->move(10, 30);
    QSignalSpy scrolled(&form, &ScrollingForm::Scrolling);
    form.setValue(500);
    QCOMPARE(scrolled.count(), 0);
    QCOMPARE(label->pos(), QPoint(10, 30));
}

// The expected positions use units of one fifteenth of a pixel: lower's 200 pixels are 3000 units,
// and 3000 less 1000 gives 2000 units, or 133 pixels. That is not 200 - 66, so the pixel position
// is worked out from the unit position and not shifted pixel by pixel.
void ScrollingFormTest::valueShiftsContainedControlsAndRestores()
{
    QWidget host;
    ScrollingForm form(&host);
    form.setMax(6000);
    auto *top = new QLabel(&form);
    top->move(5, 0);
    auto *lower = new QLabel(&form);
    lower->move(5, 200);
    auto *grandchild = new QLabel(top);
    grandchild->move(0, 7);

    QSignalSpy scrolled(&form, &ScrollingForm::Scrolling);
    // The control must already stand at its new place when the event comes.
    connect(&form, &ScrollingForm::Scrolling, this, [&] { QCOMPARE(top->y(), 1000 / -15); });
    form.setValue(1000);
    QCOMPARE(scrolled.count(), 1);
    QCOMPARE(top->pos(), QPoint(5, -1000 / 15));
    QCOMPARE(lower->y(), (3000 - 1000) / 15);
    // Only direct children of the form move; a child of a moved label keeps its place inside it.
    QCOMPARE(grandchild->y(), 7);
    QCOMPARE(form.lastValue(), 1000);

    // The lambda expects -66, so it has to be disconnected before other values are set.
    disconnect(&form, &ScrollingForm::Scrolling, this, nullptr);
    // Odd values such as 7 and 29 do not divide by 15, yet going back to 0 restores the exact
    // starting places, so rounding must not build up over many steps.
    for (int value : {7, 1333, 29, 5000})
        form.setValue(value);
    form.setValue(0);
    QCOMPARE(top->pos(), QPoint(5, 0));
    QCOMPARE(lower->y(), 200);
}

// With the default range, value 300 is 300 / 15 = 20 pixels, so the label moves from 0 to -20.
void ScrollingFormTest::laterHostMoveIsKept()
{
    ScrollingForm form;
    auto *picture = new QLabel(&form);
    form.setValue(300);
    QCOMPARE(picture->y(), -20);
    // A move made while scrolled is kept: going back to 0 undoes only the 20-pixel shift, which
    // takes 40 to 60.
    picture->move(0, 40);
    form.setValue(0);
    QCOMPARE(picture->y(), 60);
}

// Only the stored text "0" turns the border off; any other text, even an empty one, keeps a single
// border.
void ScrollingFormTest::storedBorder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("style");
    QTest::newRow("zero means none") << "0" << 0;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("other text") << "bdrSingle" << 1;
    QTest::newRow("empty text") << "" << 1;
}

void ScrollingFormTest::storedBorder()
{
    QFETCH(QString, stored);
    QFETCH(int, style);
    ScrollingForm form;
    ScrollingForm::Stored values;
    values.BorderStyle = stored;
    form.restore(values);
    // The margins are empty only when there is no border.
    QCOMPARE(form.contentsMargins().isNull(), style == 0);
    // The stored text comes back exactly as given, with no normalising.
    QCOMPARE(form.borderText(), stored);
    // Reading gives 1 for every stored text except "bdrNone".
    QCOMPARE(form.BorderStyle(), 1);
}

// Setting a style at run time stores a canonical text: 0 becomes "bdrNone" and any other number,
// here 5, becomes "bdrSingle", which reads back as 1.
void ScrollingFormTest::runtimeBorderText()
{
    ScrollingForm form;
    form.setBorderStyle(0);
    QCOMPARE(form.borderText(), QStringLiteral("bdrNone"));
    QCOMPARE(form.BorderStyle(), 0);
    form.setBorderStyle(5);
    QCOMPARE(form.borderText(), QStringLiteral("bdrSingle"));
    QCOMPARE(form.BorderStyle(), 1);
}

// The form that follows its host picks up the host's new window colour. The one restored with
// MatchBackColor off keeps the white it was given.
void ScrollingFormTest::matchBackColor()
{
    QWidget host;
    auto *following = new ScrollingForm(&host);
    auto *keeping = new ScrollingForm(&host);
    ScrollingForm::Stored white;
    white.BackColor = Qt::white;
    white.MatchBackColor = false;
    keeping->restore(white);

    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    host.setPalette(palette);
    QCOMPARE(following->BackColor(), QColor(10, 20, 30));
    QCOMPARE(keeping->BackColor(), QColor(Qt::white));
}

// Each value is clamped to the signed 16-bit range, -32768 to 32767.
void ScrollingFormTest::hostValuesAreClampedTo16Bit()
{
    ScrollingForm form;
    form.setMax(40000);
    QCOMPARE(form.Max(), 32767);
    // After Max has been clamped to 32767, the value is clamped to that same limit.
    form.setValue(100000);
    QCOMPARE(form.Value(), 32767);
    form.setMin(-70000);
    QCOMPARE(form.Min(), -32768);
    form.setSmallChange(50000);
    QCOMPARE(form.SmallChange(), 32767);
}

// The angle delta of -240 is two wheel notches of 120, and at a SmallChange of 1000 that moves
// Value from 0 to 2000.
void ScrollingFormTest::wheelMovesBySmallChange()
{
    ScrollingForm form;
    form.resize(200, 100);
    form.setSmallChange(1000);
    form.setMax(10000);
    auto *surface = new QLabel(&form);
    surface->setGeometry(0, 0, 150, 600);
    form.show();
    QWheelEvent down(QPointF(20, 20), form.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // A real wheel event over the surface travels up to the container, which
    // the label does not use; a sent one stops at its receiver, so send it there.
    QApplication::sendEvent(&form, &down);
    QCOMPARE(form.Value(), 2000);
}

// With no border there are no margins, so the bar fills the whole height and its right() on a
// 300-pixel-wide form is 299.
void ScrollingFormTest::scrollBarSitsOnRightEdge()
{
    ScrollingForm form;
    form.setBorderStyle(0);
    form.resize(300, 200);
    form.show();
    auto *bar = form.findChild<QScrollBar *>("VScroll1");
    QVERIFY(bar);
    QCOMPARE(bar->geometry().right(), 299);
    QCOMPARE(bar->geometry().top(), 0);
    QCOMPARE(bar->height(), 200);
}

// QTEST_MAIN builds a full application object, which these widget tests need.
QTEST_MAIN(ScrollingFormTest)
#include "tst_scrolling_form.moc"
