#pragma once

#include <QString>

// The only escaping applied to text a student wrote before it is sent:
// "?" -> "~063", then "&" -> "~038", then each "'" doubled.
QString Escape_Text(const QString &text);
