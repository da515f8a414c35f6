#pragma once

#include <QImage>

// The pixel work of the image button: whole-surface copies and the
// constant-opacity blend of the fade, on Format_RGB32 images.
namespace velctl {

// One colour channel of the blend: source × a ÷ 255 + current × (255 − a) ÷ 255,
// computed exactly in integers and rounded to the nearest value (the sum never
// falls exactly half-way, since the numerator is an integer over 255).
constexpr int blendChannel(int source, int current, int opacity)
{
    return (source * opacity + current * (255 - opacity) + 127) / 255;
}

// Copies the whole of source, pixel for pixel, to target's top left; what
// lies beyond target's size is clipped and the rest of target is left as it was.
void copyOnto(QImage &target, const QImage &source);

// Blends the whole of source onto target's top left with one constant
// opacity (0..255, no per-pixel alpha), clipped to target like copyOnto.
void blendOnto(QImage &target, const QImage &source, int opacity);

} // namespace velctl
