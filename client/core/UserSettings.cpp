/*
 * Reads the staff flag from QSettings; it is true only for the exact text "1".
 */
#include "core/UserSettings.h"

#include <QSettings>

namespace userSettings {

bool staffAidsWanted()
{
    return QSettings().value(QStringLiteral("Lic/Btn")).toString() == QLatin1String("1");
}

} // namespace userSettings
