/*
 * Builds the service's HTML pages. escapeHtml turns plain text into markup-free text, and htmlPage
 * wraps a body that is already HTML in a full document with one inline style sheet, escaping only
 * the title.
 */
#include "http/html_page.h"

QString escapeHtml(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    // toHtmlEscaped does not touch the single quote, so it becomes an entity here; otherwise text
    // inside an attribute quoted with ' could end that attribute.
    escaped.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return escaped;
}

QString htmlPage(const QString &title, const QString &bodyHtml)
{
    static const QString style = QStringLiteral(
        "body { font-family: \"DejaVu Sans\", sans-serif; margin: 16px 24px; color: #1f2a44; line-height: 1.45; }\n"
        "h1 { font-size: 20px; margin-bottom: 4px; }\n"
        "h2 { font-size: 16px; margin-top: 18px; }\n"
        "label { display: block; margin-top: 12px; font-weight: bold; }\n"
        "select, textarea { font: inherit; width: 100%; max-width: 560px; box-sizing: border-box; }\n"
        "fieldset { border: none; padding: 0; margin-top: 12px; }\n"
        "fieldset label { display: inline; font-weight: normal; margin-right: 12px; }\n"
        "button { font: inherit; margin-top: 16px; padding: 4px 16px; }\n"
        ".problem { color: #a01818; font-weight: bold; }\n"
        ".quote { white-space: pre-wrap; border-left: 3px solid #c8cfdc; padding-left: 10px; }\n");
    // The multi-argument arg() fills %1 to %3 in one pass, so a "%2" typed into the title is not
    // replaced by the style.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n%3</body>\n</html>\n")
        .arg(escapeHtml(title), style, bodyHtml);
}
