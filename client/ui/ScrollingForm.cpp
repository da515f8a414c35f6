/*
 * A container with its own vertical scroll bar at its right edge: when the bar's value changes,
 * every child control moves by the difference in twips and Scrolling is emitted. Min, Max, Value,
 * SmallChange and LargeChange are the bar's own settings, clamped to 16 bits. Each control's twips
 * top is kept as a property so repeated shifts do not drift. An event filter on the parent follows
 * its background colour when MatchBackColor is set, and it moves to the new parent on
 * ParentChange.
 */
#include "ui/ScrollingForm.h"

#include "ui/Twips.h"

#include <QChildEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace {

// Contained controls are moved in twips; the top each control has in twips is
// kept beside it, so repeated shifts never gather rounding errors.
const char *const twipsTopProperty = "_scrollingFormTwipsTop";

int twipsTopOf(QWidget *control)
{
    // Both the stored twips top and the current pixel top are read, so a stored value that no
    // longer matches the widget loses to its real position.
    const QVariant stored = control->property(twipsTopProperty);
    const int top = control->y();
    // A host that moved the control itself has the last word on its place.
    if (stored.isValid() && twips::toPixels(stored.toInt()) == top)
        return stored.toInt();
    return twips::fromPixels(top);
}

} // namespace

ScrollingForm::ScrollingForm(QWidget *parent)
    : QWidget(parent)
{
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    setObjectName(QStringLiteral("ScrollingForm"));
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // Defaults until restore or the setters replace them: a range of 0 to 3000 twips, 125 a step,
    // 300 a page.
    VScroll1->setRange(0, 3000);
    VScroll1->setSingleStep(125);
    VScroll1->setPageStep(300);
    m_backColor = palette().color(QPalette::Button);
    // paintEvent fills the whole surface itself, so no automatic background is wanted.
    setAutoFillBackground(false);
    connect(VScroll1, &QScrollBar::valueChanged, this, &ScrollingForm::onScrollBarMoved);
    watchHost();
    placeScrollBar();
}

int ScrollingForm::to16Bit(int value)
{
    // Keeps values in -32768 to 32767; 40000 becomes 32767.
    return std::clamp(value, int(std::numeric_limits<qint16>::min()), int(std::numeric_limits<qint16>::max()));
}

void ScrollingForm::restore(const Stored &stored)
{
    setBackColor(stored.BackColor.isValid() ? stored.BackColor : palette().color(QPalette::Button));
    // The range is set before the value, so the value is clamped into the new range.
    setMin(stored.Min);
    setMax(stored.Max);
    setValue(stored.Value);
    // Any BorderStyle text except "0" gives the single border; the text itself is kept as stored.
    applyBorder(stored.BorderStyle != QLatin1String("0"));
    m_matchBackColor = stored.MatchBackColor;
    m_borderText = stored.BorderStyle;
    setEnabled(stored.Enabled);
}

void ScrollingForm::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

int ScrollingForm::Min() const { return VScroll1->minimum(); }
void ScrollingForm::setMin(int value) { VScroll1->setMinimum(to16Bit(value)); }
int ScrollingForm::Max() const { return VScroll1->maximum(); }
void ScrollingForm::setMax(int value) { VScroll1->setMaximum(to16Bit(value)); }
int ScrollingForm::Value() const { return VScroll1->value(); }
void ScrollingForm::setValue(int value) { VScroll1->setValue(to16Bit(value)); }
int ScrollingForm::SmallChange() const { return VScroll1->singleStep(); }
void ScrollingForm::setSmallChange(int value) { VScroll1->setSingleStep(to16Bit(value)); }
int ScrollingForm::LargeChange() const { return VScroll1->pageStep(); }
void ScrollingForm::setLargeChange(int value) { VScroll1->setPageStep(to16Bit(value)); }

void ScrollingForm::setBorderStyle(int style)
{
    applyBorder(style != 0);
    m_borderText = style != 0 ? QStringLiteral("bdrSingle") : QStringLiteral("bdrNone");
}

void ScrollingForm::applyBorder(bool single)
{
    m_singleBorder = single;
    // The one-pixel margin keeps the scroll bar inside the drawn frame.
    setContentsMargins(single ? QMargins(1, 1, 1, 1) : QMargins());
    placeScrollBar();
    update();
}

void ScrollingForm::onScrollBarMoved(int position)
{
    // Moving the value from 0 to 125 gives twipsDown -125, so a control at 600 twips goes up to
    // 475.
    shiftContainedControls(m_lastValue - position);
    m_lastValue = position;
    emit Scrolling();
}

void ScrollingForm::shiftContainedControls(int twipsDown)
{
    for (QObject *child : children()) {
        auto *control = qobject_cast<QWidget *>(child);
        // The scroll bar itself and child top-level windows are left where they are.
        if (!control || control == VScroll1 || control->isWindow())
            continue;
        const int top = twipsTopOf(control) + twipsDown;
        control->setProperty(twipsTopProperty, top);
        control->move(control->x(), twips::toPixels(top));
    }
}

void ScrollingForm::placeScrollBar()
{
    const QRect inner = contentsRect();
    const int width = VScroll1->sizeHint().width();
    // Placed against the right of the contents rect, across its full height.
    VScroll1->setGeometry(inner.right() + 1 - width, inner.top(), width, inner.height());
    VScroll1->raise();
}

void ScrollingForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeScrollBar();
}

void ScrollingForm::wheelEvent(QWheelEvent *event)
{
    // One notch is 120 units; smaller deltas, as some touchpads send, truncate to zero and are
    // ignored, which lets the parent take them.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0 || !isEnabled()) {
        event->ignore();
        return;
    }
    // Wheel up scrolls toward Min: one notch up with SmallChange 125 lowers Value by 125.
    setValue(Value() - notches * SmallChange());
    event->accept();
}

void ScrollingForm::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Controls added later must not cover the scroll bar.
    if (event->added() && VScroll1)
        VScroll1->raise();
}

void ScrollingForm::watchHost()
{
    // The filter comes off the old parent first, so palette changes of a former host do not keep
    // arriving.
    if (m_watchedHost)
        m_watchedHost->removeEventFilter(this);
    m_watchedHost = parentWidget();
    if (m_watchedHost)
        m_watchedHost->installEventFilter(this);
}

bool ScrollingForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only palette changes of the watched host count, and only while MatchBackColor is set; the
    // event is still passed on.
    if (watched == m_watchedHost && event->type() == QEvent::PaletteChange && m_matchBackColor)
        setBackColor(m_watchedHost->palette().color(m_watchedHost->backgroundRole()));
    return QWidget::eventFilter(watched, event);
}

bool ScrollingForm::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        watchHost();
    return QWidget::event(event);
}

void ScrollingForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);
    if (m_singleBorder) {
        // The frame is drawn in the palette's Shadow colour on the outermost pixels, inside the
        // margin that applyBorder reserves.
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
