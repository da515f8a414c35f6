#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace programFolder {

namespace {

QString &storedPath()
{
    static QString folder;
    return folder;
}

bool usableFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    return QFileInfo(folder).isWritable();
}

} // namespace

QString path()
{
    if (storedPath().isEmpty())
        return QCoreApplication::applicationDirPath();
    return storedPath();
}

void setPath(const QString &folder)
{
    storedPath() = folder;
}

QString file(const QString &relativePath)
{
    return QDir(path()).filePath(relativePath);
}

QString pictureFolder()
{
    const QString beside = file(QStringLiteral("img/gifs"));
    if (usableFolder(beside))
        return beside;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString perUser = QDir(data).filePath(QStringLiteral("img/gifs"));
    if (!data.isEmpty() && usableFolder(perUser))
        return perUser;
    return {};
}

} // namespace programFolder
