#pragma once

#include "core/Retry.h"
#include "core/ServiceRequest.h"
#include "exam/core/QuestionRecord.h"
#include "exam/core/QuestionRequest.h"

#include <optional>

// The message shown once the service has sent the retry rule's run of
// unreadable replies.
QString unreadableQuestionMessage();

// What the student is told about a failed question request: the common
// "Cannot Connect" text, or the unreadable-question message.
QString questionTroubleMessage(retry::Trouble trouble);

// The retry loop of a question request. Each attempt sends the plan's
// requests in order and reads the last reply; a reply that is not a complete
// question counts as unreadable. Returns the reply, or nothing when askAgain
// declined (the student chose to leave the run).
std::optional<QuestionReply> fetchQuestionReply(const QList<QuestionRequest> &requests, const service::Fetch &fetch,
                                                const retry::AskAgain &askAgain);
