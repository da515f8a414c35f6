#pragma once

#include "core/ServiceRequest.h"

#include <QLineF>
#include <QPointF>
#include <QString>

#include <optional>

// The question allowance dial: the needle and the label drawn over the dial
// picture, from the owned and used counts of the service's allowance reply.
namespace dial {

struct Geometry {
    QPointF centre;     // twips
    double radius;      // twips
    QPointF labelAt;    // twips
};

// Where the hub draws its dial.
Geometry hubGeometry();
// Where the question-bank window draws its dial (over its background picture).
Geometry bankScreenGeometry();

struct Allowance {
    int owned = 0;
    int used = 0;
    int left() const { return owned - used; }
};

// Reads "LEFT:owned~~~used"; nothing for any other reply.
std::optional<Allowance> readAllowance(const QString &reply);

// The needle from the centre; zero left points up and to the left and each
// 8.7 questions turn it one degree clockwise.
QLineF needle(const Geometry &geometry, int left);

// "N questions left out of 711", never below 0.
QString labelText(int left);

// What the allowance request came to: the allowance, or what the student is
// to be told instead.
struct AllowanceReply {
    std::optional<Allowance> allowance;
    QString trouble;
};

// Asks the service for the student's allowance (get_question_status.asp)
// under the retry rule of core/Retry.h. A reply that is neither an allowance
// nor "EMPTY" is asked again up to the rule's bound; no reply, a run of such
// replies and "EMPTY" (the service keeps no allowance: "No Data") end the
// asking with their message, and the caller's window stays usable.
AllowanceReply fetchAllowance(const service::Fetch &fetch, const QString &userId);

} // namespace dial
