// The picture renderer: recipes become real GIF and JPEG files that read back
// at the recipe's size, and broken recipes are refused with a useful message.

#include "pictures/picture_painter.h"
#include "pictures/picture_recipe.h"
#include "pictures/picture_writer.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Few flat colours: the GIF keeps them exactly.
const QByteArray flatRecipe = R"({
  "size": [120, 80], "background": "#fafbfc",
  "shapes": [
    {"shape": "rect", "at": [10, 10], "size": [50, 30], "colour": "#102030", "fill": "#c0d0e0"},
    {"shape": "line", "from": [0, 79.5], "to": [120, 79.5], "colour": "#ff0000"}
  ]})";

// Antialiased text and circles in many colours: more than 256 colours, so the quantiser runs.
QByteArray busyRecipe()
{
    // Each ellipse is appended as a JSON object ending in a comma; the text shape appended last
    // has no comma, so the shapes array still closes as valid JSON.
    QByteArray shapes;
    for (int i = 0; i < 40; ++i) {
        // Positions wrap inside the canvas (i * 7 % 200, i * 13 % 120), and colours step from
        // 0x101010 by 0x060a03: i = 1 gives 161a13, and the largest, at i = 39, is fb9685. Every
        // hex string therefore already has six digits.
        shapes += QStringLiteral(R"({"shape": "ellipse", "at": [%1, %2], "size": [37, 29], "colour": "#%3", "width": 3},)")
                      .arg(i * 7 % 200)
                      .arg(i * 13 % 120)
                      .arg(QString::number(0x101010 + i * 0x060a03, 16).right(6))
                      .toUtf8();
    }
    // The bold text has antialiased edges, which add more intermediate colours; its baseline at y
    // 140 lies inside the 160-pixel-tall canvas.
    shapes += R"({"shape": "text", "at": [20, 140], "text": "x + 3 = 7", "size": 30, "bold": true, "colour": "#2050a0"})";
    return R"({"size": [240, 160], "background": "#ffffff", "shapes": [)" + shapes + "]}";
}

} // namespace

class PictureRecipesTest final : public QObject {
    Q_OBJECT

private slots:
    void gifFilesAreRealGifs_data();
    void gifFilesAreRealGifs();
    void jpegFilesAreRealJpegs();
    void brokenRecipesAreRefused_data();
    void brokenRecipesAreRefused();
    void pictureFileNames_data();
    void pictureFileNames();
};

// Each row pairs a recipe with the size and corner colour that the written GIF must read back
// with. The flat row uses only a few colours, while the busy one goes past 256.
void PictureRecipesTest::gifFilesAreRealGifs_data()
{
    QTest::addColumn<QByteArray>("recipe");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("corner");
    QTest::newRow("flat colours") << flatRecipe << QSize(120, 80) << QColor("#fafbfc");
    QTest::newRow("many colours") << busyRecipe() << QSize(240, 160) << QColor("#ffffff");
}

// Parses, paints and saves the recipe, then reads the file back both as raw bytes and through Qt's
// image reader, so a file with a .gif name but other content fails here.
void PictureRecipesTest::gifFilesAreRealGifs()
{
    QFETCH(QByteArray, recipe);
    QFETCH(QSize, size);
    QFETCH(QColor, corner);
    const RecipeResult parsed = parseRecipe(recipe);
    // parseRecipe reports failure by leaving recipe empty and filling error, and that error
    // becomes the test's failure message.
    QVERIFY2(parsed.recipe, qPrintable(parsed.error));
    const QImage painted = paintRecipe(*parsed.recipe);

    QTemporaryDir dir;
    const QString path = dir.filePath("figure.gif");
    // savePicture returns nothing on success and an error text otherwise; the .gif extension of
    // the path chooses the format.
    const auto error = savePicture(painted, path);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A GIF89a file starts with these six bytes.
    QCOMPARE(file.read(6), QByteArray("GIF89a"));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("gif"));
    const QImage back = reader.read();
    QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(back.size(), size);
    // The background is the largest flat area; it must keep its exact colour.
    QCOMPARE(back.pixelColor(0, 0).name(), corner.name());
    // Only the flat recipe has known interior colours. Point (30, 25) lies inside the rect filled
    // #c0d0e0. The line at y 79.5 is centred on pixel row 79, so (60, 79) is fully covered and
    // stays pure red rather than blending with the background.
    if (QTest::currentDataTag() == QByteArray("flat colours")) {
        QCOMPARE(back.pixelColor(30, 25).name(), QString("#c0d0e0"));
        QCOMPARE(back.pixelColor(60, 79).name(), QString("#ff0000"));
    }
}

// Follows the same path as the GIF test but with a .jpg name. Only format and size are checked,
// because JPEG compression need not keep exact colours.
void PictureRecipesTest::jpegFilesAreRealJpegs()
{
    const RecipeResult parsed = parseRecipe(flatRecipe);
    QVERIFY(parsed.recipe);
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    QCOMPARE(savePicture(paintRecipe(*parsed.recipe), path), std::nullopt);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every JPEG file opens with the start-of-image marker FF D8 followed by the FF of the next
    // marker.
    QCOMPARE(file.read(3), QByteArray("\xFF\xD8\xFF"));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.read().size(), QSize(120, 80));
}

// Each row pairs a refused recipe with a fragment that the error text must contain. The fragment
// names the offending key, and for shapes the 1-based position: the second shape in the
// unknown-shape row is reported as shape 2.
void PictureRecipesTest::brokenRecipesAreRefused_data()
{
    QTest::addColumn<QByteArray>("recipe");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("not JSON") << QByteArray("{size: 1") << "not valid JSON";
    QTest::newRow("an array") << QByteArray("[]") << "JSON object";
    QTest::newRow("no size") << QByteArray(R"({"shapes": []})") << "\"size\"";
    // A zero width is refused under the same "size" key as a missing size.
    QTest::newRow("zero width") << QByteArray(R"({"size": [0, 10]})") << "\"size\"";
    QTest::newRow("bad background") << QByteArray(R"({"size": [9, 9], "background": "#12"})") << "\"background\"";
    QTest::newRow("unknown shape")
        << QByteArray(R"({"size": [9, 9], "shapes": [{"shape": "line", "from": [0, 0], "to": [1, 1]}, {"shape": "star"}]})")
        << "shape 2: unknown shape \"star\"";
    QTest::newRow("line without end") << QByteArray(R"({"size": [9, 9], "shapes": [{"shape": "line", "from": [0, 0]}]})")
                                      << "shape 1: \"to\"";
    QTest::newRow("point of text") << QByteArray(R"({"size": [9, 9], "shapes": [{"shape": "rect", "at": ["a", 1], "size": [1, 1]}]})")
                                   << "\"at\"";
    QTest::newRow("two-point polygon")
        << QByteArray(R"({"size": [9, 9], "shapes": [{"shape": "polygon", "points": [[0, 0], [1, 1]]}]})")
        << "three points";
    QTest::newRow("bad fill") << QByteArray(R"({"size": [9, 9], "shapes": [{"shape": "ellipse", "at": [0, 0], "size": [4, 4], "fill": "nocolour"}]})")
                              << "\"fill\"";
    QTest::newRow("zero width pen") << QByteArray(R"({"size": [9, 9], "shapes": [{"shape": "line", "from": [0, 0], "to": [1, 1], "width": 0}]})")
                                    << "\"width\"";
    QTest::newRow("tiny text") << QByteArray(R"({"size": [9, 9], "shapes": [{"shape": "text", "at": [0, 5], "text": "a", "size": 2}]})")
                               << "\"size\"";
    QTest::newRow("text align") << QByteArray(R"({"size": [9, 9], "shapes": [{"shape": "text", "at": [0, 5], "text": "a", "align": "middle"}]})")
                                << "\"align\"";
    QTest::newRow("text not a text") << QByteArray(R"({"size": [9, 9], "shapes": [{"shape": "text", "at": [0, 5], "text": 5}]})")
                                     << "\"text\"";
}

// A refusal must leave recipe empty; contains() lets the message hold more text than the expected
// fragment.
void PictureRecipesTest::brokenRecipesAreRefused()
{
    QFETCH(QByteArray, recipe);
    QFETCH(QString, mentions);
    const RecipeResult parsed = parseRecipe(recipe);
    QVERIFY(!parsed.recipe);
    QVERIFY2(parsed.error.contains(mentions), qPrintable(parsed.error));
}

// The picture name is the recipe's file name with .json removed and any folders dropped. Only gif,
// jpg and png names survive, and a name with a blank is refused.
void PictureRecipesTest::pictureFileNames_data()
{
    QTest::addColumn<QString>("recipePath");
    QTest::addColumn<QString>("pictureName"); // empty: refused
    QTest::newRow("gif") << "tri_sides.gif.json" << "tri_sides.gif";
    QTest::newRow("jpg in a folder") << "content/demo/pictures/photo-2.jpg.json" << "photo-2.jpg";
    QTest::newRow("png, for the desktop icon") << "chart.png.json" << "chart.png";
    QTest::newRow("bmp") << "chart.bmp.json" << "";
    QTest::newRow("no picture extension") << "chart.json" << "";
    QTest::newRow("not a recipe") << "chart.gif" << "";
    QTest::newRow("blank in name") << "two words.gif.json" << "";
}

void PictureRecipesTest::pictureFileNames()
{
    QFETCH(QString, recipePath);
    QFETCH(QString, pictureName);
    // value_or turns a refusal into an empty string, which matches the rows that expect no name.
    QCOMPARE(pictureFileNameFor(recipePath).value_or(QString()), pictureName);
}

QTEST_MAIN(PictureRecipesTest)
#include "tst_recipes.moc"
