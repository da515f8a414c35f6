// orax-pictures: renders picture recipes into GIF or JPEG files at build time.

#include "picture_painter.h"
#include "picture_recipe.h"
#include "picture_writer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Exit status for a render or output-folder failure, kept distinct from exitUsage, which reports a
// bad command line.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// Writes one line per message to standard error, with the tool's name in front.
void complain(const QString &text)
{
    std::fprintf(stderr, "orax-pictures: %s\n", qPrintable(text));
}

// Returns an error text for the first thing that goes wrong, or nothing when the picture was
// written. The picture name comes from the recipe's file name before the file is opened, so a
// misnamed recipe fails without being read. For example, "dir/arrow.gif.json" writes "arrow.gif"
// into outDir.
std::optional<QString> renderRecipeFile(const QString &recipePath, const QDir &outDir)
{
    const std::optional<QString> pictureName = pictureFileNameFor(recipePath);
    if (!pictureName)
        return QStringLiteral("%1: a recipe file is named after its picture, like name.gif.json or name.jpg.json")
            .arg(recipePath);
    QFile file(recipePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(recipePath, file.errorString());
    const RecipeResult parsed = parseRecipe(file.readAll());
    if (!parsed.recipe)
        return QStringLiteral("%1: %2").arg(recipePath, parsed.error);
    // Errors from savePicture pass through unchanged, so only open and parse errors get the recipe
    // path in front.
    return savePicture(paintRecipe(*parsed.recipe), outDir.filePath(*pictureName));
}

} // namespace

int main(int argc, char *argv[])
{
    // Rendering happens during the build, where there is usually no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built only after the platform variable is settled, because the application picks its
    // platform when it is constructed. paintRecipe needs this application for fonts.
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders picture recipes into GIF or JPEG files."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                       QStringLiteral("DIR"));
    parser.addOption(outOption);
    parser.addPositionalArgument(QStringLiteral("recipe"), QStringLiteral("Recipe files (name.gif.json)."),
                                 QStringLiteral("RECIPE..."));
    // parse() reports errors without ending the program, so a bad option gets this tool's message
    // and exit status 2.
    if (!parser.parse(app.arguments())) {
        complain(parser.errorText());
        return exitUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.isSet(outOption) || parser.positionalArguments().isEmpty()) {
        complain(QStringLiteral("usage: orax-pictures RECIPE... --out DIR"));
        return exitUsage;
    }

    const QDir outDir(parser.value(outOption));
    // mkpath also succeeds when the folder already exists, so repeated builds can reuse it.
    if (!QDir().mkpath(outDir.path())) {
        complain(QStringLiteral("cannot create %1").arg(outDir.path()));
        return exitFailure;
    }
    // Recipes render in the order given. The first failure stops the run, so pictures already
    // written stay and later ones are not made.
    for (const QString &recipePath : parser.positionalArguments()) {
        if (const auto error = renderRecipeFile(recipePath, outDir)) {
            complain(*error);
            return exitFailure;
        }
    }
    return 0;
}
