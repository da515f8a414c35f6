// The interface pictures after a build: every picture of the sheet is in the
// program folder as a real GIF or JPEG of the sheet's size, the names the client
// looks up are all there, the busy picture animates, and every image button has
// three distinct states that fit the button control.

#include "pictures/picture_sheet.h"

#include <QFile>
#include <QImageReader>
#include <QTest>

namespace {

// The sheet is read and parsed once, on the first call, through a function-local static. qFatal
// stops the whole run if the file is unreadable or refused, since every test here reads the sheet.
const PictureSheet &builtSheet()
{
    static const PictureSheet sheet = [] {
        QFile file(QStringLiteral(ORAX_SOURCE_DIR "/assets/interface/pictures.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the picture sheet: %s", qPrintable(file.errorString()));
        SheetResult parsed = parsePictureSheet(file.readAll());
        if (!parsed.sheet)
            qFatal("the picture sheet is refused: %s", qPrintable(parsed.error));
        return std::move(*parsed.sheet);
    }();
    return sheet;
}

QString built(const QString &file)
{
    // Sheet file names are relative to the program folder where the build writes the pictures.
    return QStringLiteral(ORAX_PROGRAM_DIR "/") + file;
}

QByteArray expectedMagic(const QString &file)
{
    // A name ending in .jpg must start with the JPEG signature. Any other name must start with the
    // GIF89a header.
    return file.endsWith(QLatin1String(".jpg")) ? QByteArray("\xFF\xD8\xFF") : QByteArray("GIF89a");
}

const SheetPicture *findPicture(const QString &file)
{
    // Linear search by exact file name. The result is null when the sheet makes no such picture.
    for (const SheetPicture &picture : builtSheet().pictures) {
        if (picture.file == file)
            return &picture;
    }
    return nullptr;
}

// Lightness of the face just inside the left border, clear of the caption and icons.
int faceLightness(const QString &file)
{
    const QImage image(built(file));
    // The sample is taken at x = 2 on the middle row; for a 40 px tall button that is pixel (2,
    // 20).
    return image.pixelColor(2, image.height() / 2).lightness();
}

} // namespace

class AssetsPicturesTest final : public QObject {
    Q_OBJECT

private slots:
    void everySheetPictureIsBuilt();
    void namesTheClientUsesAreBuilt_data();
    void namesTheClientUsesAreBuilt();
    void busyPictureAnimatesForever();
    void buttonStatesAreDistinctAndFit();
};

void AssetsPicturesTest::everySheetPictureIsBuilt()
{
    // More than 100 pictures guards against a sheet that parses but has been cut down to almost
    // nothing.
    QVERIFY(builtSheet().pictures.size() > 100);
    for (const SheetPicture &picture : builtSheet().pictures) {
        const QString path = built(picture.file);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is missing")));
        const QByteArray magic = expectedMagic(picture.file);
        // Only as many bytes as the expected signature are read, so a picture with the wrong
        // extension is caught before decoding.
        QVERIFY2(file.read(magic.size()) == magic, qPrintable(path + QStringLiteral(" is not what its name says")));
        QImageReader reader(path);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(": ") + reader.errorString()));
        QCOMPARE(image.size(), picture.recipe.size);
        // Qt's JPEG reader does not count images; a GIF must hold exactly the recipe's frames.
        if (reader.format() == "gif") {
            // A recipe with no frames is a still picture, which must be exactly one image.
            const int expectedFrames = picture.recipe.frames.empty() ? 1 : int(picture.recipe.frames.size());
            QCOMPARE(reader.imageCount(), expectedFrames);
        }
    }
}

void AssetsPicturesTest::namesTheClientUsesAreBuilt_data()
{
    // Pictures the windows load by these exact names.
    QTest::addColumn<QString>("file");
    // Each centre gives two names, for example img/info1.gif and img/info2.gif, plus the fixed
    // names below.
    const QStringList centres{QStringLiteral("info"), QStringLiteral("test"), QStringLiteral("review"),
                              QStringLiteral("memory"), QStringLiteral("games"), QStringLiteral("help"),
                              QStringLiteral("university")};
    QStringList names;
    for (const QString &centre : centres)
        names << QStringLiteral("img/") + centre + QStringLiteral("1.gif") << QStringLiteral("img/") + centre + QStringLiteral("2.gif");
    names << "img/test.gif" << "img/review.gif" << "img/memory.gif" << "img/games.gif" << "img/gauges2.jpg"
          << "img/4.gif" << "img/quantitative.gif" << "img/radio-button.jpg" << "img/radio-button-select.jpg"
          << "img/v_not_select.gif" << "img/v_select.gif" << "img/x_select.gif" << "images/loading.gif" << "img/progress_back.jpg"
          << "img/progress_top.gif" << "img/close.gif";
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void AssetsPicturesTest::namesTheClientUsesAreBuilt()
{
    QFETCH(QString, file);
    // The sheet must list the name, and the build must also have written the file.
    QVERIFY2(findPicture(file), "the sheet does not make it");
    QVERIFY(QFile::exists(built(file)));
}

void AssetsPicturesTest::busyPictureAnimatesForever()
{
    QImageReader reader(built(QStringLiteral("images/loading.gif")));
    QVERIFY(reader.imageCount() > 1);
    // A loop count of -1 from QImageReader means the animation repeats forever.
    QCOMPARE(reader.loopCount(), -1);
    const QImage first = reader.read();
    // After the first frame a positive delay is required, so the frames are shown over time and
    // not all at once.
    QVERIFY(reader.nextImageDelay() > 0);
    const QImage second = reader.read();
    QVERIFY(!first.isNull() && !second.isNull());
    // The first two frames must differ, or the animation would look still.
    QVERIFY(first != second);
}

void AssetsPicturesTest::buttonStatesAreDistinctAndFit()
{
    QVERIFY(!builtSheet().buttons.empty());
    for (const ButtonPictures &button : builtSheet().buttons) {
        const QImage up(built(button.up));
        const QImage over(built(button.over));
        const QImage down(built(button.down));
        QVERIFY2(!up.isNull() && !over.isNull() && !down.isNull(), qPrintable(button.key));
        QCOMPARE(up.size(), button.size);
        QCOMPARE(over.size(), button.size);
        QCOMPARE(down.size(), button.size);
        // Every state must fit within largestButtonPicture, the biggest picture the button control
        // takes.
        QVERIFY(button.size.width() <= largestButtonPicture.width());
        QVERIFY(button.size.height() <= largestButtonPicture.height());
        // Hover lightens the face, pressing darkens it below rest.
        const int rest = faceLightness(button.up);
        QVERIFY2(faceLightness(button.over) > rest, qPrintable(button.key));
        QVERIFY2(faceLightness(button.down) < rest, qPrintable(button.key));
        // The disabled state is optional; when present only its size is checked, not its
        // lightness.
        if (!button.disabled.isEmpty())
            QCOMPARE(QImage(built(button.disabled)).size(), button.size);
    }
}

QTEST_MAIN(AssetsPicturesTest)
#include "tst_interface_pictures.moc"
