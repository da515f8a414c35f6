#pragma once

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// Outline and fill shared by every shape; an invalid fill colour means "not filled".
struct ShapeStyle {
    QColor colour = Qt::black;
    QColor fill;
    double width = 1.0;
};

struct LineShape {
    QPointF from;
    QPointF to;
    ShapeStyle style;
};

struct RectShape {
    QRectF box;
    ShapeStyle style;
};

struct EllipseShape {
    QRectF box;
    ShapeStyle style;
};

struct PolygonShape {
    QPolygonF points;
    ShapeStyle style;
};

enum class TextAlign { Left, Centre, Right };

// Text is anchored on its baseline, so placement does not depend on font metrics.
struct TextShape {
    QPointF at;
    QString text;
    QColor colour = Qt::black;
    int pixelSize = 12;
    bool bold = false;
    TextAlign align = TextAlign::Left;
};

using PictureShape = std::variant<LineShape, RectShape, EllipseShape, PolygonShape, TextShape>;

struct PictureRecipe {
    QSize size;
    QColor background = Qt::white;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    std::vector<PictureShape> shapes;
};

struct RecipeResult {
    std::optional<PictureRecipe> recipe;
    QString error;
};

// Reads a recipe from its JSON text; on failure the error names the offending item.
RecipeResult parseRecipe(const QByteArray &json);

// The picture file a recipe file makes: "triangle.gif.json" makes "triangle.gif".
// Empty when the recipe file is not named after a .gif or .jpg picture.
std::optional<QString> pictureFileNameFor(const QString &recipePath);
