#pragma once

#include <QString>

// How question-bank subjects travel between the service and the client.
namespace protocol {

// Between a subject's name and its count, in the service's subject counts
// and in the client's subject list ("Algebra - 12", "Algebra - (12)").
inline const QString subjectCountSeparator = QStringLiteral(" - ");

// A subject whose name starts with this (case-sensitive) is a free sample:
// offered to accounts without allowance, and run without using it up.
inline const QString freeSubjectPrefix = QStringLiteral("FREE");

} // namespace protocol
