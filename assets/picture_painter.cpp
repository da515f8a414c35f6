/*
 * Turns a parsed PictureRecipe into an image. paintRecipe fills a 32-bit RGB image with the
 * background, then draws the shapes in list order, so later shapes cover earlier ones.
 * ShapePainter is the visitor handed to std::visit, with one overload per shape kind. The outline
 * shapes set their pen and brush through applyStyle, while text sets its own font and pen. The
 * painter keeps pen, brush and font from one shape to the next, so each overload sets what it uses
 * before it draws.
 */
#include "picture_painter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// An invalid fill colour gives no brush, so a closed shape is drawn as an outline only. Round caps
// and joins soften the ends of thick lines.
void applyStyle(QPainter &painter, const ShapeStyle &style)
{
    painter.setPen(QPen(style.colour, style.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(style.fill.isValid() ? QBrush(style.fill) : QBrush(Qt::NoBrush));
}

// Moves the anchor left by the measured text width. With x = 100 and a width of 40, Left gives
// 100, Centre gives 80 and Right gives 60. The return after the switch covers a value outside the
// three enumerators.
double alignedX(const TextShape &text, const QFont &font)
{
    const double width = QFontMetricsF(font).horizontalAdvance(text.text);
    switch (text.align) {
    case TextAlign::Left:
        return text.at.x();
    case TextAlign::Centre:
        return text.at.x() - width / 2;
    case TextAlign::Right:
        return text.at.x() - width;
    }
    return text.at.x();
}

struct ShapePainter {
    QPainter &painter;
    // A reference into the recipe, so a ShapePainter must not outlive the recipe it paints.
    const QString &fontFamily;

    void operator()(const LineShape &line) const
    {
        applyStyle(painter, line.style);
        painter.drawLine(line.from, line.to);
    }
    void operator()(const RectShape &rect) const
    {
        applyStyle(painter, rect.style);
        painter.drawRect(rect.box);
    }
    void operator()(const EllipseShape &ellipse) const
    {
        applyStyle(painter, ellipse.style);
        painter.drawEllipse(ellipse.box);
    }
    void operator()(const PolygonShape &polygon) const
    {
        applyStyle(painter, polygon.style);
        painter.drawPolygon(polygon.points);
    }
    void operator()(const TextShape &text) const
    {
        // A new font is built for each text shape, so one text's size or boldness never carries
        // over to the next.
        QFont font(fontFamily);
        font.setPixelSize(text.pixelSize);
        font.setBold(text.bold);
        painter.setFont(font);
        painter.setPen(text.colour);
        painter.drawText(QPointF(alignedX(text, font), text.at.y()), text.text);
    }
};

} // namespace

QImage paintRecipe(const PictureRecipe &recipe)
{
    QImage image(recipe.size, QImage::Format_RGB32);
    image.fill(recipe.background);
    QPainter painter(&image);
    // Antialiasing smooths diagonal edges and text; the image is not flat-coloured after painting.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ShapePainter shapePainter{painter, recipe.fontFamily};
    for (const PictureShape &shape : recipe.shapes)
        std::visit(shapePainter, shape);
    return image;
}
