#include "http/escaped_text.h"

namespace {

const QString questionMarkCode = QStringLiteral("~063");
const QString ampersandCode = QStringLiteral("~038");

} // namespace

// One pass from the left, so a character that one code gives back never
// becomes part of another code.
QString unescapeText(const QString &escaped)
{
    QString text;
    text.reserve(escaped.size());
    const QStringView rest(escaped);
    for (qsizetype at = 0; at < rest.size();) {
        if (rest.sliced(at).startsWith(questionMarkCode)) {
            text += QLatin1Char('?');
            at += questionMarkCode.size();
        } else if (rest.sliced(at).startsWith(ampersandCode)) {
            text += QLatin1Char('&');
            at += ampersandCode.size();
        } else if (rest.sliced(at).startsWith(QLatin1String("''"))) {
            text += QLatin1Char('\'');
            at += 2;
        } else {
            text += rest.at(at);
            ++at;
        }
    }
    return text;
}
