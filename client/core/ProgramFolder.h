#pragma once

#include <QString>

// The program's folder holds the interface pictures (img/, images/), the
// score tables and the plugins. By default it is found from the executable:
// installed, <prefix>/bin/orax uses <prefix>/share/orax; in the build tree,
// where no such folder exists, build/bin itself.
namespace programFolder {

QString path();
// The folder for an executable in executableFolder: the installed program
// folder relative to it when that exists, else executableFolder itself.
QString folderBeside(const QString &executableFolder);
void setPath(const QString &folder);

// A file of the program folder, by its path inside it ("img/info1.gif").
QString file(const QString &relativePath);

// The folder of question pictures: img/gifs of the program folder when it can
// be written, else the same folder under the user's data folder. Created when
// missing; empty when neither can be created.
QString pictureFolder();

} // namespace programFolder
