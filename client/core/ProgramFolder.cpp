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

QString folderBeside(const QString &executableFolder)
{
    // The build writes the installed layout's relative path from the
    // executable's folder to the program folder, so a prefix chosen at
    // install time (or a moved installation) still finds it.
    const QString installed =
        QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral(ORAX_INSTALLED_PROGRAM_FOLDER)));
    if (QFileInfo(installed).isDir())
        return installed;
    return executableFolder;
}

QString path()
{
    if (storedPath().isEmpty()) {
        // Worked out once: the folder does not move while the program runs.
        static const QString found = folderBeside(QCoreApplication::applicationDirPath());
        return found;
    }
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
