/*
 * Reads the optional games/games.json into ContentGames: comparisons, match-up sets and memory
 * decks, each a list under its own key of the root object. readList walks one list, wraps each
 * entry's error with the list name and entry number, and refuses a number used twice in that list.
 * The per-kind lambdas in readGames fill one entry through readComparison or readSet and append it
 * when it reads without error. Every picture is a {"file", "text"} object whose file must be among
 * the pack's picture names, unknown keys are refused at every level, and the three lists are read
 * in turn until the first error.
 */
#include "content/game_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

using Error = std::optional<QString>;

constexpr int highestNumber = 32767; // the client holds numbers in 16 bits

// The client breaks lines only at CR LF.
QString withClientLineBreaks(QString text)
{
    // Folding CR LF into LF first keeps existing CR LF from becoming CR CR LF: "a\r\nb\nc" turns
    // into "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// Reports the first key not in known, so a misspelt key fails instead of being ignored.
Error unknownKeys(const QJsonObject &object, const QStringList &known)
{
    for (auto key = object.begin(); key != object.end(); ++key) {
        if (!known.contains(key.key()))
            return QStringLiteral("unknown key \"%1\"").arg(key.key());
    }
    return std::nullopt;
}

Error readNumber(const QJsonObject &object, int &number)
{
    const QJsonValue value = object.value(QLatin1String("number"));
    // A value that is not a number reads as -1 here, but the isDouble test refuses it anyway; 2.5,
    // 0 and 40000 all fail, while 7 is stored as 7.
    const double read = value.toDouble(-1);
    if (!value.isDouble() || read != double(int(read)) || read < 1 || read > highestNumber)
        return QStringLiteral("\"number\" must be a whole number from 1 to %1").arg(highestNumber);
    number = int(read);
    return std::nullopt;
}

// A picture is {"file": NAME, "text": WHAT IT SHOWS}; the text is what its
// recipe draws and stays with the source.
Error readPicture(const QJsonValue &value, const QSet<QString> &pictureNames, QString &file)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !object.value(QLatin1String("file")).isString())
        return QStringLiteral("a picture must be an object with a \"file\"");
    if (auto error = unknownKeys(object, {QStringLiteral("file"), QStringLiteral("text")}))
        return error;
    file = object.value(QLatin1String("file")).toString();
    if (!pictureNames.contains(file))
        return QStringLiteral("the picture %1 is not in gifs/").arg(file);
    return std::nullopt;
}

// pairs: a list of `count` pairs of pictures, flattened in order.
Error readPairs(const QJsonValue &value, int count, const QSet<QString> &pictureNames, QStringList &pictures)
{
    // A deck passes count 6 and so needs six arrays of two pictures, which flatten into 12 names;
    // a missing or non-array "pairs" fails the same size check.
    const QJsonArray pairs = value.toArray();
    if (!value.isArray() || pairs.size() != count)
        return QStringLiteral("\"pairs\" must hold exactly %1 pairs").arg(count);
    for (const QJsonValue &pair : pairs) {
        const QJsonArray halves = pair.toArray();
        if (!pair.isArray() || halves.size() != 2)
            return QStringLiteral("each pair must hold exactly two pictures");
        for (const QJsonValue &half : halves) {
            QString file;
            if (auto error = readPicture(half, pictureNames, file))
                return error;
            // The check runs against pictures, which each lambda in readGames starts empty for
            // every entry, so a picture may recur across sets but not within one.
            if (pictures.contains(file))
                return QStringLiteral("the picture %1 is used twice in one set").arg(file);
            pictures << file;
        }
    }
    return std::nullopt;
}

Error readComparison(const QJsonObject &object, const QSet<QString> &pictureNames, ContentComparison &comparison)
{
    if (auto error = unknownKeys(object, {QStringLiteral("number"), QStringLiteral("left"), QStringLiteral("right"),
                                          QStringLiteral("info"), QStringLiteral("sign"),
                                          QStringLiteral("explanation")}))
        return error;
    if (auto error = readNumber(object, comparison.number))
        return error;
    if (auto error = readPicture(object.value(QLatin1String("left")), pictureNames, comparison.left))
        return error;
    if (auto error = readPicture(object.value(QLatin1String("right")), pictureNames, comparison.right))
        return error;
    if (auto error = readPicture(object.value(QLatin1String("info")), pictureNames, comparison.info))
        return error;
    // indexOf gives -1 for an unknown or missing sign, which becomes 0 and is refused; "=" is at
    // index 2 and so is stored as code 3.
    comparison.sign = int(comparisonSigns().indexOf(object.value(QLatin1String("sign")).toString())) + 1;
    if (comparison.sign < 1)
        return QStringLiteral("\"sign\" must be one of %1").arg(comparisonSigns().join(QLatin1Char(' ')));
    // Line breaks are converted before the emptiness test, and a text of only spaces or line
    // breaks counts as empty.
    comparison.explanation = withClientLineBreaks(object.value(QLatin1String("explanation")).toString());
    if (comparison.explanation.trimmed().isEmpty())
        return QStringLiteral("\"explanation\" must be a text that is not empty");
    return std::nullopt;
}

Error readSet(const QJsonObject &object, int pairs, const QSet<QString> &pictureNames, int &number,
              QStringList &pictures)
{
    if (auto error = unknownKeys(object, {QStringLiteral("number"), QStringLiteral("pairs")}))
        return error;
    if (auto error = readNumber(object, number))
        return error;
    return readPairs(object.value(QLatin1String("pairs")), pairs, pictureNames, pictures);
}

// Reads each entry of one list, naming the list and the entry in an error;
// numbers must be unique within the list.
Error readList(const QJsonObject &root, const char *key, const std::function<Error(const QJsonObject &, int &)> &read)
{
    // An absent key means the pack has none of that game; a key present with any type other than a
    // list is an error.
    const QJsonValue list = root.value(QLatin1String(key));
    if (list.isUndefined())
        return std::nullopt;
    if (!list.isArray())
        return QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key));
    QSet<int> numbers;
    int index = 0;
    for (const QJsonValue &entry : list.toArray()) {
        int number = 0;
        // A failed entry still sets number, but the duplicate check runs only for entries read
        // without error; a clash reads like "decks entry 2: the number 5 is used twice".
        Error error = entry.isObject() ? read(entry.toObject(), number) : QStringLiteral("must be an object");
        if (!error && numbers.contains(number))
            error = QStringLiteral("the number %1 is used twice").arg(number);
        if (error)
            return QStringLiteral("%1 entry %2: %3").arg(QLatin1String(key)).arg(index + 1).arg(*error);
        numbers.insert(number);
        ++index;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> readGames(const QDir &pack, const QSet<QString> &pictureNames, ContentGames &games)
{
    const QString path = pack.filePath(QStringLiteral("games/games.json"));
    QFile file(path);
    // A missing file is not an error: the pack simply has no games, and games stays as the caller
    // gave it.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Both a syntax error and a valid document whose top level is an array or a plain value end
    // here.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
    const QJsonObject root = document.object();
    Error error = unknownKeys(root, {QStringLiteral("comparisons"), QStringLiteral("matchups"),
                                     QStringLiteral("decks")});
    if (!error)
        error = readList(root, "comparisons", [&](const QJsonObject &object, int &number) {
            ContentComparison comparison;
            Error read = readComparison(object, pictureNames, comparison);
            number = comparison.number;
            if (!read)
                games.comparisons.push_back(comparison);
            return read;
        });
    if (!error)
        error = readList(root, "matchups", [&](const QJsonObject &object, int &number) {
            ContentMatchup set;
            Error read = readSet(object, matchupPairs, pictureNames, set.number, set.pictures);
            number = set.number;
            if (!read)
                games.matchups.push_back(set);
            return read;
        });
    if (!error)
        error = readList(root, "decks", [&](const QJsonObject &object, int &number) {
            ContentDeck deck;
            Error read = readSet(object, deckPairs, pictureNames, deck.number, deck.pictures);
            number = deck.number;
            if (!read)
                games.decks.push_back(deck);
            return read;
        });
    if (error)
        return QStringLiteral("%1: %2").arg(path, *error);
    return std::nullopt;
}
