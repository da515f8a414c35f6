/*
 * Copies or blends one image onto another's top left, working on raw QRgb words of Format_RGB32
 * scan lines. Both functions first bring the source and the target to that format, then walk only
 * the area shared by the two images. copyOnto copies each row as it is; blendOnto mixes each
 * channel through blendChannel at one opacity.
 */
#include "plugins/velctl/Blend.h"

#include <algorithm>

namespace velctl {

namespace {

// Both images are kept as Format_RGB32 by the button; anything else is
// converted once here so the loops below can read QRgb words directly.
QImage asRgb32(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 ? image
                                                  : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

void copyOnto(QImage &target, const QImage &source)
{
    const QImage from = asRgb32(source);
    // The target is converted and assigned back because its scan lines are written as QRgb words,
    // so the caller's image ends up in Format_RGB32.
    if (target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    // Clipping example: a 307 × 294 source onto a 100 × 50 target writes 100 pixels in each of 50
    // rows, and the rest of the source is skipped.
    const int width = std::min(target.width(), from.width());
    const int height = std::min(target.height(), from.height());
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(from.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        std::copy(in, in + width, out);
    }
}

void blendOnto(QImage &target, const QImage &source, int opacity)
{
    // Out-of-range opacity is clamped, so 300 acts as 255 (source only) and −5 as 0 (target
    // unchanged).
    const int a = std::clamp(opacity, 0, 255);
    const QImage from = asRgb32(source);
    if (target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(target.width(), from.width());
    const int height = std::min(target.height(), from.height());
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(from.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb s = in[x];
            const QRgb c = out[x];
            // Example at opacity 128: source 255 over current 0 gives (255 × 128 + 127) ÷ 255 =
            // 32767 ÷ 255 = 128.
            out[x] = qRgb(blendChannel(qRed(s), qRed(c), a),
                          blendChannel(qGreen(s), qGreen(c), a),
                          blendChannel(qBlue(s), qBlue(c), a));
        }
    }
}

} // namespace velctl
