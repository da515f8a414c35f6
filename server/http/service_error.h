#pragma once

#include "outcome.h"

namespace httplib {
struct Response;
}

// What the client expects back: a short script reply, an HTML page or a picture.
enum class ReplyKind { Script, Page, Picture };

// The one place that turns an error kind into a status and a body.
void replyError(httplib::Response &response, ServiceError error, ReplyKind kind);
