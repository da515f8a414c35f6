#pragma once

#include "content/game_content.h"

#include <QDir>
#include <QSet>
#include <QString>

#include <optional>

// Reads the pack's games/games.json (format in content/demo/README.md). A pack
// without the file has no games. Returns an error naming the entry and the
// problem, or nothing when the games were read completely.
// pictureNames: the pack's picture files, which every game picture must be.
std::optional<QString> readGames(const QDir &pack, const QSet<QString> &pictureNames, ContentGames &games);
