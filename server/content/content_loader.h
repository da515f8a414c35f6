#pragma once

#include "content/content_pack.h"

#include <QString>

#include <optional>

struct PackReading {
    std::optional<ContentPack> pack;
    QString error;
};

// Reads a content pack folder (layout in content/demo/README.md). Each kind of
// content has its own reader, so later kinds slot in beside pages and pictures.
PackReading readContentPack(const QString &dir);

