#pragma once

#include <QString>

class ServiceRequest;

// Sending a recommendation through the service.
namespace tellAFriend {

// The check an address must pass: no space, at least one "." and one "@".
bool looksLikeAddress(const QString &address);

// What the form says about the typed texts before anything is sent; empty
// when they may be sent.
QString checkFields(const QString &from, const QString &friendName, const QString &friendAddress);

// Sends the recommendation; true only for the exact reply "OK".
bool send(ServiceRequest &request, const QString &from, const QString &friendName,
          const QString &friendAddress, qint16 userId);

} // namespace tellAFriend
