/*
 * Turns layout draw operations into QPainter calls. paintDrawOps visits each operation with
 * OpPainter, which converts twips to pixels and draws text, lines, pictures and radio boxes.
 * PictureCache loads each picture file once by its full path, keeping question and interface
 * pictures in separate folders.
 */
#include "render/surface/SurfacePainter.h"

#include "protocol/SafeFileName.h"
#include "render/PictureSizes.h"
#include "render/surface/VerdanaFont.h"

#include "plugins/interface/TwipsScale.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>

namespace render {

namespace {

using twips::toPixels;

// Paints one operation of each kind.
struct OpPainter {
    QPainter &painter;
    PictureCache &pictures;
    bool paintRadios;

    void operator()(const TextOp &op) const
    {
        const QFont font = verdana(op.sizePt, op.bold);
        painter.setFont(font);
        // The layout gives the top of the text; QPainter wants the baseline.
        const int baseline = toPixels(op.y) + QFontMetrics(font).ascent();
        painter.drawText(QPoint(toPixels(op.x), baseline), op.text);
    }

    void operator()(const LineOp &op) const
    {
        painter.drawLine(toPixels(op.x1), toPixels(op.y1), toPixels(op.x2), toPixels(op.y2));
    }

    void operator()(const PictureOp &op) const
    {
        // A picture that fails to load comes back as a null image and is skipped, leaving its
        // place blank.
        const QImage image = pictures.question(op.file);
        if (!image.isNull())
            painter.drawImage(QPoint(toPixels(op.left), toPixels(op.top)), image);
    }

    // A radio box is 190 twips high whatever its picture; the picture is cut, not scaled.
    void operator()(const RadioOp &op) const
    {
        if (!paintRadios)
            return;
        const QImage image = pictures.interface(radioPictureFile(op.picture));
        if (image.isNull())
            return;
        // The box width is the image's own width and its height is the operation's height, so
        // anything below that height is clipped away.
        const QRect box(toPixels(op.left), toPixels(op.top), image.width(), toPixels(op.height));
        // save and restore keep the clip from affecting the operations painted after this one.
        painter.save();
        painter.setClipRect(box);
        painter.drawImage(box.topLeft(), image);
        painter.restore();
    }
};

} // namespace

PictureCache::PictureCache(const QString &questionFolder, const QString &interfaceFolder)
    : m_questionFolder(questionFolder)
    , m_interfaceFolder(interfaceFolder)
{
}

QImage PictureCache::question(const QString &file)
{
    return load(m_questionFolder, file);
}

QImage PictureCache::interface(const QString &file)
{
    return load(m_interfaceFolder, file);
}

QImage PictureCache::load(const QString &folder, const QString &file)
{
    // An empty folder or a non-plain name returns a null image without reading anything, and
    // nothing is cached.
    if (folder.isEmpty() || !protocol::isPlainFileName(file))
        return {};
    const QString path = QDir(folder).filePath(file);
    auto found = m_loaded.find(path);
    // A file that fails to load is cached as a null QImage as well, so later paints do not try it
    // again.
    if (found == m_loaded.end())
        found = m_loaded.insert(path, QImage(path));
    return *found;
}

void paintDrawOps(QPainter &painter, const DrawOps &ops, PictureCache &pictures, bool paintRadios)
{
    // The fallback mapping has to exist before verdana() fonts are built for the text operations.
    useVerdanaOrFallback();
    const OpPainter paintOne{painter, pictures, paintRadios};
    // Operations are painted in list order, so a later one draws over an earlier one.
    for (const DrawOp &op : ops)
        std::visit(paintOne, op);
}

} // namespace render
