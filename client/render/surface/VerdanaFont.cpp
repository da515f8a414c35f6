/*
 * Makes every request for Verdana resolve to an installed family. On the first call,
 * useVerdanaOrFallback registers a font substitution to DejaVu Sans if Verdana is missing.
 * verdana() then builds fonts by the Verdana name alone.
 */
#include "render/surface/VerdanaFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace render {

namespace {

const QString verdanaFamily = QStringLiteral("Verdana");

bool verdanaInstalled()
{
    return QFontDatabase::families().contains(verdanaFamily, Qt::CaseInsensitive);
}

} // namespace

QString verdanaFallbackFamily()
{
    return QStringLiteral("DejaVu Sans");
}

QString useVerdanaOrFallback()
{
    // The static initialiser runs once per process, so the substitution is inserted at most once.
    static const bool mapped = [] {
        if (verdanaInstalled())
            return false;
        QFont::insertSubstitution(verdanaFamily, verdanaFallbackFamily());
        return true;
    }();
    Q_UNUSED(mapped);
    // QFontInfo reports the family actually matched after any substitution, not the name that was
    // requested.
    return QFontInfo(QFont(verdanaFamily)).family();
}

QFont verdana(int sizePt, bool bold)
{
    QFont font(verdanaFamily, sizePt);
    font.setBold(bold);
    return font;
}

} // namespace render
