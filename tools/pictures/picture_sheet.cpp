/*
 * Turns a picture-sheet JSON object into a PictureSheet. SheetReader reads the named button styles
 * first, then the free-standing pictures, then the buttons, and expands each button into one
 * PictureRecipe per state. One set of file names is kept across pictures and buttons, so a file
 * made twice is an error wherever it comes from. A button recipe is a bordered gradient face, the
 * button's own shapes and a centred caption, with the pressed state drawn one pixel lower. Reading
 * stops at the first problem and returns a message naming the picture or button by its 1-based
 * position and its file or key.
 */
#include "pictures/picture_sheet.h"

#include <QFontMetricsF>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// Captions must be readable on their face, like body text on a page.
constexpr double minimumContrast = 4.5;
// Room kept free between a caption and the button's left and right edges.
constexpr double captionMargin = 3;

using ReadError = std::optional<QString>;

// The colours of one button state: the face gradient runs from top to bottom, the border outlines
// it, and text colours the caption.
struct StateLook {
    QColor top;
    QColor bottom;
    QColor border;
    QColor text;
};

// A named look shared by many buttons. surround becomes the recipe background, so it shows outside
// rounded corners. up, over and down are always present after readStyle succeeds. disabled is set
// only when the style JSON has a "disabled" object.
struct ButtonStyle {
    QColor surround = Qt::white;
    double radius = 0;
    int captionSize = 12;
    bool bold = true;
    StateLook up;
    StateLook over;
    StateLook down;
    std::optional<StateLook> disabled;
};

// The order here is also the order in which expandButton adds each button's pictures.
enum class State { Up, Over, Down, Disabled };

// One button as written in the sheet. captionAt, when present, is the fixed baseline y of the
// first caption line. hasDisabled asks for a greyed picture, which only works if the named style
// has a disabled look.
struct ButtonEntry {
    QString key;
    QString use;
    QString caption;
    QSize size;
    QString styleName;
    std::optional<double> captionAt;
    ShapeList shapes;
    bool hasDisabled = false;
};

// These names serve both as the JSON keys of a style's looks and as the suffix of the button file
// names.
QString stateName(State state)
{
    switch (state) {
    case State::Up:
        return QStringLiteral("up");
    case State::Over:
        return QStringLiteral("over");
    case State::Down:
        return QStringLiteral("down");
    case State::Disabled:
        return QStringLiteral("disabled");
    }
    // Only reached if state holds a value outside the enum; the switch above covers every
    // enumerator.
    return {};
}

ReadError readColour(const QJsonObject &item, const QString &key, QColor &out)
{
    // A missing key or a non-string value becomes an empty string here, which QColor treats as
    // invalid, so absence is reported the same way as a bad colour.
    const QColor colour(item.value(key).toString());
    if (!colour.isValid())
        return QStringLiteral("\"%1\" must be a colour").arg(key);
    out = colour;
    return std::nullopt;
}

ReadError readLook(const QJsonObject &item, StateLook &look)
{
    const QJsonArray fill = item.value(QStringLiteral("fill")).toArray();
    // Anything but a two-element array yields an empty name and so an invalid colour, which makes
    // the check below fail.
    look.top = QColor(fill.size() == 2 ? fill[0].toString() : QString());
    look.bottom = QColor(fill.size() == 2 ? fill[1].toString() : QString());
    if (!look.top.isValid() || !look.bottom.isValid())
        return QStringLiteral("\"fill\" must be a pair of colours (top, bottom)");
    if (auto error = readColour(item, QStringLiteral("border"), look.border))
        return error;
    return readColour(item, QStringLiteral("text"), look.text);
}

ReadError checkContrast(const StateLook &look)
{
    // Both ends of the gradient are checked and the lower ratio is kept. For example, black text
    // on a white-to-white face gives 21, which passes the 4.5 threshold.
    const double worst = std::min(contrastRatio(look.text, look.top), contrastRatio(look.text, look.bottom));
    if (worst < minimumContrast)
        return QStringLiteral("caption colour %1 has contrast %2 on its face; at least %3 is needed")
            .arg(look.text.name())
            .arg(worst, 0, 'f', 1)
            .arg(minimumContrast);
    return std::nullopt;
}

ReadError readStateLook(const QJsonObject &item, State state, StateLook &look)
{
    const QString name = stateName(state);
    if (!item.value(name).isObject())
        return QStringLiteral("\"%1\" must describe the %1 look").arg(name);
    if (auto error = readLook(item.value(name).toObject(), look))
        return QStringLiteral("%1: %2").arg(name, *error);
    // A greyed button tells "not now" by fading; its caption only has to stay legible.
    if (state == State::Disabled)
        return std::nullopt;
    if (auto error = checkContrast(look))
        return QStringLiteral("%1: %2").arg(name, *error);
    return std::nullopt;
}

std::variant<ButtonStyle, QString> readStyle(const QJsonObject &item)
{
    ButtonStyle style;
    if (item.contains(QStringLiteral("surround"))) {
        if (auto error = readColour(item, QStringLiteral("surround"), style.surround))
            return *error;
    }
    // radius has no range check here; 0 gives square corners.
    style.radius = item.value(QStringLiteral("radius")).toDouble(0);
    style.captionSize = item.value(QStringLiteral("captionSize")).toInt(style.captionSize);
    // Values outside 8 to 40 are rejected, and so is a non-integer value, because toInt then falls
    // back to the default of 12.
    if (style.captionSize < 8 || style.captionSize > 40)
        return QStringLiteral("\"captionSize\" must be a whole number of pixels from 8 to 40");
    style.bold = item.value(QStringLiteral("bold")).toBool(style.bold);
    // Pointers into style let readStateLook fill each member in place. These three looks are
    // required; the disabled look is optional.
    for (auto [state, look] : {std::pair{State::Up, &style.up}, {State::Over, &style.over}, {State::Down, &style.down}}) {
        if (auto error = readStateLook(item, state, *look))
            return *error;
    }
    if (item.contains(QStringLiteral("disabled"))) {
        // The optional is constructed before reading so that readStateLook has a StateLook to
        // write into.
        style.disabled.emplace();
        if (auto error = readStateLook(item, State::Disabled, *style.disabled))
            return *error;
    }
    return style;
}

std::variant<QHash<QString, ButtonStyle>, QString> readStyles(const QJsonObject &root)
{
    QHash<QString, ButtonStyle> styles;
    const QJsonObject items = root.value(QStringLiteral("buttonStyles")).toObject();
    for (auto it = items.begin(); it != items.end(); ++it) {
        // A style whose value is not an object reads as an empty object, so it fails on the first
        // required colour rather than being skipped.
        auto style = readStyle(it.value().toObject());
        if (const QString *error = std::get_if<QString>(&style))
            return QStringLiteral("button style \"%1\": %2").arg(it.key(), *error);
        styles.insert(it.key(), std::get<ButtonStyle>(style));
    }
    return styles;
}

ReadError readButtonSize(const QJsonObject &item, QSize &size)
{
    const QJsonArray pair = item.value(QStringLiteral("size")).toArray();
    // Anything but a two-element array gives 0 x 0, which the minimum check then rejects.
    size = QSize(pair.size() == 2 ? pair[0].toInt(0) : 0, pair.size() == 2 ? pair[1].toInt(0) : 0);
    if (size.width() < 8 || size.height() < 8)
        return QStringLiteral("\"size\" must be [width, height], at least 8 pixels each");
    // The upper bound is largestButtonPicture, 291 x 262; for example, [300, 40] is rejected
    // because its width is too large.
    if (size.width() > largestButtonPicture.width() || size.height() > largestButtonPicture.height())
        return QStringLiteral("%1 x %2 pixels is larger than the %3 x %4 an image button shows whole")
            .arg(size.width())
            .arg(size.height())
            .arg(largestButtonPicture.width())
            .arg(largestButtonPicture.height());
    return std::nullopt;
}

std::variant<ButtonEntry, QString> readButton(const QJsonObject &item)
{
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z0-9_]+$"));
    ButtonEntry button;
    button.key = item.value(QStringLiteral("key")).toString();
    // An empty key does not match the pattern, so every button has a non-empty key for its file
    // names.
    if (!keyPattern.match(button.key).hasMatch())
        return QStringLiteral("\"key\" must be lower-case letters, digits and \"_\"");
    if (!item.value(QStringLiteral("caption")).isString())
        return QStringLiteral("\"caption\" must be a text (it may be empty)");
    button.caption = item.value(QStringLiteral("caption")).toString();
    button.use = item.value(QStringLiteral("use")).toString();
    if (auto error = readButtonSize(item, button.size))
        return *error;
    button.styleName = item.value(QStringLiteral("style")).toString();
    // captionAt is only set when the key is present, so firstBaseline can tell "not given" apart
    // from 0.
    if (item.contains(QStringLiteral("captionAt")))
        button.captionAt = item.value(QStringLiteral("captionAt")).toDouble();
    auto shapes = parseShapes(item.value(QStringLiteral("shapes")));
    if (const QString *error = std::get_if<QString>(&shapes))
        return *error;
    button.shapes = std::get<ShapeList>(std::move(shapes));
    // This is a plain flag on the button. The colours for the greyed state come from the style's
    // "disabled" object.
    button.hasDisabled = item.value(QStringLiteral("disabled")).toBool(false);
    return button;
}

QFont captionFont(const ButtonStyle &style, const QString &family)
{
    QFont font(family);
    font.setPixelSize(style.captionSize);
    font.setBold(style.bold);
    return font;
}

ReadError checkCaptionFits(const ButtonEntry &button, const ButtonStyle &style, const QString &family)
{
    const QFontMetricsF metrics(captionFont(style, family));
    // A 60-pixel-wide button leaves 60 - 2 x 3 = 54 pixels. Each line of a multi-line caption must
    // fit on its own.
    const double room = button.size.width() - 2 * captionMargin;
    for (const QString &line : button.caption.split(QLatin1Char('\n'))) {
        const double width = metrics.horizontalAdvance(line);
        if (width > room)
            return QStringLiteral("caption \"%1\" is %2 pixels wide; the button leaves %3")
                .arg(line)
                .arg(std::ceil(width))
                .arg(room);
    }
    return std::nullopt;
}

// Baseline of the first caption line: the lines are centred as a block, unless
// the button places its caption itself (tiles with a picture above the caption).
double firstBaseline(const ButtonEntry &button, const ButtonStyle &style, const QString &family)
{
    if (button.captionAt)
        return *button.captionAt;
    const QFontMetricsF metrics(captionFont(style, family));
    const qsizetype lines = button.caption.count(QLatin1Char('\n')) + 1;
    const double lineHeight = style.captionSize * 1.25;
    // This places the middle of the line block at half the height, then lowers the baseline by
    // half the cap height so that capitals straddle that middle. For example, with a height of 30,
    // size 12 and one line, the baseline is 15 + capHeight/2. With two lines it moves up by 7.5.
    return button.size.height() / 2.0 - (lines - 1) * lineHeight / 2 + metrics.capHeight() / 2;
}

// A visitor that moves any PictureShape alternative by the same offset. Every alternative of the
// variant needs an overload here, or std::visit will not compile.
struct ShapeMover {
    QPointF by;
    void operator()(LineShape &line) const
    {
        line.from += by;
        line.to += by;
    }
    void operator()(RectShape &rect) const { rect.box.translate(by); }
    void operator()(EllipseShape &ellipse) const { ellipse.box.translate(by); }
    void operator()(PolygonShape &polygon) const { polygon.points.translate(by); }
    void operator()(TextShape &text) const { text.at += by; }
    void operator()(DialShape &dial) const { dial.centre += by; }
};

// For Disabled, this requires style.disabled to be set; expandButton checks that before any
// disabled recipe is built.
const StateLook &lookFor(const ButtonStyle &style, State state)
{
    switch (state) {
    case State::Over:
        return style.over;
    case State::Down:
        return style.down;
    case State::Disabled:
        return *style.disabled;
    case State::Up:
        break;
    }
    return style.up;
}

PictureRecipe buttonRecipe(const ButtonEntry &button, const ButtonStyle &style, State state, const QString &family)
{
    const StateLook &look = lookFor(style, state);
    PictureRecipe recipe;
    recipe.size = button.size;
    recipe.background = style.surround;
    recipe.fontFamily = family;

    RectShape face;
    // The half-pixel inset centres the 1-pixel border on the outer pixel row and column. For a
    // 60-pixel width, the box runs from 0.5 to 59.5.
    face.box = QRectF(0.5, 0.5, button.size.width() - 1, button.size.height() - 1);
    face.radius = style.radius;
    face.style = ShapeStyle{look.border, look.top, look.bottom, 1.0};
    recipe.shapes.push_back(face);

    // Pressed content moves one pixel down, so the button reads as pushed in.
    const QPointF shift = state == State::Down ? QPointF(0, 1) : QPointF(0, 0);
    // Each shape is copied, so the shift never changes the button's own list, which is reused for
    // every state.
    for (PictureShape shape : button.shapes) {
        std::visit(ShapeMover{shift}, shape);
        recipe.shapes.push_back(shape);
    }
    // An empty caption adds no text shape. checkCaptionFits still accepts it, because an empty
    // line has zero width.
    if (!button.caption.isEmpty()) {
        TextShape caption;
        caption.at = QPointF(button.size.width() / 2.0, firstBaseline(button, style, family)) + shift;
        caption.text = button.caption;
        caption.colour = look.text;
        caption.pixelSize = style.captionSize;
        caption.bold = style.bold;
        caption.align = TextAlign::Centre;
        recipe.shapes.push_back(caption);
    }
    return recipe;
}

QString buttonFile(const QString &key, State state)
{
    // For example, key "ok" in the Over state gives img/btn/ok_over.gif. These generated names do
    // not go through checkFileName.
    return QStringLiteral("img/btn/%1_%2.gif").arg(key, stateName(state));
}

ReadError checkFileName(const QString &file)
{
    // This allows at most one folder below img or images. For example, img/btn/a.gif passes, while
    // img/a/b/c.gif and img/a.png fail.
    static const QRegularExpression pattern(
        QStringLiteral("^(img|images)/([A-Za-z0-9_-]+/)?[A-Za-z0-9_-]+\\.(gif|jpg)$"));
    if (!pattern.match(file).hasMatch())
        return QStringLiteral("\"file\" must be like img/name.gif or images/name.jpg, one folder deep at most");
    if (file.startsWith(QLatin1String("img/gifs/")))
        return QStringLiteral("img/gifs holds the downloaded question pictures, not interface pictures");
    return std::nullopt;
}

// Reads one sheet per instance. read() fills m_family before the other steps use it. m_files is
// shared by pictures and buttons, so a button state file that clashes with a listed picture is
// reported as made twice.
class SheetReader final {
public:
    explicit SheetReader(const QJsonObject &root) : m_root(root) {}

    SheetResult read();

private:
    ReadError readPictures();
    ReadError readButtons(const QHash<QString, ButtonStyle> &styles);
    ReadError expandButton(const ButtonEntry &button, const ButtonStyle &style);
    ReadError add(const QString &file, PictureRecipe recipe);

    QJsonObject m_root;
    QString m_family;
    PictureSheet m_sheet;
    QSet<QString> m_files;
};

SheetResult SheetReader::read()
{
    // The sheet-wide font is used for caption measurement, for button recipes and for pictures
    // that name no font of their own.
    m_family = m_root.value(QStringLiteral("font")).toString(QStringLiteral("DejaVu Sans"));
    // Styles are read before anything else, so a broken style is reported even when no button uses
    // it.
    auto styles = readStyles(m_root);
    if (const QString *error = std::get_if<QString>(&styles))
        return {std::nullopt, *error};
    if (auto error = readPictures())
        return {std::nullopt, *error};
    if (auto error = readButtons(std::get<QHash<QString, ButtonStyle>>(styles)))
        return {std::nullopt, *error};
    return {std::move(m_sheet), QString()};
}

ReadError SheetReader::add(const QString &file, PictureRecipe recipe)
{
    // The first file with a given name wins. The second is rejected instead of replacing it.
    if (m_files.contains(file))
        return QStringLiteral("%1 is made twice").arg(file);
    m_files.insert(file);
    m_sheet.pictures.push_back({file, std::move(recipe)});
    return std::nullopt;
}

ReadError SheetReader::readPictures()
{
    const QJsonArray pictures = m_root.value(QStringLiteral("pictures")).toArray();
    for (qsizetype index = 0; index < pictures.size(); ++index) {
        const QJsonObject item = pictures[index].toObject();
        const QString file = item.value(QStringLiteral("file")).toString();
        // Positions in messages are 1-based, matching how people count entries in the sheet.
        const QString where = QStringLiteral("picture %1 (%2)").arg(index + 1).arg(file);
        if (auto error = checkFileName(file))
            return QStringLiteral("%1: %2").arg(where, *error);
        QJsonObject recipeObject = item;
        // The picture's own "font" takes precedence; the sheet font is only filled in when it is
        // absent.
        if (!recipeObject.contains(QStringLiteral("font")))
            recipeObject.insert(QStringLiteral("font"), m_family);
        RecipeResult parsed = parseRecipeObject(recipeObject);
        if (!parsed.recipe)
            return QStringLiteral("%1: %2").arg(where, parsed.error);
        // Animated recipes are accepted only for .gif files, since the writer can store several
        // frames only in GIF.
        if (!parsed.recipe->frames.empty() && !file.endsWith(QLatin1String(".gif")))
            return QStringLiteral("%1: only a GIF picture can have frames").arg(where);
        if (auto error = add(file, std::move(*parsed.recipe)))
            return QStringLiteral("%1: %2").arg(where, *error);
    }
    return std::nullopt;
}

ReadError SheetReader::readButtons(const QHash<QString, ButtonStyle> &styles)
{
    const QJsonArray buttons = m_root.value(QStringLiteral("buttons")).toArray();
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        const QJsonObject item = buttons[index].toObject();
        const QString where = QStringLiteral("button %1 (%2)")
                                  .arg(index + 1)
                                  .arg(item.value(QStringLiteral("key")).toString());
        auto entry = readButton(item);
        if (const QString *error = std::get_if<QString>(&entry))
            return QStringLiteral("%1: %2").arg(where, *error);
        const ButtonEntry &button = std::get<ButtonEntry>(entry);
        // The style is looked up by exact name. A missing or misspelled "style" value ends reading
        // with an error naming it.
        const auto style = styles.constFind(button.styleName);
        if (style == styles.constEnd())
            return QStringLiteral("%1: no button style \"%2\"").arg(where, button.styleName);
        if (auto error = expandButton(button, *style))
            return QStringLiteral("%1: %2").arg(where, *error);
    }
    return std::nullopt;
}

ReadError SheetReader::expandButton(const ButtonEntry &button, const ButtonStyle &style)
{
    // All checks run before any picture is added, so a failing button adds no state pictures. A
    // failure after some adds can still leave earlier state files in m_sheet, but read() then
    // discards the whole sheet.
    if (auto error = checkCaptionFits(button, style, m_family))
        return error;
    if (button.hasDisabled && !style.disabled)
        return QStringLiteral("style \"%1\" has no disabled look").arg(button.styleName);
    // The disabled name starts empty and is filled in only for buttons that ask for a greyed
    // picture.
    ButtonPictures pictures{button.key, button.use, button.caption, button.size, buttonFile(button.key, State::Up),
                            buttonFile(button.key, State::Over), buttonFile(button.key, State::Down), QString()};
    if (button.hasDisabled)
        pictures.disabled = buttonFile(button.key, State::Disabled);
    for (State state : {State::Up, State::Over, State::Down, State::Disabled}) {
        if (state == State::Disabled && !button.hasDisabled)
            continue;
        if (auto error = add(buttonFile(button.key, state), buttonRecipe(button, style, state, m_family)))
            return error;
    }
    // The button entry is recorded only after every one of its state pictures was added without a
    // clash.
    m_sheet.buttons.push_back(std::move(pictures));
    return std::nullopt;
}

// This converts each sRGB channel, from 0 to 1, to linear light and weights green most. White
// gives 1 and black gives 0.
double relativeLuminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The 0.05 added to both sides keeps black from dividing by zero. Black against white gives
    // 1.05 / 0.05 = 21, and any colour against itself gives 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

SheetResult parsePictureSheet(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // On a syntax error, the message reports Qt's description and the byte offset where parsing
    // stopped.
    if (document.isNull())
        return {std::nullopt,
                QStringLiteral("not valid JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset)};
    if (!document.isObject())
        return {std::nullopt, QStringLiteral("a picture sheet must be a JSON object")};
    // A temporary reader is enough, since read() moves the finished sheet out.
    return SheetReader(document.object()).read();
}
