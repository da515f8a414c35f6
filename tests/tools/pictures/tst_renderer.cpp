// The renderer's sheet features: gradients, rounded corners, text lines, dials,
// animation frames, image buttons expanded from one line, and the refusals that
// keep an unreadable or clipped picture out of the program.

#include "pictures/picture_painter.h"
#include "pictures/picture_recipe.h"
#include "pictures/picture_sheet.h"
#include "pictures/picture_writer.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixtures are meant to be valid, so a refusal aborts the whole run with the parser's message
// instead of returning an empty image.
QImage paint(const QByteArray &json)
{
    const RecipeResult parsed = parseRecipe(json);
    if (!parsed.recipe)
        qFatal("fixture recipe refused: %s", qPrintable(parsed.error));
    return paintRecipe(*parsed.recipe);
}

// Any pixel with lightness below 160 counts as ink, so the antialiased edges of dark shapes
// register while the light backgrounds used here do not. QRect's right and bottom are inclusive:
// QRect(5, 6, 20, 13) scans rows 6 to 18.
bool hasInk(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y).lightness() < 160)
                return true;
        }
    }
    return false;
}

// Top row holding ink of the caption colour, or -1.
int firstRowOf(const QImage &image, const QColor &colour)
{
    // The colour must match exactly, so blended edge pixels are skipped and only fully covered
    // pixels mark the row.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return y;
        }
    }
    return -1;
}

// The body of one button style, named plain, with the up, over and down states; tests splice it
// into sheets as raw text.
const QByteArray style = R"("plain": {"radius": 4, "captionSize": 12,
    "up": {"fill": ["#ffffff", "#eeeeee"], "border": "#888888", "text": "#000000"},
    "over": {"fill": ["#ffffff", "#ffffff"], "border": "#1d5fa8", "text": "#000000"},
    "down": {"fill": ["#cccccc", "#dddddd"], "border": "#444444", "text": "#000000"}})";

// Empty arguments give {} and [], so a sheet can leave out styles, pictures or buttons and still
// be valid JSON.
QByteArray sheetWith(const QByteArray &styles, const QByteArray &pictures, const QByteArray &buttons)
{
    return "{\"buttonStyles\": {" + styles + "}, \"pictures\": [" + pictures + "], \"buttons\": [" + buttons + "]}";
}

QByteArray oneButton(const QByteArray &fields)
{
    // Wraps a single button keyed go in the plain style. The caller supplies the remaining fields
    // and must not end them with a comma.
    return sheetWith(style, {}, R"({"key": "go", "style": "plain", )" + fields + "}");
}

} // namespace

class AssetsRendererTest final : public QObject {
    Q_OBJECT

private slots:
    void gradientFillRunsTopToBottom();
    void roundedCornersShowTheBackground();
    void textLinesStackDownwards();
    void dialPutsFiveHundredStraightUp();
    void softGradientsStayExactInGif();
    void animatedGifLoopsWithItsFrames();
    void animationsRefuseMismatchedFramesAndJpeg();
    void buttonExpandsIntoStatePictures();
    void brokenInputIsRefused_data();
    void brokenInputIsRefused();
    void toolRefusesBadSheetAndKeepsPictures();
    void toolListsTheSheetsFiles();
};

// With a black-to-white vertical fill over 100 rows, lightness should be near 0 at row 2, near 255
// at row 97 and about half at row 50. The 100 to 160 window gives slack around that midpoint.
void AssetsRendererTest::gradientFillRunsTopToBottom()
{
    const QImage image = paint(R"({"size": [40, 100], "shapes": [
        {"shape": "rect", "at": [0, 0], "size": [40, 100], "colour": "#000000", "width": 0.1, "fill": ["#000000", "#ffffff"]}]})");
    QVERIFY(image.pixelColor(20, 2).lightness() < 20);
    QVERIFY(image.pixelColor(20, 97).lightness() > 235);
    const int middle = image.pixelColor(20, 50).lightness();
    QVERIFY2(middle > 100 && middle < 160, qPrintable(QString::number(middle)));
}

// A 12-pixel radius pulls the corner curve away from (0, 0), which leaves the white background
// there. Point (1, 20) lies on the straight left edge, so it is solid red like the centre.
void AssetsRendererTest::roundedCornersShowTheBackground()
{
    const QImage image = paint(R"({"size": [40, 40], "background": "#ffffff", "shapes": [
        {"shape": "rect", "at": [0, 0], "size": [40, 40], "radius": 12, "colour": "#ff0000", "fill": "#ff0000"}]})");
    QCOMPARE(image.pixelColor(0, 0).name(), QString("#ffffff"));
    QCOMPARE(image.pixelColor(20, 20).name(), QString("#ff0000"));
    QCOMPARE(image.pixelColor(1, 20).name(), QString("#ff0000"));
}

void AssetsRendererTest::textLinesStackDownwards()
{
    // Size 20 gives lines 25 pixels apart: baselines at 20 and 45.
    const QImage image = paint(R"({"size": [60, 70], "shapes": [
        {"shape": "text", "at": [5, 20], "text": "H\nH", "size": 20, "bold": true}]})");
    // Rows 6 to 18 and rows 31 to 43 end just above the baselines 20 and 45, where the strokes of
    // a capital H lie. No ink may reach rows 47 to 69, so an extra line or wrong spacing shows up.
    QVERIFY(hasInk(image, QRect(5, 6, 20, 13)));
    QVERIFY(hasInk(image, QRect(5, 31, 20, 13)));
    QVERIFY(!hasInk(image, QRect(0, 47, 60, 23)));
}

void AssetsRendererTest::dialPutsFiveHundredStraightUp()
{
    // The client's needle: angle = 212 degrees + value / 8.7, y downwards; 500 is up.
    const QImage image = paint(R"({"size": [200, 200], "shapes": [
        {"shape": "dial", "centre": [100, 100], "radius": 60, "zeroAngle": 212, "unitsPerDegree": 8.7,
         "range": [0, 1000], "tick": 0, "labels": [500], "colour": "#000000", "size": 12}]})");
    // For 500 the angle is 212 + 500 / 8.7 ≈ 269.5 degrees, which points up when y runs downwards.
    // The ring of radius 60 around (100, 100) then crosses x 100 at y 40, and the label sits
    // further out, at rows 16 to 31. The full range ends at 212 + 1000 / 8.7 ≈ 327 degrees, so
    // every angle from 212 to 327 lies above the centre.
    QVERIFY2(hasInk(image, QRect(98, 16, 4, 16)), "the label 500 is not above the centre");
    QVERIFY2(hasInk(image, QRect(98, 39, 4, 3)), "the ring does not pass straight above the centre");
    QVERIFY2(!hasInk(image, QRect(0, 105, 200, 95)), "the dial reaches below its centre");
}

void AssetsRendererTest::softGradientsStayExactInGif()
{
    // A light gradient under antialiased text has more than 256 colours; the
    // gradient rows, used by most pixels, must come back unchanged (no bands).
    const QImage image = paint(R"({"size": [160, 200], "shapes": [
        {"shape": "rect", "at": [0, 0], "size": [160, 200], "colour": "#ffffff", "width": 0.1, "fill": ["#ffffff", "#d8e4f2"]},
        {"shape": "text", "at": [20, 60], "text": "Wg", "size": 40, "colour": "#1d5fa8", "bold": true},
        {"shape": "text", "at": [20, 150], "text": "Qx", "size": 40, "colour": "#b34f14", "bold": true}]})");
    // Counting distinct pixels first proves that the image needs quantising; without it, the
    // exactness check below could pass trivially.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 256);

    // Encodes in memory rather than to a file; bytes is empty on failure and error then explains
    // why.
    EncodedPicture gif = encodeGif(image);
    QVERIFY2(gif.bytes, qPrintable(gif.error));
    QImage back;
    QVERIFY(back.loadFromData(*gif.bytes, "gif"));
    // Column 150 lies right of both words, so it holds only gradient pixels. Each of its 200 rows
    // must keep its exact colour, which fails if neighbouring gradient shades are merged into
    // bands.
    for (int y = 0; y < image.height(); ++y)
        QCOMPARE(back.pixelColor(150, y).name(), image.pixelColor(150, y).name());
}

void AssetsRendererTest::animatedGifLoopsWithItsFrames()
{
    // Each frame is one solid colour, so a single pixel identifies a read-back frame.
    const QList<QColor> colours{QColor("#ff0000"), QColor("#00ff00"), QColor("#0000ff")};
    QList<QImage> frames;
    for (const QColor &colour : colours) {
        QImage frame(12, 8, QImage::Format_RGB32);
        frame.fill(colour);
        frames.append(frame);
    }
    // The 90 is the frame delay that nextImageDelay must report for every frame below.
    EncodedPicture gif = encodeAnimatedGif(frames, 90);
    QVERIFY2(gif.bytes, qPrintable(gif.error));
    QVERIFY(gif.bytes->startsWith("GIF89a"));
    // This identifier marks the looping application extension, and Qt's reader reports a loop
    // count of -1 when the animation repeats forever.
    QVERIFY(gif.bytes->contains("NETSCAPE2.0"));

    // The buffer reads the encoded bytes in place, so gif must outlive reader.
    QBuffer buffer(&*gif.bytes);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.loopCount(), -1);
    // Frames must come back in the order given, each with the same delay.
    for (const QColor &colour : colours) {
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(12, 8));
        QCOMPARE(back.pixelColor(5, 5).name(), colour.name());
        QCOMPARE(reader.nextImageDelay(), 90);
    }
}

void AssetsRendererTest::animationsRefuseMismatchedFramesAndJpeg()
{
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::white);
    QImage large(5, 4, QImage::Format_RGB32);
    large.fill(Qt::white);
    // The frames differ only by one pixel of width, 4 x 4 against 5 x 4, and that alone must
    // refuse the whole animation.
    const EncodedPicture mixed = encodeAnimatedGif({small, large}, 100);
    QVERIFY(!mixed.bytes);
    QVERIFY2(mixed.error.contains("same size"), qPrintable(mixed.error));

    QTemporaryDir dir;
    // Saving frames under a .jpg name is refused, and nothing is left behind: no file appears in
    // the folder.
    const auto error = saveFrames({small, small}, 100, dir.filePath("spin.jpg"));
    QVERIFY(error && error->contains("only GIF"));
    QVERIFY(!QFile::exists(dir.filePath("spin.jpg")));
}

void AssetsRendererTest::buttonExpandsIntoStatePictures()
{
    // chopped(1) drops the closing brace of the plain style, so a disabled state can be added
    // inside it before the brace is written back.
    const QByteArray disabledStyle = style.chopped(1) + R"(,
        "disabled": {"fill": ["#f4f4f4", "#f4f4f4"], "border": "#dddddd", "text": "#aaaaaa"}})";
    const SheetResult parsed = parsePictureSheet(sheetWith(disabledStyle, {},
        R"({"key": "show_time", "use": "clock button", "caption": "Show\nTime", "size": [63, 41], "style": "plain", "disabled": true})"));
    QVERIFY2(parsed.sheet, qPrintable(parsed.error));
    QCOMPARE(parsed.sheet->buttons.size(), size_t(1));
    const ButtonPictures &button = parsed.sheet->buttons.front();
    // Each state file name comes from the key as img/btn/<key>_<state>.gif.
    QCOMPARE(button.up, QString("img/btn/show_time_up.gif"));
    QCOMPARE(button.over, QString("img/btn/show_time_over.gif"));
    QCOMPARE(button.down, QString("img/btn/show_time_down.gif"));
    QCOMPARE(button.disabled, QString("img/btn/show_time_disabled.gif"));
    QCOMPARE(button.use, QString("clock button"));
    // The four state pictures join the sheet's picture list in the order up, over, down, disabled,
    // which is why indexes 0 and 2 below are the rest and pressed pictures.
    QCOMPARE(parsed.sheet->pictures.size(), size_t(4));

    // The pressed picture moves its caption one pixel down, so the button reads as pushed in.
    const QImage up = paintRecipe(parsed.sheet->pictures[0].recipe);
    const QImage down = paintRecipe(parsed.sheet->pictures[2].recipe);
    QCOMPARE(up.size(), QSize(63, 41));
    // The style's caption colour is #000000, so exact black marks the caption's top row; upTop > 0
    // shows the caption was found below the top edge.
    const int upTop = firstRowOf(up, Qt::black);
    QVERIFY(upTop > 0);
    QCOMPARE(firstRowOf(down, Qt::black), upTop + 1);
}

void AssetsRendererTest::brokenInputIsRefused_data()
{
    QTest::addColumn<bool>("isSheet");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("mentions");
    // Wraps the shape JSON in an otherwise valid 9 x 9 recipe, so only the shape under test can
    // cause the refusal.
    const auto recipe = [](const char *tag, const QByteArray &shapes, const char *mentions) {
        QTest::newRow(tag) << false << R"({"size": [9, 9], "shapes": [)" + shapes + "]}" << QString(mentions);
    };
    recipe("one-colour gradient", R"({"shape": "rect", "at": [0, 0], "size": [4, 4], "fill": ["#ffffff"]})", "pair of colours");
    recipe("negative radius", R"({"shape": "rect", "at": [0, 0], "size": [4, 4], "radius": -2})", "\"radius\"");
    recipe("dial running backwards",
           R"({"shape": "dial", "centre": [4, 4], "radius": 3, "unitsPerDegree": 1, "range": [10, 0]})", "\"range\"");
    recipe("dial without radius", R"({"shape": "dial", "centre": [4, 4], "unitsPerDegree": 1, "range": [0, 9]})",
           "\"radius\"");
    // A single frame is refused under "frames". In the next row the second of two frames holds the
    // bad shape, and the error is reported as frame 2: shape 1.
    QTest::newRow("a single frame") << false << QByteArray(R"({"size": [9, 9], "frames": [[]]})") << "\"frames\"";
    QTest::newRow("bad shape in a frame")
        << false << QByteArray(R"({"size": [9, 9], "frames": [[], [{"shape": "star"}]]})") << "frame 2: shape 1";
    // Two valid frames with a delay of 5 are refused for the delay alone.
    QTest::newRow("too quick")
        << false << QByteArray(R"({"size": [9, 9], "frames": [[], []], "delay": 5})") << "\"delay\"";

    const auto sheet = [](const char *tag, const QByteArray &json, const char *mentions) {
        QTest::newRow(tag) << true << json << QString(mentions);
    };
    // A shared size fragment that makes each picture entry below a 4 x 4 picture with no shapes.
    const QByteArray dot = R"("size": [4, 4])";
    sheet("unknown style", oneButton(R"("caption": "Go", "size": [40, 20], "style": "fancy")"), "no button style \"fancy\"");
    // Sheet errors name the button by position and key, as in button 1 (go), before the problem.
    sheet("caption too wide", oneButton(R"("caption": "Start card show now", "size": [60, 20])"),
          "button 1 (go): caption \"Start card show now\"");
    sheet("button larger than the control", oneButton(R"("caption": "Go", "size": [300, 20])"), "291 x 262");
    sheet("button key with a slash", sheetWith(style, {}, R"({"key": "a/b", "caption": "", "size": [20, 20], "style": "plain"})"),
          "\"key\"");
    sheet("disabled without a look", oneButton(R"("caption": "Go", "size": [40, 20], "disabled": true)"), "no disabled look");
    // Style checks run even when no button uses the style. The pale up state puts #cccccc text on
    // white, and the error names the style, the state and the colour.
    sheet("low contrast caption",
          sheetWith(R"("pale": {"up": {"fill": ["#ffffff", "#ffffff"], "border": "#000000", "text": "#cccccc"},
                       "over": {"fill": ["#ffffff", "#ffffff"], "border": "#000000", "text": "#000000"},
                       "down": {"fill": ["#ffffff", "#ffffff"], "border": "#000000", "text": "#000000"}})",
                    {}, {}),
          "button style \"pale\": up: caption colour #cccccc");
    // Duplicates are caught both between listed pictures and between a picture and the state files
    // a button expands into, so a button keyed go clashes with an explicit img/btn/go_up.gif.
    sheet("picture made twice",
          sheetWith({}, R"({"file": "img/a.gif", )" + dot + R"(}, {"file": "img/a.gif", )" + dot + "}", {}),
          "picture 2 (img/a.gif): img/a.gif is made twice");
    sheet("button picture clashes with a picture",
          sheetWith(style, R"({"file": "img/btn/go_up.gif", )" + dot + "}",
                    R"({"key": "go", "caption": "", "size": [20, 20], "style": "plain"})"),
          "made twice");
    // A sheet picture may not be written under img/gifs, may not climb out with .., and may not
    // use the png extension.
    sheet("into the question pictures", sheetWith({}, R"({"file": "img/gifs/a.gif", )" + dot + "}", {}), "img/gifs");
    sheet("out of the program folder", sheetWith({}, R"({"file": "img/../a.gif", )" + dot + "}", {}), "\"file\"");
    sheet("png", sheetWith({}, R"({"file": "img/a.png", )" + dot + "}", {}), "\"file\"");
    sheet("frames in a JPEG",
          sheetWith({}, R"({"file": "images/a.jpg", "frames": [[], []], )" + dot + "}", {}), "only a GIF");
    // A recipe error inside a sheet keeps the recipe's own message, prefixed with the picture's
    // position and file.
    sheet("bad recipe in a sheet", sheetWith({}, R"({"file": "img/a.gif", "size": [0, 4]})", {}),
          "picture 1 (img/a.gif): \"size\"");
}

void AssetsRendererTest::brokenInputIsRefused()
{
    QFETCH(bool, isSheet);
    QFETCH(QByteArray, json);
    QFETCH(QString, mentions);
    // Only the error text is used; an empty one means the input was accepted, and the row fails.
    const QString error = isSheet ? parsePictureSheet(json).error : parseRecipe(json).error;
    QVERIFY2(!error.isEmpty(), "accepted");
    QVERIFY2(error.contains(mentions), qPrintable(error));
}

void AssetsRendererTest::toolRefusesBadSheetAndKeepsPictures()
{
    // The sheet holds a valid picture and a button with an unknown style. The earlier contents of
    // keep.gif must survive the refused run, so the tool has to check the whole sheet before it
    // writes anything.
    QTemporaryDir dir;
    const QString sheetPath = dir.filePath("pictures.json");
    QFile sheetFile(sheetPath);
    QVERIFY(sheetFile.open(QIODevice::WriteOnly));
    sheetFile.write(sheetWith(style, R"({"file": "img/keep.gif", "size": [4, 4]})",
                              R"({"key": "go", "caption": "Go", "size": [40, 20], "style": "fancy"})"));
    sheetFile.close();
    QVERIFY(QDir().mkpath(dir.filePath("out/img")));
    QFile kept(dir.filePath("out/img/keep.gif"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("earlier picture");
    kept.close();

    QProcess tool;
    tool.start(QStringLiteral(ORAX_PROGRAM_DIR "/orax-pictures"),
               {QStringLiteral("--sheet"), sheetPath, QStringLiteral("--out"), dir.filePath("out")});
    // The external tool gets up to 60 seconds; exit code 1 marks a refused sheet.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    const QString message = QString::fromUtf8(tool.readAllStandardError());
    // The message must name the sheet file as well as the reason, so a user can tell which input
    // failed.
    QVERIFY2(message.contains(sheetPath) && message.contains("no button style \"fancy\""), qPrintable(message));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier picture"));
}

void AssetsRendererTest::toolListsTheSheetsFiles()
{
    QTemporaryDir dir;
    const QString sheetPath = dir.filePath("pictures.json");
    QFile sheetFile(sheetPath);
    QVERIFY(sheetFile.open(QIODevice::WriteOnly));
    sheetFile.write(sheetWith(style, R"({"file": "images/dot.gif", "size": [4, 4]})",
                              R"({"key": "go", "caption": "Go", "size": [40, 20], "style": "plain"})"));
    sheetFile.close();

    QProcess tool;
    // --list asks the tool for the files the sheet would make, one per line.
    tool.start(QStringLiteral(ORAX_PROGRAM_DIR "/orax-pictures"), {QStringLiteral("--sheet"), sheetPath, QStringLiteral("--list")});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    // Sheet pictures come first, then each button's states in up, over, down order. No disabled
    // file appears, because the button does not ask for one.
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             QStringList({"images/dot.gif", "img/btn/go_up.gif", "img/btn/go_over.gif", "img/btn/go_down.gif"}));
    // Listing writes nothing into the sheet's folder.
    QVERIFY(!QFile::exists(dir.filePath("images/dot.gif")));

    // A sheet and loose recipes at once is a usage error.
    QProcess mixed;
    mixed.start(QStringLiteral(ORAX_PROGRAM_DIR "/orax-pictures"),
                {QStringLiteral("--sheet"), sheetPath, QStringLiteral("x.gif.json"), QStringLiteral("--out"), dir.path()});
    QVERIFY(mixed.waitForFinished(60000));
    // Exit code 2 marks a usage error, apart from the 1 that a refused sheet gives.
    QCOMPARE(mixed.exitCode(), 2);
}

QTEST_MAIN(AssetsRendererTest)
#include "tst_renderer.moc"
