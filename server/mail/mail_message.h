#pragma once

#include "storage/outbox_store.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The address the service's mail comes from, in the envelope and the From header.
inline constexpr char serviceMailSender[] = "orax-service@localhost";

// A mail address as the service accepts one: printable ASCII without spaces,
// line breaks or the characters that delimit addresses in headers and SMTP
// commands, one "@" with text on both sides, at most 254 characters.
bool isAcceptableAddress(const QString &address);

// The friend's name as it may appear in the body: line breaks become spaces,
// other control characters are dropped, runs of blanks shrink to one and the
// ends are trimmed. Empty when nothing is left or it is longer than 100
// characters afterwards.
std::optional<QString> cleanFriendName(const QString &name);

// The whole recommendation (headers and body, CRLF line ends) built from a
// fixed template. Typed text reaches only the body and the two address
// headers, and those only as checked addresses.
QByteArray composeRecommendation(const QueuedMail &mail, const QDateTime &date);

// One readable line for the operator's outbox listing.
QString outboxLine(const QueuedMail &mail);
