// Applying the user-name rules (why they sit in rules/: see user_names.h).

#include "rules/user_names.h"

#include <QList>

namespace {

bool mayAppearInName(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

} // namespace

std::optional<QString> storableUserName(const QString &typed)
{
    if (!typed.isValidUtf16())
        return std::nullopt;
    // Checked before trimming, which would quietly drop a trailing line break.
    for (const char32_t character : typed.toUcs4()) {
        if (!mayAppearInName(character))
            return std::nullopt;
    }
    const QString name = typed.normalized(QString::NormalizationForm_C).trimmed();
    if (name.isEmpty() || name.size() > maxUserNameLength)
        return std::nullopt;
    return name;
}

QString userNameKey(const QString &name)
{
    // Qt folds case letter by letter, so "ß" would stay apart from "SS":
    // going through upper case first, which maps it to "SS", joins them.
    // Changing case can undo a compatibility composition, hence the second pass.
    return name.trimmed()
        .normalized(QString::NormalizationForm_KC)
        .toUpper()
        .toCaseFolded()
        .normalized(QString::NormalizationForm_KC);
}
