/*
 * Rewrites question marks, ampersands and apostrophes in student-written text before it is sent.
 */
#include "core/EscapeText.h"

QString Escape_Text(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('?'), QStringLiteral("~063"));
    escaped.replace(QLatin1Char('&'), QStringLiteral("~038"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return escaped;
}
