#pragma once

#include <QString>

// The separators of the service's multi-field replies, shared by the service
// that joins the fields and the client that cuts them apart.
namespace protocol {

// Between the fields of one record ("QUESTION:" replies, the allowance counts).
inline const QString fieldSeparator = QStringLiteral("~~~");
// Between records of a list reply.
inline const QString recordSeparator = QStringLiteral("####");

} // namespace protocol
