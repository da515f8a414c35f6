#pragma once

#include <QString>

// Messages the student sees in more than one window. A text used by one window
// only stays with that window.
namespace texts {

// A request got no reply at all (time-out, refused connection, error status).
inline const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");

// The service does not know the test the student chose (the test center's
// and the review center's Begin).
inline const QString noTestInfo = QStringLiteral("No test info was available ! Please contact support !");

// A review or question list found nothing to replay (the review Begin
// buttons and the question lists).
inline const QString noReviewData = QStringLiteral("No review data was found");

// The service kept answering in a way no reader here understands.
inline const QString unrecognisedReply = QStringLiteral(
    "The server answered in a way this program does not understand. Please try again later.");

} // namespace texts
