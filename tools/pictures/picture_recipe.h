#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// Outline and fill shared by every shape; an invalid fill colour means "not filled".
// A valid fillBottom turns the fill into a top-to-bottom gradient from fill to fillBottom.
struct ShapeStyle {
    QColor colour = Qt::black;
    QColor fill;
    QColor fillBottom;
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
    double radius = 0; // corner radius; 0 draws square corners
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
// A "\n" starts a further line, lineHeight pixels below the one before.
struct TextShape {
    QPointF at;
    QString text;
    QColor colour = Qt::black;
    int pixelSize = 12;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    double lineHeight() const { return pixelSize * 1.25; }
};

// A gauge face: an arc with ticks and value labels. A value v sits at the angle
// zeroAngle + v / unitsPerDegree degrees, measured clockwise from the positive x axis
// (y grows downwards), which is how the client computes its needle.
struct DialShape {
    QPointF centre;
    double radius = 0;
    double zeroAngle = 0;
    double unitsPerDegree = 1;
    double first = 0;
    double last = 0;
    double tick = 0; // distance between minor ticks; 0 draws none
    std::vector<double> labels;
    QColor colour = Qt::black;
    int pixelSize = 12;
};

using PictureShape = std::variant<LineShape, RectShape, EllipseShape, PolygonShape, TextShape, DialShape>;
using ShapeList = std::vector<PictureShape>;

struct PictureRecipe {
    QSize size;
    QColor background = Qt::white;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    ShapeList shapes;
    // Animation: each frame is the shapes above plus its own shapes on top.
    // No frames means a still picture.
    std::vector<ShapeList> frames;
    int frameDelayMs = 100;
};

struct RecipeResult {
    std::optional<PictureRecipe> recipe;
    QString error;
};

// Reads a recipe from its JSON text; on failure the error names the offending item.
RecipeResult parseRecipe(const QByteArray &json);

// The same for a recipe that is already a JSON object (one entry of a picture sheet).
RecipeResult parseRecipeObject(const QJsonObject &root);

// Reads a list of shapes; on failure the error names the shape by its 1-based number.
std::variant<ShapeList, QString> parseShapes(const QJsonValue &shapes);

// The picture file a recipe file makes: "triangle.gif.json" makes "triangle.gif".
// Empty when the recipe file is not named after a .gif or .jpg picture.
std::optional<QString> pictureFileNameFor(const QString &recipePath);
