// orax-gallery: a window to check the interface pictures and the image button by eye.

#include "gallery/gallery_window.h"
#include "pictures/picture_sheet.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>
#include <QScreen>

namespace {

// Returns either the parsed sheet or one error text led by the path. This lets main report an
// unreadable file and a malformed sheet in the same way.
std::variant<PictureSheet, QString> readSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    SheetResult parsed = parsePictureSheet(file.readAll());
    if (!parsed.sheet)
        return QStringLiteral("%1: %2").arg(path, parsed.error);
    return std::move(*parsed.sheet);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the interface pictures and a live image button for each."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("sheet"), QStringLiteral("The picture sheet (default: the source tree's)."),
                                 QStringLiteral("[SHEET]"));
    parser.process(app);
    // With no positional argument the path falls back to the ORAX_PICTURE_SHEET macro. Arguments
    // after the first are ignored.
    const QString sheetPath = parser.positionalArguments().value(0, QStringLiteral(ORAX_PICTURE_SHEET));

    auto sheet = readSheet(sheetPath);
    if (const QString *error = std::get_if<QString>(&sheet)) {
        // The message box has no parent window, and the program exits with status 1 before any
        // gallery window exists.
        QMessageBox::critical(nullptr, QStringLiteral("orax-gallery"), *error);
        return 1;
    }
    GalleryWindow window(std::get<PictureSheet>(sheet));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.resize(screen->availableGeometry().size() * 0.85);
    window.show();
    return app.exec();
}
