#pragma once

#include <QString>

// Undoes the client's escaping of the free text a student writes (Escape_Text:
// "?" becomes "~063", "&" becomes "~038", each "'" is doubled), so the text is
// stored as it was written. A lone "'" is kept as it is.
//
// The escaping cannot be undone for a text that itself held "~063" or "~038":
// those come back as "?" and "&".
QString unescapeText(const QString &escaped);
