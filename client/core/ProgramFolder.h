#pragma once

#include <QString>

// The program's folder holds the interface pictures (img/, images/), the
// score tables and the plugins; by default it is the folder of the executable.
namespace programFolder {

QString path();
void setPath(const QString &folder);

// A file of the program folder, by its path inside it ("img/info1.gif").
QString file(const QString &relativePath);

// The folder of question pictures: img/gifs of the program folder when it can
// be written, else the same folder under the user's data folder. Created when
// missing; empty when neither can be created.
QString pictureFolder();

} // namespace programFolder
