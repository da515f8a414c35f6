#pragma once

#include <QFont>
#include <QString>

// Every drawing asks for Verdana. Where Verdana is not installed (the usual
// case on Debian), the family name is mapped to DejaVu Sans, which comes from
// the same wide, open Vera design and keeps lines from crowding.
namespace render {

// The family a request for "Verdana" falls back to when Verdana is missing.
QString verdanaFallbackFamily();

// Maps "Verdana" to the fallback once per process when Verdana is missing.
// Needs a QGuiApplication. Returns the family "Verdana" now resolves to.
QString useVerdanaOrFallback();

// The font of a draw operation: Verdana at the point size, bold or not.
QFont verdana(int sizePt, bool bold);

} // namespace render
