/*
 * Paints picture recipes into QImages. paintRecipe fills a new image with the background, then
 * hands each shape to ShapePainter through std::visit, which picks the overload for the shape's
 * variant type. paintFrames paints that base picture once, copies it for each frame, and draws the
 * frame's extra shapes over the copy. Shape styles become Qt pens with round caps and joins, plus
 * optional solid or gradient brushes. A dial is drawn as its arc, then its ticks, then its labels,
 * all placed by the same angle rule in pointOnDial.
 */
#include "pictures/picture_painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Without a valid fill only the outline is drawn. One colour gives a flat brush. A second colour
// gives a vertical gradient over the shape's bounds, top colour at the top edge and bottom colour
// at the bottom edge.
QBrush fillBrush(const ShapeStyle &style, const QRectF &bounds)
{
    if (!style.fill.isValid())
        return QBrush(Qt::NoBrush);
    if (!style.fillBottom.isValid())
        return QBrush(style.fill);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, style.fill);
    gradient.setColorAt(1, style.fillBottom);
    return QBrush(gradient);
}

// Lines call this without bounds. drawLine does not use the brush, so the empty default rectangle
// has no effect there.
void applyStyle(QPainter &painter, const ShapeStyle &style, const QRectF &bounds = {})
{
    painter.setPen(QPen(style.colour, style.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fillBrush(style, bounds));
}

double alignedX(const QString &line, TextAlign align, double x, const QFont &font)
{
    const double width = QFontMetricsF(font).horizontalAdvance(line);
    switch (align) {
    case TextAlign::Left:
        return x;
    case TextAlign::Centre:
        return x - width / 2;
    case TextAlign::Right:
        return x - width;
    }
    return x;
}

// The angle is zeroAngle plus the value turned into degrees by unitsPerDegree. The image's y axis
// points down, so growing angles turn clockwise on screen. For example, zeroAngle -90, 2 units per
// degree and value 90 give -45 degrees, up and to the right of the centre.
QPointF pointOnDial(const DialShape &dial, double value, double radius)
{
    const double radians = (dial.zeroAngle + value / dial.unitsPerDegree) * std::numbers::pi / 180;
    return dial.centre + QPointF(radius * std::cos(radians), radius * std::sin(radians));
}

bool isLabelled(const DialShape &dial, double value)
{
    // Values are matched within 1e-9, so tick values built by repeated addition still find their
    // label.
    return std::any_of(dial.labels.begin(), dial.labels.end(),
                       [value](double label) { return std::abs(label - value) < 1e-9; });
}

void paintDialArc(QPainter &painter, const DialShape &dial)
{
    const QRectF box(dial.centre - QPointF(dial.radius, dial.radius), QSizeF(2 * dial.radius, 2 * dial.radius));
    // Qt counts arc angles anticlockwise in sixteenths of a degree; the dial counts clockwise.
    const double startDegrees = dial.zeroAngle + dial.first / dial.unitsPerDegree;
    const double spanDegrees = (dial.last - dial.first) / dial.unitsPerDegree;
    painter.setPen(QPen(dial.colour, 2, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts positive angles anticlockwise, so both angles are negated. For example, zeroAngle
    // -90 and first 0 give a start of 90 * 16 = 1440, the top. A range of 360 units at 2 per
    // degree gives a span of -2880, half a turn clockwise.
    painter.drawArc(box, int(std::lround(-startDegrees * 16)), int(std::lround(-spanDegrees * 16)));
}

void paintDialTicks(QPainter &painter, const DialShape &dial)
{
    if (dial.tick <= 0)
        return;
    // The 1e-9 slack keeps the last tick when the summed steps land just under last, as with steps
    // of 0.1 up to 1.0.
    for (double value = dial.first; value <= dial.last + 1e-9; value += dial.tick) {
        const bool major = isLabelled(dial, value);
        painter.setPen(QPen(dial.colour, major ? 2 : 1, Qt::SolidLine, Qt::FlatCap));
        // Labelled ticks are major: 2 pixels wide, running in from the ring to 84% of the radius.
        // The others are 1 pixel wide and reach only to 91%.
        painter.drawLine(pointOnDial(dial, value, dial.radius * (major ? 0.84 : 0.91)),
                         pointOnDial(dial, value, dial.radius));
    }
}

void paintDialLabels(QPainter &painter, const DialShape &dial, const QString &fontFamily)
{
    QFont font(fontFamily);
    font.setPixelSize(dial.pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(dial.colour);
    const QFontMetricsF metrics(font);
    for (double value : dial.labels) {
        const QString text = QString::number(value);
        // Labels sit just outside the ring, where the marks are furthest apart.
        const QPointF centre = pointOnDial(dial, value, dial.radius + dial.pixelSize * 0.9 + 3);
        painter.drawText(QPointF(centre.x() - metrics.horizontalAdvance(text) / 2,
                                 centre.y() + metrics.capHeight() / 2),
                         text);
    }
}

// Holds references only, so it must not outlive the painter and the recipe given to it in
// paintShapes.
struct ShapePainter {
    QPainter &painter;
    const QString &fontFamily;

    void operator()(const LineShape &line) const
    {
        applyStyle(painter, line.style);
        painter.drawLine(line.from, line.to);
    }
    void operator()(const RectShape &rect) const
    {
        applyStyle(painter, rect.style, rect.box);
        if (rect.radius > 0)
            painter.drawRoundedRect(rect.box, rect.radius, rect.radius);
        else
            painter.drawRect(rect.box);
    }
    void operator()(const EllipseShape &ellipse) const
    {
        applyStyle(painter, ellipse.style, ellipse.box);
        painter.drawEllipse(ellipse.box);
    }
    void operator()(const PolygonShape &polygon) const
    {
        applyStyle(painter, polygon.style, polygon.points.boundingRect());
        painter.drawPolygon(polygon.points);
    }
    void operator()(const TextShape &text) const
    {
        QFont font(fontFamily);
        font.setPixelSize(text.pixelSize);
        font.setBold(text.bold);
        painter.setFont(font);
        painter.setPen(text.colour);
        double baseline = text.at.y();
        // Each "\n" starts a new line one lineHeight lower, and every line is aligned on its own
        // about at.x.
        for (const QString &line : text.text.split(QLatin1Char('\n'))) {
            painter.drawText(QPointF(alignedX(line, text.align, text.at.x(), font), baseline), line);
            baseline += text.lineHeight();
        }
    }
    void operator()(const DialShape &dial) const
    {
        paintDialArc(painter, dial);
        paintDialTicks(painter, dial);
        paintDialLabels(painter, dial, fontFamily);
    }
};

void paintShapes(QImage &image, const PictureRecipe &recipe, const ShapeList &shapes)
{
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ShapePainter shapePainter{painter, recipe.fontFamily};
    for (const PictureShape &shape : shapes)
        std::visit(shapePainter, shape);
}

} // namespace

QImage paintRecipe(const PictureRecipe &recipe)
{
    // A see-through background (the desktop icon's) keeps its alpha channel.
    QImage image(recipe.size, recipe.background.alpha() < 255 ? QImage::Format_ARGB32_Premultiplied
                                                               : QImage::Format_RGB32);
    // An opaque background uses RGB32 with no alpha channel; see-through backgrounds keep theirs
    // in the premultiplied format.
    image.fill(recipe.background);
    paintShapes(image, recipe, recipe.shapes);
    return image;
}

QList<QImage> paintFrames(const PictureRecipe &recipe)
{
    const QImage still = paintRecipe(recipe);
    // A recipe with no frames yields exactly one image.
    if (recipe.frames.empty())
        return {still};
    QList<QImage> frames;
    for (const ShapeList &extra : recipe.frames) {
        // Each frame draws on its own copy of the still, so one frame's extra shapes never show in
        // another frame.
        QImage frame = still.copy();
        paintShapes(frame, recipe, extra);
        frames.append(frame);
    }
    return frames;
}
