#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

struct EncodedPicture {
    std::optional<QByteArray> bytes;
    QString error;
};

// Encodes an image as a GIF89a file with one 256-colour (or smaller) palette.
// Pictures with at most 256 colours keep them exactly. Drawings whose 256 most
// used colours cover nearly all pixels keep those and move the rest to the
// nearest kept colour; other pictures are quantised.
EncodedPicture encodeGif(const QImage &image);

// Encodes frames of one size as an animated GIF89a that repeats forever,
// each frame shown for delayMs milliseconds (rounded to hundredths of a second).
EncodedPicture encodeAnimatedGif(const QList<QImage> &frames, int delayMs);

// Writes the image to path as GIF or JPEG, chosen by the path's extension.
// The file appears only when complete. Returns an error text on failure.
std::optional<QString> savePicture(const QImage &image, const QString &path);

// Writes one or more frames: a single frame as savePicture does, several as an
// animated GIF (other formats refuse several frames).
std::optional<QString> saveFrames(const QList<QImage> &frames, int delayMs, const QString &path);
