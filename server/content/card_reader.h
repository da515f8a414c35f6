#pragma once

#include <QDir>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// One memory card of the pack: its category, its number in the category
// (from 1, in file order) and the picture of its question face.
struct ContentCard {
    QString category;
    int number = 0;
    QString questionFace;
};

// Reads the pack's cards/ folder (format in content/demo/README.md): one file
// per category. pictureNames are the pack's picture files, which must hold
// both faces of every card. An error text names the file, the card and the
// problem; nothing when the folder was read completely. A pack without the
// folder has no cards.
std::optional<QString> readCards(const QDir &pack, const QSet<QString> &pictureNames, std::vector<ContentCard> &cards);
