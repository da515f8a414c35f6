/*
 * A widget that keeps the last layout's draw operations and repaints them through paintDrawOps on
 * every paint event. Pictures come from its PictureCache. setDrawing, clear and setPaintRadios
 * each change the state and then ask for a repaint.
 */
#include "render/surface/DrawingSurface.h"

#include "render/PictureSizes.h"
#include "render/surface/VerdanaFont.h"

#include <QPainter>

namespace render {

DrawingSurface::DrawingSurface(const QString &questionPictureFolder, const QString &interfacePictureFolder,
                               QWidget *parent)
    : QWidget(parent)
    , m_pictures(questionPictureFolder, interfacePictureFolder)
{
    // The Verdana mapping is made before the first paint, so text is never drawn with an
    // unresolved family.
    useVerdanaOrFallback();
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void DrawingSurface::setDrawing(DrawOps ops, int heightTwips)
{
    m_ops = std::move(ops);
    // The width is kept; the height converts by integer division, e.g. 64000 twips at 15 per pixel
    // gives 4266 pixels.
    resize(width(), heightTwips / twips::perPixel);
    update();
}

void DrawingSurface::clear()
{
    m_ops.clear();
    update();
}

void DrawingSurface::setPaintRadios(bool paint)
{
    m_paintRadios = paint;
    update();
}

void DrawingSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    paintDrawOps(painter, m_ops, m_pictures, m_paintRadios);
}

} // namespace render
