#include "plugins/velctl/VelImgBoutton.h"

#include "plugins/velctl/Blend.h"
#include "plugins/velctl/Minuteur.h"

#include "plugins/interface/ControlEvents.h"
#include "plugins/interface/KeyActivation.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

using controlEvents::buttonCode;
using controlEvents::shiftCode;
using controlEvents::toTwips;

QImage emptySurface(QSize size)
{
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(VelImgBoutton::surfaceBackground);
    return surface;
}

// The surface of a state: its background with the picture at the top left.
void paintSurface(QImage &surface, const QPixmap &picture)
{
    surface.fill(VelImgBoutton::surfaceBackground);
    if (picture.isNull())
        return;
    QPainter painter(&surface);
    painter.drawPixmap(0, 0, picture);
}

// Screen readers see the control as a push button named by its accessible
// name, with a press action that clicks it.
class VelImgBouttonAccessible final : public keyActivation::PressableAccessible
{
public:
    static constexpr char widgetClass[] = "VelImgBoutton";

    explicit VelImgBouttonAccessible(QWidget *widget)
        : PressableAccessible(widget, QAccessible::Button)
    {
    }

protected:
    void press() override { static_cast<VelImgBoutton *>(widget())->accessiblePress(); }
};

} // namespace

VelImgBoutton::VelImgBoutton(QWidget *parent)
    : QWidget(parent)
    , m_picUp(emptySurface(upSurfaceSize))
    , m_picDown(emptySurface(downSurfaceSize))
    , m_picOver(emptySurface(overSurfaceSize))
    , m_minSz(new Minuteur(this))
{
    static const bool accessibleInstalled =
        (QAccessible::installFactory(keyActivation::accessibleFactory<VelImgBouttonAccessible>), true);
    Q_UNUSED(accessibleInstalled);

    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true); // moves without a press start the hover
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(controlBackground);

    m_minSz->setIntervalle(fadeInterval);
    connect(m_minSz, &Minuteur::Action, this, &VelImgBoutton::fadeStep);
    drawState(m_picUp);
}

VelImgBoutton::~VelImgBoutton() = default;

void VelImgBoutton::setImgUp(const QPixmap &picture)
{
    m_imgUp = picture;
    paintSurface(m_picUp, picture);
    if (m_shown == &m_picUp)
        drawState(m_picUp);
}

void VelImgBoutton::setImgDown(const QPixmap &picture)
{
    m_imgDown = picture;
    paintSurface(m_picDown, picture);
    if (m_shown == &m_picDown)
        drawState(m_picDown);
}

void VelImgBoutton::setImgOver(const QPixmap &picture)
{
    m_imgOver = picture;
    paintSurface(m_picOver, picture);
    if (m_shown == &m_picOver)
        drawState(m_picOver);
}

void VelImgBoutton::accessiblePress()
{
    emit Click();
}

void VelImgBoutton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    // Drawn over the image, never into it: the persistent image stays the
    // pictures' alone.
    // Black dots on a white line: seen on light and dark pictures alike.
    if (hasFocus()) {
        const QRect frame = rect().adjusted(1, 1, -2, -2);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(frame);
    }
}

void VelImgBoutton::keyPressEvent(QKeyEvent *event)
{
    if (!keyActivation::handle(*event, [this] { emit Click(); }))
        QWidget::keyPressEvent(event);
}

void VelImgBoutton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void VelImgBoutton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void VelImgBoutton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The persistent image follows the size the host gives; it keeps its
    // drawing, and a state shown whole is copied again to fill the new area.
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(controlBackground);
    velctl::copyOnto(resized, m_image);
    m_image = resized;
    if (m_shown)
        drawState(*m_shown);
}

void VelImgBoutton::mousePressEvent(QMouseEvent *event)
{
    const float x = toTwips(event->position().x());
    const float y = toTwips(event->position().y());
    m_clickArmed = event->button() == Qt::LeftButton && insideTest(x, y);
    mouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), x, y);
}

void VelImgBoutton::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click: a mouse down with 1, 0, 0, 0. Its
    // release, like the classic toolkit's, raises MouseUp but no second Click.
    m_clickArmed = false;
    mouseDown(1, 0, 0.0f, 0.0f);
}

void VelImgBoutton::mouseDown(short button, short shift, float x, float y)
{
    m_minSz->setActif(false);
    m_pressed = 1;
    drawState(m_picDown);
    emit MouseDown(button, shift, x, y);
}

void VelImgBoutton::mouseMoveEvent(QMouseEvent *event)
{
    // Letting pending interface events run first is left to
    // Qt's event loop, which has already delivered everything queued before
    // this move. A nested processEvents() here could deliver the next move (or
    // a fade step) inside this one, or delete the control under our feet.
    mouseMove(toTwips(event->position().x()), toTwips(event->position().y()));
}

void VelImgBoutton::mouseMove(float x, float y)
{
    if (!m_tracking) {
        m_tracking = true;
        takeCapture();
        m_inside = true;
        if (m_useAlphaBlend)
            m_minSz->setActif(true);
        else
            drawState(m_picOver);
    }
    if (insideTest(x, y)) {
        m_inside = true;
        if (m_pressed == 1)
            drawState(m_picDown);
        else if (m_useAlphaBlend)
            m_minSz->setActif(true); // starting a running timer changes nothing
        else
            drawState(m_picOver);
        emit MouseOver(x, y);
    } else {
        m_inside = false;
        if (m_pressed == 1) {
            drawState(m_picOver); // pressed and away: still armed
        } else {
            m_tracking = false;
            releaseCapture();
            if (m_useAlphaBlend)
                m_minSz->setActif(true);
            else
                drawState(m_picUp);
        }
        emit MouseOut();
    }
}

void VelImgBoutton::mouseReleaseEvent(QMouseEvent *event)
{
    short button = buttonCode(event->button());
    short shift = shiftCode(event->modifiers());
    float x = toTwips(event->position().x());
    float y = toTwips(event->position().y());
    const bool click = m_clickArmed && event->button() == Qt::LeftButton && insideTest(x, y);
    m_clickArmed = false;

    m_pressed = 0;
    m_tracking = false;
    releaseCapture();
    if (m_inside) {
        m_minSz->setActif(false);
        m_fadeLevel = 0;
        drawState(m_picUp); // the hover look returns with the next move
    } else if (m_useAlphaBlend) {
        m_minSz->setActif(true); // fade back to rest
    } else {
        drawState(m_picUp);
    }

    const QPointer<VelImgBoutton> alive(this);
    emit MouseUp(button, shift, x, y);
    if (alive && click)
        emit Click();
}

void VelImgBoutton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Normally the capture shows us the move outside that ends the hover.
    // Where the platform cannot hold a capture (the pointer left the window
    // and no move reached us), the leave ends it the same way.
    if (m_tracking && m_pressed == 0)
        mouseMove(-1.0f, -1.0f);
}

void VelImgBoutton::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden control must not keep the mouse capture (it
    // would take every mouse event of the program), so hiding ends any hover,
    // press or fade and shows rest again.
    if (!m_tracking && m_pressed == 0 && !m_minSz->Actif() && m_fadeLevel == 0)
        return;
    releaseCapture();
    m_tracking = false;
    m_inside = false;
    m_pressed = 0;
    m_clickArmed = false;
    m_minSz->setActif(false);
    m_fadeLevel = 0;
    drawState(m_picUp);
}

bool VelImgBoutton::insideTest(float x, float y) const
{
    // Edges count as inside: x = width (in twips) is still on the control.
    return x >= 0 && y >= 0 && x <= toTwips(width()) && y <= toTwips(height());
}

void VelImgBoutton::fadeStep()
{
    if (m_inside) {
        m_fadeLevel += 10;
        if (m_fadeLevel >= fadeTarget) {
            m_minSz->setActif(false);
            m_fadeLevel = fadeTarget;
        }
        blendState(m_picOver, m_fadeLevel);
    } else {
        m_fadeLevel -= 10;
        if (m_fadeLevel <= 0) {
            m_minSz->setActif(false);
            m_fadeLevel = 0;
        }
        blendState(m_picUp, fadeTarget - m_fadeLevel);
    }
}

void VelImgBoutton::drawState(const QImage &surface)
{
    velctl::copyOnto(m_image, surface);
    m_shown = &surface;
    update();
}

void VelImgBoutton::blendState(const QImage &surface, int opacity)
{
    velctl::blendOnto(m_image, surface, opacity);
    m_shown = nullptr;
    update();
}

void VelImgBoutton::takeCapture()
{
    // A hidden control sees no moves and must not take the program's mouse.
    if (isVisible())
        grabMouse();
}

void VelImgBoutton::releaseCapture()
{
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}
