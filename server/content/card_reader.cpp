/*
 * Checks and loads the memory-card pack. Each JSON file in the pack's cards folder holds one
 * category's cards. Every card needs a valid, unique name, a non-empty question and answer, and
 * both of its pictures in the pack. readCards() walks the files in name order and stops at the
 * first fault, returning its message. The seen-category and seen-name sets are shared across
 * files, so duplicates are caught pack-wide. Cards are appended as they are read, so after an
 * error the vector may already hold the cards before the fault.
 */
#include "content/card_reader.h"

#include "protocol/MemoryCards.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<QString> readCardFile(const QString &path, const QSet<QString> &pictureNames,
                                    QSet<QString> &categoriesSeen, QSet<QString> &namesSeen,
                                    std::vector<ContentCard> &cards)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("%1: not valid JSON at offset %2: %3")
            .arg(path)
            .arg(parseError.offset)
            .arg(parseError.errorString());
    // A root that is not an object yields an empty object, so the category is empty and fails the
    // next check.
    const QJsonObject root = document.object();
    const QString category = root.value(QStringLiteral("category")).toString();
    if (!protocol::cardCategories().contains(category))
        return QStringLiteral("%1: \"category\" must be one of %2")
            .arg(path, protocol::cardCategories().join(QStringLiteral(", ")));
    if (categoriesSeen.contains(category))
        return QStringLiteral("%1: the category %2 has a file of its own already").arg(path, category);
    categoriesSeen.insert(category);
    const QJsonArray list = root.value(QStringLiteral("cards")).toArray();
    if (list.isEmpty())
        return QStringLiteral("%1: \"cards\" must be a list of at least one card").arg(path);

    // Counts from 1 within the file; this is the card's place in its category and in error
    // messages.
    int number = 0;
    for (const QJsonValue &entry : list) {
        ++number;
        const QJsonObject card = entry.toObject();
        const QString name = card.value(QStringLiteral("name")).toString();
        const QString where = QStringLiteral("%1, card %2 (%3)").arg(path).arg(number).arg(name);
        if (!protocol::isCardName(name))
            return QStringLiteral("%1: a card name is lower-case letters and digits in words joined by \"-\"")
                .arg(where);
        if (namesSeen.contains(name))
            return QStringLiteral("%1: the name is used by another card").arg(where);
        namesSeen.insert(name);
        // trimmed() makes a face of only spaces count as empty.
        for (const char *face : {"question", "answer"}) {
            if (card.value(QLatin1String(face)).toString().trimmed().isEmpty())
                return QStringLiteral("%1: \"%2\" is missing or empty").arg(where, QLatin1String(face));
        }
        for (const QString &suffix : {protocol::cardQuestionSuffix, protocol::cardAnswerSuffix}) {
            if (!pictureNames.contains(name + suffix))
                return QStringLiteral("%1: the pack has no picture %2").arg(where, name + suffix);
        }
        // Only the question picture's name is kept; the answer picture was only checked.
        cards.push_back({category, number, name + protocol::cardQuestionSuffix});
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> readCards(const QDir &pack, const QSet<QString> &pictureNames, std::vector<ContentCard> &cards)
{
    const QDir folder(pack.filePath(QStringLiteral("cards")));
    // A pack without a cards folder is not an error: it simply has no cards.
    if (!folder.exists())
        return std::nullopt;
    QSet<QString> categoriesSeen;
    QSet<QString> namesSeen;
    // Name order fixes which file's fault is reported first and the order the cards are appended
    // in.
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        if (auto error = readCardFile(file.filePath(), pictureNames, categoriesSeen, namesSeen, cards))
            return error;
    }
    return std::nullopt;
}
