#pragma once

#include <QString>

// The one rule for a file name that crosses the wire (a question picture the
// service lists, a picture a question names): it may only ever name a file
// inside one known folder. Not empty, not "." or "..", no ".." anywhere, no
// path separator ("/" or "\"), no drive colon and no control character.
// The client's picture update, the layout engine, the painting surface and
// the service's picture script all ask this function and nothing else.
namespace protocol {

bool isPlainFileName(const QString &name);

} // namespace protocol
