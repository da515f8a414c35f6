#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

struct EncodedPicture {
    std::optional<QByteArray> bytes;
    QString error;
};

// Encodes an image as a GIF89a file with one 256-colour (or smaller) palette.
// Pictures with at most 256 colours keep them exactly; others are quantised.
EncodedPicture encodeGif(const QImage &image);

// Writes the image to path as GIF or JPEG, chosen by the path's extension.
// The file appears only when complete. Returns an error text on failure.
std::optional<QString> savePicture(const QImage &image, const QString &path);
