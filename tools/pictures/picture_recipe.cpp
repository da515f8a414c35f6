/*
 * Reads picture recipes from JSON into PictureRecipe values, checking each field and returning the
 * first problem as text. parseRecipe checks the document itself, and parseRecipeObject reads the
 * size, background, font and base shapes, then the optional frames. parseShapes walks a shape
 * list, and readShape picks one reader per kind from the "shape" key. Each reader either fills its
 * output and returns no error, or returns a message. Callers prefix that message with a position
 * such as "shape 2:" or "frame 1:", so it points at the fault. pictureFileNameFor derives the
 * output picture's name from a recipe file's name.
 */
#include "pictures/picture_recipe.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Upper bound for both width and height, checked in readSize.
constexpr int maxSide = 4000;

// Each reader either fills its output or returns an error text.
using ReadError = std::optional<QString>;

// Both entries must be JSON numbers. A missing key is read as an empty array and fails the same
// check.
ReadError readNumberPair(const QJsonObject &item, const QString &key, QPointF &out)
{
    const QJsonArray pair = item.value(key).toArray();
    if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
        return QStringLiteral("\"%1\" must be a pair of numbers").arg(key);
    out = QPointF(pair[0].toDouble(), pair[1].toDouble());
    return std::nullopt;
}

// An absent key leaves out at its existing default. A present key must hold a colour string that
// QColor accepts, or it is an error.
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

// "fill" is one colour, or two colours for a top-to-bottom gradient.
ReadError readFill(const QJsonObject &item, ShapeStyle &style)
{
    const QJsonValue fill = item.value(QStringLiteral("fill"));
    // A non-list "fill" is read as a single colour, so an absent fill keeps the style's default.
    if (!fill.isArray())
        return readColour(item, QStringLiteral("fill"), style.fill);
    const QJsonArray pair = fill.toArray();
    // A list of any length other than two is refused through the same validity check as two bad
    // colours.
    const QColor top(pair.size() == 2 ? pair[0].toString() : QString());
    const QColor bottom(pair.size() == 2 ? pair[1].toString() : QString());
    if (!top.isValid() || !bottom.isValid())
        return QStringLiteral("\"fill\" must be a colour or a pair of colours (top, bottom)");
    style.fill = top;
    style.fillBottom = bottom;
    return std::nullopt;
}

ReadError readStyle(const QJsonObject &item, ShapeStyle &style)
{
    if (auto error = readColour(item, QStringLiteral("colour"), style.colour))
        return error;
    if (auto error = readFill(item, style))
        return error;
    if (item.contains(QStringLiteral("width"))) {
        // A width that is not a number is read as -1 and refused. An absent width keeps the
        // style's default.
        style.width = item.value(QStringLiteral("width")).toDouble(-1);
        if (style.width <= 0)
            return QStringLiteral("\"width\" must be a positive number");
    }
    return std::nullopt;
}

ReadError readBox(const QJsonObject &item, QRectF &box)
{
    QPointF at;
    QPointF size;
    if (auto error = readNumberPair(item, QStringLiteral("at"), at))
        return error;
    if (auto error = readNumberPair(item, QStringLiteral("size"), size))
        return error;
    // at is the top-left corner and size gives the width and height.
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

template <typename BoxShape>
std::variant<PictureShape, QString> readBoxShape(const QJsonObject &item)
{
    BoxShape shape;
    if (auto error = readBox(item, shape.box))
        return *error;
    if (auto error = readStyle(item, shape.style))
        return *error;
    // Only rectangles have a radius. Absent means 0, which the painter draws as a plain rectangle
    // with square corners.
    if constexpr (std::is_same_v<BoxShape, RectShape>) {
        shape.radius = item.value(QStringLiteral("radius")).toDouble(0);
        if (shape.radius < 0)
            return QStringLiteral("\"radius\" must not be negative");
    }
    return PictureShape(shape);
}

std::variant<PictureShape, QString> readPolygon(const QJsonObject &item)
{
    PolygonShape polygon;
    // A missing or non-list "points" gives an empty list and is refused by the three-point check
    // below.
    const QJsonArray points = item.value(QStringLiteral("points")).toArray();
    for (const QJsonValue &point : points) {
        const QJsonArray pair = point.toArray();
        if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
            return QStringLiteral("\"points\" must hold pairs of numbers");
        polygon.points << QPointF(pair[0].toDouble(), pair[1].toDouble());
    }
    if (polygon.points.size() < 3)
        return QStringLiteral("a polygon needs at least three points");
    // The style is read after the points, so point errors are reported first.
    if (auto error = readStyle(item, polygon.style))
        return *error;
    return PictureShape(polygon);
}

ReadError readPixelSize(const QJsonObject &item, int &pixelSize)
{
    // An absent size, or one that is not a whole number, keeps the shape's default. The default is
    // checked against the range too.
    pixelSize = item.value(QStringLiteral("size")).toInt(pixelSize);
    if (pixelSize < 4 || pixelSize > 200)
        return QStringLiteral("\"size\" must be a whole number from 4 to 200");
    return std::nullopt;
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
    if (auto error = readPixelSize(item, text.pixelSize))
        return *error;
    text.bold = item.value(QStringLiteral("bold")).toBool(false);
    // An absent align means left.
    const auto align = alignFromName(item.value(QStringLiteral("align")).toString(QStringLiteral("left")));
    if (!align)
        return QStringLiteral("\"align\" must be left, centre or right");
    text.align = *align;
    return PictureShape(text);
}

ReadError readPositive(const QJsonObject &item, const QString &key, double &out)
{
    // An absent or non-number value is read as -1, so absent, zero and negative values are all
    // refused.
    out = item.value(key).toDouble(-1);
    if (out <= 0)
        return QStringLiteral("\"%1\" must be a positive number").arg(key);
    return std::nullopt;
}

ReadError readDialRange(const QJsonObject &item, DialShape &dial)
{
    QPointF range;
    if (auto error = readNumberPair(item, QStringLiteral("range"), range))
        return error;
    dial.first = range.x();
    dial.last = range.y();
    if (dial.last <= dial.first)
        return QStringLiteral("\"range\" must go from a lower to a higher value");
    dial.tick = item.value(QStringLiteral("tick")).toDouble(0);
    // At most 1000 steps across the range. For example, range [0, 100] with tick 0.05 gives 2000
    // steps and is refused, while tick 0 means no ticks at all.
    if (dial.tick < 0 || (dial.tick > 0 && (dial.last - dial.first) / dial.tick > 1000))
        return QStringLiteral("\"tick\" must be 0 or a positive step giving at most 1000 ticks");
    // Labels are optional; a missing or non-list "labels" gives no labels.
    for (const QJsonValue &label : item.value(QStringLiteral("labels")).toArray()) {
        if (!label.isDouble())
            return QStringLiteral("\"labels\" must be a list of numbers");
        dial.labels.push_back(label.toDouble());
    }
    return std::nullopt;
}

std::variant<PictureShape, QString> readDial(const QJsonObject &item)
{
    DialShape dial;
    if (auto error = readNumberPair(item, QStringLiteral("centre"), dial.centre))
        return *error;
    if (auto error = readPositive(item, QStringLiteral("radius"), dial.radius))
        return *error;
    if (auto error = readPositive(item, QStringLiteral("unitsPerDegree"), dial.unitsPerDegree))
        return *error;
    // An absent zeroAngle is 0; the painter measures the dial from there.
    dial.zeroAngle = item.value(QStringLiteral("zeroAngle")).toDouble(0);
    if (auto error = readDialRange(item, dial))
        return *error;
    if (auto error = readColour(item, QStringLiteral("colour"), dial.colour))
        return *error;
    if (auto error = readPixelSize(item, dial.pixelSize))
        return *error;
    return PictureShape(dial);
}

std::variant<PictureShape, QString> readShape(const QJsonObject &item)
{
    // An absent or non-string "shape" matches no kind and ends in the unknown-shape error.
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
    if (kind == QLatin1String("dial"))
        return readDial(item);
    return QStringLiteral("unknown shape \"%1\"").arg(kind);
}

ReadError readSize(const QJsonObject &root, QSize &size)
{
    const QJsonArray pair = root.value(QStringLiteral("size")).toArray();
    // Sides must be whole numbers. A fraction, a non-number or a list of the wrong length gives 0
    // and is refused.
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

constexpr int maxFrames = 100;

ReadError readFrames(const QJsonObject &root, PictureRecipe &recipe)
{
    // Frames are optional. Without them the recipe is one still picture and "delay" is never
    // checked.
    if (!root.contains(QStringLiteral("frames")))
        return std::nullopt;
    const QJsonArray frames = root.value(QStringLiteral("frames")).toArray();
    if (frames.size() < 2 || frames.size() > maxFrames)
        return QStringLiteral("\"frames\" must be a list of 2 to %1 shape lists").arg(maxFrames);
    for (qsizetype index = 0; index < frames.size(); ++index) {
        // An entry that is not a list is refused by parseShapes, and the message gains a "frame
        // N:" prefix.
        auto shapes = parseShapes(frames[index]);
        if (const QString *error = std::get_if<QString>(&shapes))
            return QStringLiteral("frame %1: %2").arg(index + 1).arg(*error);
        recipe.frames.push_back(std::get<ShapeList>(std::move(shapes)));
    }
    // An absent delay keeps the recipe's default, which must itself lie between 20 and 10000.
    recipe.frameDelayMs = root.value(QStringLiteral("delay")).toInt(recipe.frameDelayMs);
    if (recipe.frameDelayMs < 20 || recipe.frameDelayMs > 10000)
        return QStringLiteral("\"delay\" must be a whole number of milliseconds from 20 to 10000");
    return std::nullopt;
}

} // namespace

std::variant<ShapeList, QString> parseShapes(const QJsonValue &value)
{
    // An absent value is accepted as an empty list, so a recipe without "shapes" paints only its
    // background. A null or any other non-list value is refused.
    if (!value.isArray() && !value.isUndefined())
        return QStringLiteral("shapes must be a list");
    const QJsonArray shapes = value.toArray();
    ShapeList list;
    for (qsizetype index = 0; index < shapes.size(); ++index) {
        if (!shapes[index].isObject())
            return QStringLiteral("shape %1: must be a JSON object").arg(index + 1);
        auto shape = readShape(shapes[index].toObject());
        if (const QString *error = std::get_if<QString>(&shape))
            return QStringLiteral("shape %1: %2").arg(index + 1).arg(*error);
        list.push_back(std::get<PictureShape>(std::move(shape)));
    }
    return list;
}

RecipeResult parseRecipeObject(const QJsonObject &root)
{
    PictureRecipe recipe;
    if (auto error = readSize(root, recipe.size))
        return failure(*error);
    if (auto error = readColour(root, QStringLiteral("background"), recipe.background))
        return failure(*error);
    // An absent or non-string "font" keeps the default family.
    recipe.fontFamily = root.value(QStringLiteral("font")).toString(recipe.fontFamily);
    auto shapes = parseShapes(root.value(QStringLiteral("shapes")));
    if (const QString *error = std::get_if<QString>(&shapes))
        return failure(*error);
    recipe.shapes = std::get<ShapeList>(std::move(shapes));
    // Frames are read after the base shapes, so base-shape errors are reported first.
    if (auto error = readFrames(root, recipe))
        return failure(*error);
    return {std::move(recipe), QString()};
}

RecipeResult parseRecipe(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A document that fails to parse comes back null, and the message gives the parser's reason
    // and byte offset.
    if (document.isNull())
        return failure(QStringLiteral("not valid JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        return failure(QStringLiteral("a recipe must be a JSON object"));
    return parseRecipeObject(document.object());
}

std::optional<QString> pictureFileNameFor(const QString &recipePath)
{
    // The folder part is ignored. The name must be letters, digits, "_" or "-" followed by .gif,
    // .jpg or .png and then .json. For example, "art/icon-16.png.json" gives "icon-16.png", while
    // "icon.jpeg.json" gives nothing.
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_-]+\\.(gif|jpg|png))\\.json$"));
    const QRegularExpressionMatch match = pattern.match(QFileInfo(recipePath).fileName());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}
