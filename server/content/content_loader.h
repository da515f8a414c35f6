#pragma once

#include "storage/storage.h"

#include <QString>

#include <optional>

struct PackReading {
    std::optional<ContentPack> pack;
    QString error;
};

// Reads a content pack folder (layout in content/demo/README.md). Each kind of
// content has its own reader, so later kinds slot in beside pages and pictures.
PackReading readContentPack(const QString &dir);

// Reads the pack and stores it, replacing what the database held. Loading the
// same pack twice leaves the database unchanged. Returns an error text on failure.
std::optional<QString> loadContentPack(const QString &dir, Storage &storage);
