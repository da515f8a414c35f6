#pragma once

#include <QString>

// Text for HTML: every character that could start markup or end an attribute
// value is written as an entity.
QString escapeHtml(const QString &text);

// A complete page in the look of the content pack's pages (same small inline
// style, nothing loaded from elsewhere). bodyHtml is inserted as it is.
QString htmlPage(const QString &title, const QString &bodyHtml);
