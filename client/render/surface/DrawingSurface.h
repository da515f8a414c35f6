#pragma once

#include "render/DrawOps.h"
#include "render/surface/SurfacePainter.h"

#include <QWidget>

namespace render {

// A white picture surface that keeps its drawing: it holds the operations of
// the last layout and paints them whenever it is exposed, so scrolling its
// container never asks for a new layout.
class DrawingSurface final : public QWidget
{
    Q_OBJECT
public:
    DrawingSurface(const QString &questionPictureFolder, const QString &interfacePictureFolder,
                   QWidget *parent = nullptr);

    // Replaces the drawing; heightTwips is the surface height the layout asked for.
    void setDrawing(DrawOps ops, int heightTwips);
    void clear();
    const DrawOps &drawing() const { return m_ops; }
    void setPaintRadios(bool paint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DrawOps m_ops;
    PictureCache m_pictures;
    bool m_paintRadios = false;
};

} // namespace render
