#pragma once

#include "render/DrawOps.h"

#include <QHash>
#include <QImage>
#include <QString>

class QPainter;

namespace render {

// Loads the pictures draw operations name and keeps them for repaints.
class PictureCache final
{
public:
    // questionFolder holds the inline pictures, interfaceFolder the radio pictures (the program's img/).
    PictureCache(const QString &questionFolder, const QString &interfaceFolder);
    QImage question(const QString &file);
    QImage interface(const QString &file);

private:
    QImage load(const QString &folder, const QString &file);

    QString m_questionFolder;
    QString m_interfaceFolder;
    QHash<QString, QImage> m_loaded;
};

// Paints the operations in order, converting twips to logical pixels (15 per
// pixel). Text is Verdana at the operation's size, its top at the operation's
// y. Pictures that cannot be loaded are left out. Radios are painted only when
// paintRadios is set: in the test window they are controls of their own.
void paintDrawOps(QPainter &painter, const DrawOps &ops, PictureCache &pictures, bool paintRadios);

} // namespace render
