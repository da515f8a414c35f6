#pragma once

// Layout turns these pixel sizes into twips at twips::perPixel.
#include "plugins/interface/TwipsScale.h"

#include <QHash>
#include <QSize>
#include <QString>

#include <optional>

// Layout needs the size of every picture it places but must not open files
// itself; it asks one of these. Sizes are in pixels, as the files store them.
namespace render {

class PictureSizes
{
public:
    virtual ~PictureSizes() = default;
    // The pixel size of the picture file, or nothing when it cannot be read.
    virtual std::optional<QSize> pixelSize(const QString &fileName) const = 0;
};

// Reads picture headers from one folder. Names that are not plain file names
// (a separator, "..", control characters) are never looked up. Answers are
// remembered, since a question is usually laid out more than once.
class FolderPictureSizes final : public PictureSizes
{
public:
    explicit FolderPictureSizes(const QString &folder);
    std::optional<QSize> pixelSize(const QString &fileName) const override;
    QString folder() const { return m_folder; }

private:
    QString m_folder;
    mutable QHash<QString, std::optional<QSize>> m_known;
};

// Fixed sizes, for tests and for callers that already know their pictures.
class MapPictureSizes final : public PictureSizes
{
public:
    MapPictureSizes() = default;
    MapPictureSizes(std::initializer_list<std::pair<QString, QSize>> sizes);
    void insert(const QString &fileName, QSize size);
    std::optional<QSize> pixelSize(const QString &fileName) const override;

private:
    QHash<QString, QSize> m_sizes;
};


} // namespace render
