#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The client reads every reply as UTF-8 text; the fuzz targets hand their
// input over the same way, so malformed UTF-8 arrives as the client would
// see it.
inline QString replyText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}
