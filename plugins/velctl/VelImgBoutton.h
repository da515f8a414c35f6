#pragma once

#include "plugins/interface/TwipsScale.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWidget>

class Minuteur;

// The image button (class identity "VelBouttonCtl.VelImgBoutton"):
// a push button drawn from three pictures, rest ("up"), hover ("over") and
// pressed ("down"), with an optional cross-fade between rest and hover.
//
// Hosts see only the Qt properties and the five signals below; the signals
// carry their arguments by reference (a handler may change them, and later
// handlers of the same event see the change). Coordinates are in twips,
// 15 per pixel; Button is 1 left, 2 right, 4 middle; Shift is 1 Shift, 2 Ctrl, 4 Alt.
//
// From the keyboard it is a push button too: Tab reaches it, Space, Enter
// and Return raise Click, and a dotted frame shows where the focus is. The
// mouse does not take the focus, so a click leaves the keyboard where it was.
class VelImgBoutton final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap ImgUp READ ImgUp WRITE setImgUp)
    Q_PROPERTY(QPixmap ImgDown READ ImgDown WRITE setImgDown)
    Q_PROPERTY(QPixmap ImgOver READ ImgOver WRITE setImgOver)
    Q_PROPERTY(bool UseAlphaBlend READ UseAlphaBlend WRITE setUseAlphaBlend)

public:
    // The fixed sizes of the off-screen surfaces PicUp, PicDown and PicOver
    // (4605 × 4410, 4365 × 4050 and 4485 × 3930 twips).
    static constexpr QSize upSurfaceSize{307, 294};
    static constexpr QSize downSurfaceSize{291, 270};
    static constexpr QSize overSurfaceSize{299, 262};
    // The surfaces' background (&H00E0E0E0&) and the control's own (system
    // colour 9, the caption text colour: white with the usual colour scheme).
    static constexpr QRgb surfaceBackground = 0xFFE0E0E0;
    static constexpr QRgb controlBackground = 0xFFFFFFFF;
    static constexpr int fadeInterval = 40; // ms per fade step
    static constexpr int fadeTarget = 128;

    explicit VelImgBoutton(QWidget *parent = nullptr);
    ~VelImgBoutton() override;

    QPixmap ImgUp() const { return m_imgUp; }
    QPixmap ImgDown() const { return m_imgDown; }
    QPixmap ImgOver() const { return m_imgOver; }
    bool UseAlphaBlend() const { return m_useAlphaBlend; }
    // Setting a picture rebuilds its surface; when that state is the one shown,
    // it is drawn again (so restoring the properties ends with the up state drawn).
    void setImgUp(const QPixmap &picture);
    void setImgDown(const QPixmap &picture);
    void setImgOver(const QPixmap &picture);
    void setUseAlphaBlend(bool on) { m_useAlphaBlend = on; }

    // Internal state, for tests and diagnostics.
    const QImage &image() const { return m_image; } // the control's persistent image
    const QImage &surfaceUp() const { return m_picUp; }
    const QImage &surfaceDown() const { return m_picDown; }
    const QImage &surfaceOver() const { return m_picOver; }
    int FadeLevel() const { return m_fadeLevel; }
    int Pressed() const { return m_pressed; }
    bool Tracking() const { return m_tracking; }
    bool Inside() const { return m_inside; }
    Minuteur *MinSz() const { return m_minSz; }

    // The accessible "press" action: raises Click, as a click with the mouse would.
    void accessiblePress();

signals:
    void Click();
    void MouseDown(short &Button, short &Shift, float &x, float &y);
    void MouseUp(short &Button, short &Shift, float &x, float &y);
    void MouseOver(float &x, float &y);
    void MouseOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void mouseDown(short button, short shift, float x, float y);
    void mouseMove(float x, float y);
    bool insideTest(float x, float y) const;
    void fadeStep();
    void drawState(const QImage &surface);
    void blendState(const QImage &surface, int opacity);
    void takeCapture();
    void releaseCapture();

    QPixmap m_imgUp;
    QPixmap m_imgDown;
    QPixmap m_imgOver;
    bool m_useAlphaBlend = false;

    QImage m_picUp;
    QImage m_picDown;
    QImage m_picOver;
    QImage m_image;
    // The surface last copied whole onto the image (nullptr after a blend):
    // drawn again when its picture changes or the control grows.
    const QImage *m_shown = nullptr;

    int m_pressed = 0;
    bool m_tracking = false;
    bool m_inside = false;
    int m_fadeLevel = 0;
    bool m_clickArmed = false; // a left press on the control that its release may turn into Click
    Minuteur *m_minSz = nullptr;
};
