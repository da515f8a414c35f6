/*
 * Encodes rendered images as GIF, JPEG or PNG files. For GIF, each image is first reduced to at
 * most 256 indexed colours by trying three methods in turn: keep every colour exactly, keep the
 * most used colours and map the rest to the nearest one, or fall back to giflib's quantiser
 * followed by a mean-colour correction. The GIF bytes are written by giflib into an in-memory
 * QByteArray through a callback, either as one still image with a global palette or as a looping
 * animation with a local palette and delay per frame. The finished bytes are then written to disk
 * through QSaveFile. savePicture and saveFrames choose the format from the file suffix.
 */
#include "pictures/picture_writer.h"

#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The largest GIF colour table; it is also why a palette index fits in GifByteType.
constexpr int maxPaletteSize = 256;
constexpr int jpegQuality = 90;

// Palette indices in row-major order, one per pixel and width x height in total, plus the palette
// they index. writeImage and refinePalette both rely on that order.
struct IndexedPicture {
    std::vector<GifByteType> pixels;
    std::vector<GifColorType> palette;
};

GifColorType gifColour(QRgb rgb)
{
    return GifColorType{static_cast<GifByteType>(qRed(rgb)), static_cast<GifByteType>(qGreen(rgb)),
                        static_cast<GifByteType>(qBlue(rgb))};
}

// Flat drawings usually have few colours; keeping them exact avoids the
// precision loss of the quantiser.
std::optional<IndexedPicture> exactPalette(const QImage &image)
{
    IndexedPicture indexed;
    indexed.pixels.reserve(size_t(image.width()) * size_t(image.height()));
    QHash<QRgb, int> indexOf;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Setting the alpha byte means colours that differ only in alpha share one entry; GIF
            // stores no alpha here.
            const QRgb rgb = line[x] | 0xff000000u;
            auto found = indexOf.constFind(rgb);
            if (found == indexOf.constEnd()) {
                // This gives up as soon as a 257th distinct colour appears, without scanning the
                // rest of the image.
                if (indexOf.size() == maxPaletteSize)
                    return std::nullopt;
                found = indexOf.insert(rgb, int(indexed.palette.size()));
                indexed.palette.push_back(gifColour(rgb));
            }
            indexed.pixels.push_back(GifByteType(found.value()));
        }
    }
    return indexed;
}

// The quantiser works with five bits per channel, which turns a white
// background into light grey. Replacing each palette entry by the mean of the
// pixels mapped to it restores large flat areas to their true colour.
void refinePalette(const QImage &image, IndexedPicture &indexed)
{
    struct Sum {
        quint64 red = 0, green = 0, blue = 0, count = 0;
    };
    std::vector<Sum> sums(indexed.palette.size());
    size_t at = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++at) {
            // The pixel counter at walks the same row-major order in which the quantiser wrote
            // pixels, so each pixel adds into the sum of the entry it was mapped to.
            Sum &sum = sums[indexed.pixels[at]];
            sum.red += quint64(qRed(line[x]));
            sum.green += quint64(qGreen(line[x]));
            sum.blue += quint64(qBlue(line[x]));
            ++sum.count;
        }
    }
    for (size_t index = 0; index < sums.size(); ++index) {
        const Sum &sum = sums[index];
        // Entries no pixel uses keep the quantiser's colour.
        if (sum.count == 0)
            continue;
        // The mean is rounded to nearest: totals 250 + 251 + 251 = 752 over 3 pixels give (752 +
        // 1) / 3 = 251.
        const auto mean = [&](quint64 total) { return GifByteType((total + sum.count / 2) / sum.count); };
        indexed.palette[index] = GifColorType{mean(sum.red), mean(sum.green), mean(sum.blue)};
    }
}

// Interface drawings are mostly flat and gradient areas whose colours are each
// used by many pixels, plus a thin fringe of antialiased edges. Keeping the most
// used colours exactly and moving each fringe pixel to its nearest kept colour
// avoids the bands a general quantiser puts into soft gradients.
constexpr double popularShareNeeded = 0.9;

// Returns the palette entry with the least weighted squared distance, with green counted most. The
// largest possible value, 9 x 255 squared, fits in int. When two entries tie, the earlier one
// wins, and in popularPalette that is the more used colour.
int nearestIndex(QRgb rgb, const std::vector<QRgb> &palette)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t index = 0; index < palette.size(); ++index) {
        const int red = qRed(rgb) - qRed(palette[index]);
        const int green = qGreen(rgb) - qGreen(palette[index]);
        const int blue = qBlue(rgb) - qBlue(palette[index]);
        const int distance = 2 * red * red + 4 * green * green + 3 * blue * blue;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(index);
        }
    }
    return best;
}

std::optional<IndexedPicture> popularPalette(const QImage &image)
{
    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    std::vector<std::pair<qsizetype, QRgb>> byUse;
    byUse.reserve(size_t(counts.size()));
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        byUse.emplace_back(it.value(), it.key());
    // Sorting the (count, colour) pairs in descending order puts the most used colours first;
    // equal counts are ordered by colour value, so the result does not depend on hash order.
    std::sort(byUse.begin(), byUse.end(), std::greater<>());
    byUse.resize(std::min(byUse.size(), size_t(maxPaletteSize)));
    qsizetype covered = 0;
    for (const auto &[count, rgb] : byUse)
        covered += count;
    // The kept colours must cover 90% of the pixels. For a 100 x 20 image, that is at least 1800
    // of 2000 pixels, otherwise the quantiser is used.
    if (double(covered) < popularShareNeeded * double(image.width()) * double(image.height()))
        return std::nullopt;

    std::vector<QRgb> kept;
    for (const auto &[count, rgb] : byUse)
        kept.push_back(rgb);
    IndexedPicture indexed;
    for (QRgb rgb : kept)
        indexed.palette.push_back(gifColour(rgb));
    QHash<QRgb, int> indexOf;
    indexed.pixels.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = line[x] | 0xff000000u;
            auto found = indexOf.constFind(rgb);
            // Each distinct colour is searched once and then cached, so the nearest search runs
            // per colour, not per pixel.
            if (found == indexOf.constEnd())
                found = indexOf.insert(rgb, nearestIndex(rgb, kept));
            indexed.pixels.push_back(GifByteType(found.value()));
        }
    }
    return indexed;
}

std::optional<IndexedPicture> quantisedPalette(const QImage &image)
{
    const size_t count = size_t(image.width()) * size_t(image.height());
    std::vector<GifByteType> red(count), green(count), blue(count);
    size_t at = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++at) {
            red[at] = GifByteType(qRed(line[x]));
            green[at] = GifByteType(qGreen(line[x]));
            blue[at] = GifByteType(qBlue(line[x]));
        }
    }
    IndexedPicture indexed;
    indexed.pixels.resize(count);
    // GifQuantizeBuffer reads the three channel planes and is given room for a full table.
    // paletteSize goes in as the upper limit and comes back as the number of entries used.
    indexed.palette.resize(maxPaletteSize);
    int paletteSize = maxPaletteSize;
    if (GifQuantizeBuffer(unsigned(image.width()), unsigned(image.height()), &paletteSize, red.data(),
                          green.data(), blue.data(), indexed.pixels.data(), indexed.palette.data())
        == GIF_ERROR)
        return std::nullopt;
    indexed.palette.resize(size_t(paletteSize));
    // This runs after the quantiser so the correction works from its final pixel mapping.
    refinePalette(image, indexed);
    return indexed;
}

// GIF palettes hold a power of two entries, at least two.
void padPalette(std::vector<GifColorType> &palette)
{
    // The size doubles from 2 until it holds the palette: 1 entry gives 2, 5 give 8 and 256 stay
    // 256. The added black entries are never referenced by a pixel.
    size_t size = 2;
    while (size < palette.size())
        size *= 2;
    palette.resize(size, GifColorType{0, 0, 0});
}

// The output callback for EGifOpen. UserData is the QByteArray that encodeWith passed in, and
// returning length tells giflib that every byte was taken.
int appendToBuffer(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

QString gifError(const char *step, int code)
{
    return QStringLiteral("GIF %1 failed: %2").arg(QLatin1String(step), QString::fromUtf8(GifErrorString(code)));
}

// Writes one image; a palette given here is the image's own (local) colour map.
std::optional<QString> writeImage(GifFileType *gif, const IndexedPicture &indexed, int width, int height,
                                  const ColorMapObject *localMap)
{
    if (EGifPutImageDesc(gif, 0, 0, width, height, false, localMap) == GIF_ERROR)
        return gifError("image description", gif->Error);
    for (int y = 0; y < height; ++y) {
        // Rows are read straight out of the index buffer, width entries apart. The const_cast is
        // needed only because EGifPutLine takes a non-const pointer.
        auto *row = const_cast<GifByteType *>(indexed.pixels.data() + size_t(y) * size_t(width));
        if (EGifPutLine(gif, row, width) == GIF_ERROR)
            return gifError("line", gif->Error);
    }
    return std::nullopt;
}

std::optional<QString> writeStill(GifFileType *gif, const IndexedPicture &indexed, int width, int height)
{
    ColorMapObject *map = GifMakeMapObject(int(indexed.palette.size()), indexed.palette.data());
    if (!map)
        return QStringLiteral("GIF palette could not be made");
    // The palette becomes the global colour map. Its bit size is derived from the padded count, so
    // 8 entries give 3 bits.
    const int screen = EGifPutScreenDesc(gif, width, height, GifBitSize(map->ColorCount), 0, map);
    GifFreeMapObject(map);
    if (screen == GIF_ERROR)
        return gifError("screen description", gif->Error);
    // No local map is passed, so the image uses the global map written just above.
    return writeImage(gif, indexed, width, height, nullptr);
}

// The application extension that makes viewers repeat the animation forever.
std::optional<QString> writeLoopForever(GifFileType *gif)
{
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loopForever[] = {1, 0, 0};
    // The four calls must succeed in this order: the leader, the application identifier block, the
    // loop data block and the trailer. The first failure skips the rest.
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(gif, sizeof application, application) == GIF_ERROR
        || EGifPutExtensionBlock(gif, sizeof loopForever, loopForever) == GIF_ERROR
        || EGifPutExtensionTrailer(gif) == GIF_ERROR)
        return gifError("loop extension", gif->Error);
    return std::nullopt;
}

std::optional<QString> writeFrameDelay(GifFileType *gif, int delayMs)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    // The value is rounded to the nearest hundredth: 100 ms gives 10, 45 ms gives 5 and 44 ms
    // gives 4.
    control.DelayTime = (delayMs + 5) / 10; // GIF delays are in hundredths of a second
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType bytes[4];
    const size_t length = EGifGCBToExtension(&control, bytes);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), bytes) == GIF_ERROR)
        return gifError("frame delay", gif->Error);
    return std::nullopt;
}

// Each frame carries its own palette, so frames with different colours stay exact.
std::optional<QString> writeAnimationFrame(GifFileType *gif, const IndexedPicture &indexed, int width, int height,
                                           int delayMs)
{
    // The graphics control extension must come before the image it applies to, so the delay is
    // written first.
    if (auto error = writeFrameDelay(gif, delayMs))
        return error;
    // Each frame carries its own palette as a local colour map, since the screen description of an
    // animation has none.
    ColorMapObject *map = GifMakeMapObject(int(indexed.palette.size()), indexed.palette.data());
    if (!map)
        return QStringLiteral("GIF palette could not be made");
    auto error = writeImage(gif, indexed, width, height, map);
    GifFreeMapObject(map);
    return error;
}

std::optional<QString> saveBytes(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed or
    // short write therefore leaves any earlier file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

std::optional<QString> saveJpeg(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    QImageWriter writer(&file, "jpeg");
    // JPEG output uses a fixed quality of 90 out of 100.
    writer.setQuality(jpegQuality);
    if (!writer.write(image))
        return QStringLiteral("cannot encode %1 as JPEG: %2").arg(path, writer.errorString());
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace

namespace {

std::optional<IndexedPicture> indexedFrame(const QImage &image)
{
    // The methods are tried from most to least exact. Each later one runs only when the one before
    // returns nothing.
    std::optional<IndexedPicture> indexed = exactPalette(image);
    if (!indexed)
        indexed = popularPalette(image);
    if (!indexed)
        indexed = quantisedPalette(image);
    // The palette is padded only after a method has succeeded; each method's own indices stay
    // valid because entries are only added at the end.
    if (indexed)
        padPalette(indexed->palette);
    return indexed;
}

// Runs the writing steps on a giflib handle whose output collects in memory.
template <typename Steps>
EncodedPicture encodeWith(Steps steps)
{
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, appendToBuffer, &error);
    if (!gif)
        return {std::nullopt, gifError("open", error)};
    // This asks for GIF89, which the loop and frame delay extensions need.
    EGifSetGifVersion(gif, true);
    std::optional<QString> stepError = steps(gif);
    // The handle is closed even after a failed step so giflib can free it. A close error is
    // reported only when no step failed first.
    if (EGifCloseFile(gif, &error) == GIF_ERROR && !stepError)
        stepError = gifError("close", error);
    if (stepError)
        return {std::nullopt, *stepError};
    return {std::move(bytes), QString()};
}

} // namespace

EncodedPicture encodeGif(const QImage &source)
{
    if (source.isNull())
        return {std::nullopt, QStringLiteral("the picture is empty")};
    // The palette functions read each scanline as 32-bit QRgb values, which this conversion
    // guarantees.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const std::optional<IndexedPicture> indexed = indexedFrame(image);
    if (!indexed)
        return {std::nullopt, QStringLiteral("GIF colour quantisation failed")};
    return encodeWith([&](GifFileType *gif) { return writeStill(gif, *indexed, image.width(), image.height()); });
}

EncodedPicture encodeAnimatedGif(const QList<QImage> &frames, int delayMs)
{
    if (frames.isEmpty() || frames.first().isNull())
        return {std::nullopt, QStringLiteral("the animation has no frames")};
    const QSize size = frames.first().size();
    std::vector<IndexedPicture> indexedFrames;
    // Every frame is indexed before giflib is opened, so a size mismatch or failed quantisation
    // returns before any bytes are produced.
    for (const QImage &frame : frames) {
        if (frame.size() != size)
            return {std::nullopt, QStringLiteral("every frame of an animation must have the same size")};
        std::optional<IndexedPicture> indexed = indexedFrame(frame.convertToFormat(QImage::Format_RGB32));
        if (!indexed)
            return {std::nullopt, QStringLiteral("GIF colour quantisation failed")};
        indexedFrames.push_back(std::move(*indexed));
    }
    return encodeWith([&](GifFileType *gif) -> std::optional<QString> {
        // The screen is declared with a colour resolution of 8 bits and no global map; every frame
        // brings its own.
        if (EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, nullptr) == GIF_ERROR)
            return gifError("screen description", gif->Error);
        if (auto error = writeLoopForever(gif))
            return error;
        for (const IndexedPicture &indexed : indexedFrames) {
            if (auto error = writeAnimationFrame(gif, indexed, size.width(), size.height(), delayMs))
                return error;
        }
        return std::nullopt;
    });
}

std::optional<QString> savePicture(const QImage &image, const QString &path)
{
    // The suffix is compared in lower case, so .JPG and .Gif are accepted.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return saveJpeg(image, path);
    if (suffix == QLatin1String("png"))
        return image.save(path, "PNG") ? std::nullopt
                                       : std::optional<QString>(QStringLiteral("%1: cannot write").arg(path));
    if (suffix != QLatin1String("gif"))
        return QStringLiteral("%1: only .gif, .jpg and .png pictures can be written").arg(path);
    EncodedPicture gif = encodeGif(image);
    if (!gif.bytes)
        return QStringLiteral("%1: %2").arg(path, gif.error);
    return saveBytes(*gif.bytes, path);
}

std::optional<QString> saveFrames(const QList<QImage> &frames, int delayMs, const QString &path)
{
    // A single frame is written as a still picture, so it may also be JPEG or PNG. An empty list
    // reaches encodeAnimatedGif when the suffix is gif and is reported there as having no frames.
    if (frames.size() == 1)
        return savePicture(frames.first(), path);
    if (QFileInfo(path).suffix().toLower() != QLatin1String("gif"))
        return QStringLiteral("%1: only GIF pictures can hold several frames").arg(path);
    EncodedPicture gif = encodeAnimatedGif(frames, delayMs);
    if (!gif.bytes)
        return QStringLiteral("%1: %2").arg(path, gif.error);
    return saveBytes(*gif.bytes, path);
}
