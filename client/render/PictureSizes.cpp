/*
 * Answers picture pixel sizes in two ways. FolderPictureSizes reads image headers from one folder
 * through QImageReader and remembers each answer. MapPictureSizes returns only the sizes it was
 * given and never touches files.
 */
#include "render/PictureSizes.h"

#include "protocol/SafeFileName.h"

#include <QDir>
#include <QImageReader>

namespace render {

FolderPictureSizes::FolderPictureSizes(const QString &folder)
    : m_folder(folder)
{
}

std::optional<QSize> FolderPictureSizes::pixelSize(const QString &fileName) const
{
    // A name asked before gets its remembered answer, and that includes a remembered failure, so
    // each name is read from disk at most once per object.
    const auto known = m_known.constFind(fileName);
    if (known != m_known.constEnd())
        return *known;
    std::optional<QSize> size;
    // An empty folder or a name that is not a plain file name is never read, but its empty answer
    // is still remembered below.
    if (!m_folder.isEmpty() && protocol::isPlainFileName(fileName)) {
        QImageReader reader(QDir(m_folder).filePath(fileName));
        // An unreadable or unrecognised file yields an invalid size, which is stored and returned
        // as nothing.
        const QSize read = reader.size();
        if (read.isValid())
            size = read;
    }
    m_known.insert(fileName, size);
    return size;
}

MapPictureSizes::MapPictureSizes(std::initializer_list<std::pair<QString, QSize>> sizes)
{
    for (const auto &[name, size] : sizes)
        m_sizes.insert(name, size);
}

void MapPictureSizes::insert(const QString &fileName, QSize size)
{
    m_sizes.insert(fileName, size);
}

std::optional<QSize> MapPictureSizes::pixelSize(const QString &fileName) const
{
    const auto found = m_sizes.constFind(fileName);
    if (found == m_sizes.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace render
