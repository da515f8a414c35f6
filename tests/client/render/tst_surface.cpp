// Reading picture sizes from files, the Verdana fallback and the surface that
// keeps a drawing. No pixels are compared.
#include "render/PictureSizes.h"
#include "render/surface/DrawingSurface.h"
#include "render/surface/VerdanaFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

using namespace render;

namespace {

// The fixture folder lies in the source tree, located through a macro given at build time, so the
// tests read real picture files in place.
const QString fixtures = QStringLiteral(ORAX_SOURCE_DIR "/tests/client/render/fixtures");

} // namespace

class SurfaceTest final : public QObject
{
    Q_OBJECT
private slots:
    void folderPictureSizes_data();
    void folderPictureSizes();
    void verdanaFallsBackToDejaVuSans();
    void surfaceKeepsItsDrawing();
};

void SurfaceTest::folderPictureSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Sizes are read from the files themselves: the GIF is 40 x 30 pixels and the JPEG 13 x 13.
    QTest::newRow("gif") << "pic1.gif" << QSize(40, 30);
    QTest::newRow("jpeg") << "radio-button.jpg" << QSize(13, 13);
    // Each failing case gives no size at all; value_or turns that into an invalid QSize so the
    // comparison can be made.
    QTest::newRow("missing file") << "nothere.gif" << QSize();
    QTest::newRow("not a picture") << "broken.gif" << QSize();
    // A name that climbs out of the folder or carries a colon prefix is refused, even though both
    // point at a picture that exists.
    QTest::newRow("path outside the folder") << "../fixtures/pic1.gif" << QSize();
    QTest::newRow("drive-like prefix") << "IMG:pic1.gif" << QSize();
    QTest::newRow("empty name") << "" << QSize();
}

void SurfaceTest::folderPictureSizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const FolderPictureSizes sizes(fixtures);
    const std::optional<QSize> read = sizes.pixelSize(name);
    QCOMPARE(read.value_or(QSize()), size);
    // Asked again, the remembered answer is the same.
    QCOMPARE(sizes.pixelSize(name).value_or(QSize()), size);
}

void SurfaceTest::verdanaFallsBackToDejaVuSans()
{
    const QString family = useVerdanaOrFallback();
    // The outcome depends on the fonts installed on the machine, so the expected family is chosen
    // at run time.
    if (QFontDatabase::families().contains(QStringLiteral("Verdana"), Qt::CaseInsensitive))
        QCOMPARE(family, QStringLiteral("Verdana"));
    else
        QCOMPARE(family, verdanaFallbackFamily());
    // QFontInfo reports the family that was actually matched, so this shows that the returned name
    // resolves to a real font and that bold is honoured.
    QCOMPARE(QFontInfo(verdana(10, true)).family(), family);
    QVERIFY(QFontInfo(verdana(10, true)).bold());
}

void SurfaceTest::surfaceKeepsItsDrawing()
{
    DrawingSurface surface(fixtures, fixtures);
    surface.resize(793, 100);
    const DrawOps ops{TextOp{300, 400, QStringLiteral("Time"), 12, false}, LineOp{620, 650, 1280, 650},
                      PictureOp{960, 400, QStringLiteral("pic1.gif"), 600, 450},
                      RadioOp{1, RadioPicture::Unselected, 1705, 1520, 190, true},
                      PictureOp{0, 0, QStringLiteral("nothere.gif"), 600, 450}};
    // At 15 twips per pixel, 64000 twips give a surface 4266 pixels high.
    surface.setDrawing(ops, 64000);
    // The drawing is kept as given, with all five operations in their order.
    QCOMPARE(surface.drawing(), ops);
    QCOMPARE(surface.height(), 64000 / 15);
    surface.setPaintRadios(true);
    // Painting every kind of operation, a missing picture among them, must
    // not fail; what it looks like is left to the eye.
    QImage target(surface.size(), QImage::Format_ARGB32);
    // The surface paints into a plain image, so no window is needed.
    surface.render(&target);
    surface.clear();
    // clear leaves no operations behind.
    QVERIFY(surface.drawing().empty());
}

QTEST_MAIN(SurfaceTest)
#include "tst_surface.moc"
