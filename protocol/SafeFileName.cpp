#include "protocol/SafeFileName.h"

namespace protocol {

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    if (name == QLatin1String("."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
        // C0, DEL and C1 controls: none belongs in a file name we write or serve.
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace protocol
