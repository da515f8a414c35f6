/*
 * Reads recipe JSON into a PictureRecipe, and maps a recipe file name to the picture it makes.
 * parseRecipe checks the root object, then reads the size, background and font. It hands each
 * element of "shapes" to readShape, which picks a reader by the "shape" key. Readers share small
 * helpers that either fill an output and return nothing, or return an error text. The first error
 * stops parsing and comes back prefixed with the 1-based shape number. Optional fields that are
 * absent keep the defaults declared in the recipe structs.
 */
#include "picture_recipe.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Largest accepted width or height of a picture, in pixels.
constexpr int maxSide = 4000;

// Each reader either fills its output or returns an error text.
using ReadError = std::optional<QString>;

// Needs an array of exactly two JSON numbers. A missing key reads as an empty array and so gives
// the same error; [3, "4"] fails as well.
ReadError readNumberPair(const QJsonObject &item, const QString &key, QPointF &out)
{
    const QJsonArray pair = item.value(key).toArray();
    if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
        return QStringLiteral("\"%1\" must be a pair of numbers").arg(key);
    out = QPointF(pair[0].toDouble(), pair[1].toDouble());
    return std::nullopt;
}

// An absent key leaves out unchanged, so the caller's default survives. A present key must name a
// colour QColor accepts.
ReadError readColour(const QJsonObject &item, const QString &key, QColor &out)
{
    if (!item.contains(key))
        return std::nullopt;
    const QColor colour(item.value(key).toString());
    if (!colour.isValid())
        return QStringLiteral("\"%1\" is not a colour").arg(key);
    out = colour;
    return std::nullopt;
}

ReadError readStyle(const QJsonObject &item, ShapeStyle &style)
{
    if (auto error = readColour(item, QStringLiteral("colour"), style.colour))
        return error;
    if (auto error = readColour(item, QStringLiteral("fill"), style.fill))
        return error;
    if (item.contains(QStringLiteral("width"))) {
        style.width = item.value(QStringLiteral("width")).toDouble(-1);
        if (style.width <= 0)
            return QStringLiteral("\"width\" must be a positive number");
    }
    return std::nullopt;
}

// The box is given by its top-left corner "at" and its "size". The sizes are not range-checked
// here.
ReadError readBox(const QJsonObject &item, QRectF &box)
{
    QPointF at;
    QPointF size;
    if (auto error = readNumberPair(item, QStringLiteral("at"), at))
        return error;
    if (auto error = readNumberPair(item, QStringLiteral("size"), size))
        return error;
    // For example, at [10, 20] with size [30, 40] gives a box spanning x 10 to 40 and y 20 to 60.
    box = QRectF(at, QSizeF(size.x(), size.y()));
    return std::nullopt;
}

std::variant<PictureShape, QString> readLine(const QJsonObject &item)
{
    LineShape line;
    if (auto error = readNumberPair(item, QStringLiteral("from"), line.from))
        return *error;
    if (auto error = readNumberPair(item, QStringLiteral("to"), line.to))
        return *error;
    if (auto error = readStyle(item, line.style))
        return *error;
    return PictureShape(line);
}

// Shared by RectShape and EllipseShape, which both hold just a box and a style.
template <typename BoxShape>
std::variant<PictureShape, QString> readBoxShape(const QJsonObject &item)
{
    BoxShape shape;
    if (auto error = readBox(item, shape.box))
        return *error;
    if (auto error = readStyle(item, shape.style))
        return *error;
    return PictureShape(shape);
}

std::variant<PictureShape, QString> readPolygon(const QJsonObject &item)
{
    PolygonShape polygon;
    // A missing or non-array "points" reads as empty and then fails the three-point check below.
    const QJsonArray points = item.value(QStringLiteral("points")).toArray();
    for (const QJsonValue &point : points) {
        const QJsonArray pair = point.toArray();
        if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
            return QStringLiteral("\"points\" must hold pairs of numbers");
        polygon.points << QPointF(pair[0].toDouble(), pair[1].toDouble());
    }
    // Checked after every pair is read, so a malformed pair is reported before a short list.
    if (polygon.points.size() < 3)
        return QStringLiteral("a polygon needs at least three points");
    if (auto error = readStyle(item, polygon.style))
        return *error;
    return PictureShape(polygon);
}

std::optional<TextAlign> alignFromName(const QString &name)
{
    if (name == QLatin1String("left"))
        return TextAlign::Left;
    if (name == QLatin1String("centre"))
        return TextAlign::Centre;
    if (name == QLatin1String("right"))
        return TextAlign::Right;
    return std::nullopt;
}

std::variant<PictureShape, QString> readText(const QJsonObject &item)
{
    TextShape text;
    if (auto error = readNumberPair(item, QStringLiteral("at"), text.at))
        return *error;
    if (!item.value(QStringLiteral("text")).isString())
        return QStringLiteral("\"text\" must be a text");
    text.text = item.value(QStringLiteral("text")).toString();
    if (auto error = readColour(item, QStringLiteral("colour"), text.colour))
        return *error;
    // An absent "size" keeps the default of 12, which lies inside the accepted range.
    text.pixelSize = item.value(QStringLiteral("size")).toInt(text.pixelSize);
    if (text.pixelSize < 4 || text.pixelSize > 200)
        return QStringLiteral("\"size\" must be a whole number from 4 to 200");
    text.bold = item.value(QStringLiteral("bold")).toBool(false);
    // An absent "align" is read as "left".
    const auto align = alignFromName(item.value(QStringLiteral("align")).toString(QStringLiteral("left")));
    if (!align)
        return QStringLiteral("\"align\" must be left, centre or right");
    text.align = *align;
    return PictureShape(text);
}

// A missing "shape" key reads as an empty name and falls through to the unknown-shape error.
std::variant<PictureShape, QString> readShape(const QJsonObject &item)
{
    const QString kind = item.value(QStringLiteral("shape")).toString();
    if (kind == QLatin1String("line"))
        return readLine(item);
    if (kind == QLatin1String("rect"))
        return readBoxShape<RectShape>(item);
    if (kind == QLatin1String("ellipse"))
        return readBoxShape<EllipseShape>(item);
    if (kind == QLatin1String("polygon"))
        return readPolygon(item);
    if (kind == QLatin1String("text"))
        return readText(item);
    return QStringLiteral("unknown shape \"%1\"").arg(kind);
}

ReadError readSize(const QJsonObject &root, QSize &size)
{
    const QJsonArray pair = root.value(QStringLiteral("size")).toArray();
    // Anything but a two-element array becomes 0 for both sides, so it fails the range check
    // below.
    const int width = pair.size() == 2 ? pair[0].toInt(0) : 0;
    const int height = pair.size() == 2 ? pair[1].toInt(0) : 0;
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        return QStringLiteral("\"size\" must be [width, height] in whole pixels from 1 to %1").arg(maxSide);
    size = QSize(width, height);
    return std::nullopt;
}

RecipeResult failure(const QString &error)
{
    return {std::nullopt, error};
}

} // namespace

RecipeResult parseRecipe(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // document.isNull() marks a parse failure; parseError.offset tells where in the input it
    // happened.
    if (document.isNull())
        return failure(QStringLiteral("not valid JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        return failure(QStringLiteral("a recipe must be a JSON object"));

    const QJsonObject root = document.object();
    PictureRecipe recipe;
    if (auto error = readSize(root, recipe.size))
        return failure(*error);
    if (auto error = readColour(root, QStringLiteral("background"), recipe.background))
        return failure(*error);
    // "font" is optional; when it is absent, the family set in PictureRecipe stays.
    recipe.fontFamily = root.value(QStringLiteral("font")).toString(recipe.fontFamily);

    const QJsonArray shapes = root.value(QStringLiteral("shapes")).toArray();
    // The index is reported plus one, so the first element of "shapes" is "shape 1".
    for (qsizetype index = 0; index < shapes.size(); ++index) {
        if (!shapes[index].isObject())
            return failure(QStringLiteral("shape %1: must be a JSON object").arg(index + 1));
        auto shape = readShape(shapes[index].toObject());
        if (const QString *error = std::get_if<QString>(&shape))
            return failure(QStringLiteral("shape %1: %2").arg(index + 1).arg(*error));
        // Reached only after get_if found no error, so the variant surely holds a shape here.
        recipe.shapes.push_back(std::get<PictureShape>(std::move(shape)));
    }
    return {std::move(recipe), QString()};
}

std::optional<QString> pictureFileNameFor(const QString &recipePath)
{
    // Built once and reused on every call. Only the file name is matched, so folders in the path
    // are ignored. "/x/triangle.gif.json" captures "triangle.gif", while names containing dots or
    // spaces, or ending ".GIF.json", do not match.
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_-]+\\.(gif|jpg))\\.json$"));
    const QRegularExpressionMatch match = pattern.match(QFileInfo(recipePath).fileName());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}
