/*
 * Builds a ContentPack from a pack folder by running one reader per kind of content in a fixed
 * order and stopping at the first error text, which then replaces the pack. Pages and pictures are
 * read here; passages, questions and tests, then cards and games, come from their own readers.
 * Every later reader is handed the set of picture file names so it can check the pictures its
 * content names. Files of a sub-folder are taken in name order, and a missing sub-folder counts as
 * empty.
 */
#include "content/content_loader.h"

#include "content/card_reader.h"
#include "content/game_reader.h"
#include "content/question_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using ReadError = std::optional<QString>;

// On failure error receives the path and the reason QFile gives, and nothing is returned, so
// callers can pass the text on unchanged.
std::optional<QByteArray> readWholeFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// Files of one kind in a sub-folder; a missing sub-folder holds none.
QFileInfoList filesIn(const QDir &pack, const QString &subFolder, const QStringList &patterns)
{
    const QDir folder(pack.filePath(subFolder));
    if (!folder.exists())
        return {};
    return folder.entryInfoList(patterns, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

ReadError readPages(const QDir &pack, std::vector<ContentPage> &pages)
{
    for (const QFileInfo &file : filesIn(pack, QStringLiteral("pages"), {QStringLiteral("*.html")})) {
        QString error;
        const auto html = readWholeFile(file.filePath(), &error);
        if (!html)
            return error;
        // The item id is the file name without its ".html" ending, so pages/intro.html is served
        // as item intro.
        const QString itemId = file.fileName().chopped(int(qstrlen(".html")));
        pages.push_back({itemId, QString::fromUtf8(*html)});
    }
    return std::nullopt;
}

// A picture is accepted only when its ending and its first bytes agree: a .gif must start with a
// GIF87a or GIF89a header and a .jpg with the JPEG start bytes, so a .jpg holding GIF bytes
// returns nothing.
std::optional<QString> mediaTypeOf(const QString &name, const QByteArray &bytes)
{
    if (name.endsWith(QLatin1String(".gif")) && (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")))
        return QStringLiteral("image/gif");
    if (name.endsWith(QLatin1String(".jpg")) && bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    return std::nullopt;
}

// The client stores pictures under the listed name, so only plain names are published.
ReadError readPictures(const QDir &pack, std::vector<ContentPicture> &pictures)
{
    // The name must start with a letter, digit or underscore and end in a lower-case .gif or .jpg,
    // so cube-1.gif passes while .hidden.gif or a name with a space is refused.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*\\.(gif|jpg)$"));
    for (const QFileInfo &file : filesIn(pack, QStringLiteral("gifs"), {QStringLiteral("*.gif"), QStringLiteral("*.jpg")})) {
        if (!plainName.match(file.fileName()).hasMatch())
            return QStringLiteral("%1: a picture name may hold only letters, digits, \"_\", \"-\" and \".\"")
                .arg(file.filePath());
        QString error;
        const auto bytes = readWholeFile(file.filePath(), &error);
        if (!bytes)
            return error;
        const auto mediaType = mediaTypeOf(file.fileName(), *bytes);
        if (!mediaType)
            return QStringLiteral("%1 is not a %2 file").arg(file.filePath(), file.suffix().toUpper());
        pictures.push_back({file.fileName(), *mediaType, *bytes});
    }
    if (pictures.empty())
        return QStringLiteral("%1 holds no pictures; a pack needs at least one in gifs/").arg(pack.path());
    return std::nullopt;
}

QSet<QString> pictureNamesOf(const ContentPack &content)
{
    QSet<QString> names;
    for (const ContentPicture &picture : content.pictures)
        names.insert(picture.name);
    return names;
}

// Passages first, since questions name them; tests last, since they list questions.
ReadError readQuestionContent(const QDir &pack, ContentPack &content)
{
    if (auto error = readPassages(pack, content.passages))
        return error;
    // Picture names are collected at this point because readPictures has already filled
    // content.pictures; questions are checked against that set.
    if (auto error = readQuestions(pack, content.passages, pictureNamesOf(content), content.questions))
        return error;
    return readTests(pack, content.questions, content.tests);
}

} // namespace

PackReading readContentPack(const QString &dir)
{
    const QFileInfo info(dir);
    if (!info.isDir())
        return {std::nullopt, QStringLiteral("the content folder %1 does not exist").arg(dir)};
    // The executable bit is tested as well, since a folder must be enterable for its files to be
    // listed and opened.
    if (!info.isReadable() || !info.isExecutable())
        return {std::nullopt, QStringLiteral("the content folder %1 cannot be read").arg(dir)};
    const QDir pack(dir);
    ContentPack content;
    if (auto error = readPages(pack, content.pages))
        return {std::nullopt, *error};
    // Pictures are read before everything that names them, since the question, card and game
    // readers check each picture against the pack's picture names.
    if (auto error = readPictures(pack, content.pictures))
        return {std::nullopt, *error};
    if (auto error = readQuestionContent(pack, content))
        return {std::nullopt, *error};
    const QSet<QString> pictureNames = pictureNamesOf(content);
    if (auto error = readCards(pack, pictureNames, content.cards))
        return {std::nullopt, *error};
    if (auto error = readGames(pack, pictureNames, content.games))
        return {std::nullopt, *error};
    // A read pack comes back with an empty error; every failure above comes back with no pack.
    return {std::move(content), QString()};
}
