// orax-pictures: renders picture recipes into GIF, JPEG or PNG files at build time.

#include "pictures/card_deck.h"
#include "pictures/picture_painter.h"
#include "pictures/picture_recipe.h"
#include "pictures/picture_sheet.h"
#include "pictures/picture_writer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Status 1 means a file could not be read, parsed or written. Status 2 means the command line
// matched no mode.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// Messages go to stderr led by the tool name, so a build log shows which tool failed.
void complain(const QString &text)
{
    std::fprintf(stderr, "orax-pictures: %s\n", qPrintable(text));
}

// A square side the pictures are scaled to; 0 keeps the recipe's size.
std::optional<QString> renderTo(const PictureRecipe &recipe, const QString &path, int side = 0)
{
    // Each picture's own folder is created before writing, so any folder part inside a sheet's
    // file name is made here.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("cannot create %1").arg(QFileInfo(path).path());
    // For an animated recipe every frame is scaled, and all frames are saved with the one
    // recipe.frameDelayMs.
    QList<QImage> frames = paintFrames(recipe);
    if (side > 0) {
        // One drawing serves every icon size: scaled down smoothly, not redrawn.
        for (QImage &frame : frames)
            frame = frame.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return saveFrames(frames, recipe.frameDelayMs, path);
}

// The output name comes from the recipe file's name, and it is checked before the file is opened.
// For example, icon.png.json is written as icon.png inside outDir.
std::optional<QString> renderRecipeFile(const QString &recipePath, const QDir &outDir, int side)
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
    return renderTo(*parsed.recipe, outDir.filePath(*pictureName), side);
}

std::variant<PictureSheet, QString> readSheet(const QString &sheetPath)
{
    QFile file(sheetPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(sheetPath, file.errorString());
    SheetResult parsed = parsePictureSheet(file.readAll());
    if (!parsed.sheet)
        return QStringLiteral("%1: %2").arg(sheetPath, parsed.error);
    return std::move(*parsed.sheet);
}

// Stops at the first picture that fails; pictures written before it stay on disk. The error is led
// by the failing picture's file name.
std::optional<QString> renderSheet(const PictureSheet &sheet, const QDir &outDir)
{
    for (const SheetPicture &picture : sheet.pictures) {
        if (auto error = renderTo(picture.recipe, outDir.filePath(picture.file)))
            return QStringLiteral("%1: %2").arg(picture.file, *error);
    }
    return std::nullopt;
}

// Prints each picture's file name on its own line without painting anything.
void listSheet(const PictureSheet &sheet)
{
    for (const SheetPicture &picture : sheet.pictures)
        std::printf("%s\n", qPrintable(picture.file));
}

// The sheet is read and parsed even for --list, so a malformed sheet fails listing too. No output
// folder is made up front here; renderTo creates each picture's folder.
int runSheet(const QString &sheetPath, const QCommandLineParser &parser, const QCommandLineOption &outOption,
             const QCommandLineOption &listOption)
{
    auto sheet = readSheet(sheetPath);
    if (const QString *error = std::get_if<QString>(&sheet)) {
        complain(*error);
        return exitFailure;
    }
    if (parser.isSet(listOption)) {
        listSheet(std::get<PictureSheet>(sheet));
        return 0;
    }
    if (auto error = renderSheet(std::get<PictureSheet>(sheet), QDir(parser.value(outOption)))) {
        complain(QStringLiteral("%1: %2").arg(sheetPath, *error));
        return exitFailure;
    }
    return 0;
}

// The output folder is made once before any recipe. Recipes render in argument order, and the
// first failure ends the run with earlier pictures already written.
int runRecipes(const QStringList &recipes, const QDir &outDir, int side)
{
    if (!QDir().mkpath(outDir.path())) {
        complain(QStringLiteral("cannot create %1").arg(outDir.path()));
        return exitFailure;
    }
    for (const QString &recipePath : recipes) {
        if (const auto error = renderRecipeFile(recipePath, outDir, side)) {
            complain(*error);
            return exitFailure;
        }
    }
    return 0;
}

// Both faces of every card of a deck file.
int runDeck(const QString &deckPath, const QDir &outDir)
{
    QFile file(deckPath);
    if (!file.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("%1: %2").arg(deckPath, file.errorString()));
        return exitFailure;
    }
    const DeckResult parsed = parseCardDeck(file.readAll());
    if (!parsed.deck) {
        complain(QStringLiteral("%1: %2").arg(deckPath, parsed.error));
        return exitFailure;
    }
    // Every card gives two pictures, question first then answer, named by cardFaceFileName.
    for (const DeckCard &card : parsed.deck->cards) {
        for (const CardFace face : {CardFace::Question, CardFace::Answer}) {
            const FaceResult recipe
                = cardFaceRecipe(parsed.deck->category, face, face == CardFace::Question ? card.question : card.answer);
            const QString picture = cardFaceFileName(card.name, face);
            // recipe.error always fills this optional, so it stays set when layout failed and no
            // recipe exists. When a recipe was built, renderTo replaces it, and renderTo returns
            // empty on success.
            std::optional<QString> error = recipe.error;
            if (recipe.recipe)
                error = renderTo(*recipe.recipe, outDir.filePath(picture));
            if (error) {
                complain(QStringLiteral("%1: %2: %3").arg(deckPath, picture, *error));
                return exitFailure;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Rendering happens during the build, where there is usually no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders picture recipes into GIF, JPEG or PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption sheetOption(QStringLiteral("sheet"),
                                         QStringLiteral("A picture sheet naming many pictures, buttons included."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("With --sheet: print the picture files instead of writing them."));
    const QCommandLineOption cardsOption(QStringLiteral("cards"),
                                         QStringLiteral("A memory-card deck: both faces of every card."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption sideOption(QStringLiteral("side"),
                                        QStringLiteral("With recipes: scale each picture to a square of N pixels."),
                                        QStringLiteral("N"));
    parser.addOptions({outOption, sheetOption, listOption, cardsOption, sideOption});
    parser.addPositionalArgument(QStringLiteral("recipe"), QStringLiteral("Recipe files (name.gif.json, name.png.json)."),
                                 QStringLiteral("RECIPE..."));
    // parse is used instead of process so that a bad option gives exit status 2 and the tool's own
    // message prefix.
    if (!parser.parse(app.arguments())) {
        complain(parser.errorText());
        return exitUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    // Modes are chosen by exact sets of options, and anything extra falls through to the usage
    // error. Sheet mode needs --sheet with --out or --list, and no recipes, --cards or --side.
    const bool sheetMode = parser.isSet(sheetOption) && !parser.isSet(cardsOption) && !parser.isSet(sideOption)
        && parser.positionalArguments().isEmpty()
        && (parser.isSet(outOption) || parser.isSet(listOption));
    // Deck mode needs --cards with --out and nothing else. It is tried first because it needs no
    // --side parsing.
    const bool deckMode = parser.isSet(cardsOption) && parser.isSet(outOption) && !parser.isSet(sheetOption)
        && !parser.isSet(sideOption)
        && !parser.isSet(listOption) && parser.positionalArguments().isEmpty();
    if (deckMode)
        return runDeck(parser.value(cardsOption), QDir(parser.value(outOption)));
    bool sideRead = true;
    // A --side that is not a whole number clears sideRead. For example, "--side 64" gives 64,
    // while "--side big" fails recipe mode and ends in the usage error.
    const int side = parser.isSet(sideOption) ? parser.value(sideOption).toInt(&sideRead) : 0;
    // Recipe mode allows sides 0 to 1024, where 0 means keep the recipe's own size. It also needs
    // --out and at least one recipe file.
    const bool recipeMode = sideRead && side >= 0 && side <= 1024 && !parser.isSet(cardsOption) && !parser.isSet(sheetOption) && !parser.isSet(listOption) && parser.isSet(outOption)
        && !parser.positionalArguments().isEmpty();
    if (!sheetMode && !recipeMode) {
        complain(QStringLiteral(
            "usage: orax-pictures RECIPE... --out DIR [--side N] | --sheet FILE (--out DIR | --list) | --cards FILE --out DIR"));
        return exitUsage;
    }
    // When sheet mode has both --out and --list, runSheet checks --list first, so the pictures are
    // listed and not written.
    if (sheetMode)
        return runSheet(parser.value(sheetOption), parser, outOption, listOption);
    return runRecipes(parser.positionalArguments(), QDir(parser.value(outOption)), side);
}
