#pragma once

#include "QuestionRecord.h"
#include "QuestionRequest.h"

#include <functional>
#include <optional>

// Sends a request address and returns the whole reply; "" on any failure.
using OpenUrl = std::function<QString(const QString &address)>;

// How many unreadable replies in a row are asked again silently before the
// student is told and may leave.
inline constexpr int unreadableRepliesBeforeMessage = 3;

// The message shown once the service has sent that many unreadable replies.
QString unreadableQuestionMessage();

// The retry loop of a question request. Each attempt sends the plan's
// requests in order and reads the last reply. An empty reply shows
// "Cannot Connect to the server !" and a reply that is not a complete
// question is asked again, with a message after a few in a row; both messages
// offer Retry (ask again) and Abort (leave the run). Returns the reply, or
// nothing when the student chose to leave.
std::optional<QuestionReply> fetchQuestionReply(const QList<QuestionRequest> &requests, const OpenUrl &openUrl);
