/*
 * Maps each service error to a status code and two bodies, a short script word and a page heading,
 * and writes one of them into the response. errorReply holds the table, errorPage wraps a heading
 * in a fixed HTML page, and replyError picks the body by the kind the client expects.
 */
#include "http/service_error.h"

#include "http/replies.h"

#include <httplib.h>

namespace {

struct ErrorReply {
    int status;
    const char *script; // body of a script reply
    const char *title;  // heading of a page reply
};

ErrorReply errorReply(ServiceError error)
{
    switch (error) {
    case ServiceError::BadRequest:
        return {400, "BAD", "Bad request"};
    case ServiceError::NotSignedIn:
        return {403, "DENIED", "Please sign in"};
    case ServiceError::WrongUser:
        return {403, "DENIED", "Not your page"};
    case ServiceError::NotFound:
        return {404, "NOT FOUND", "Page not found"};
    case ServiceError::Storage:
        return {500, "ERROR", "The service has a problem"};
    }
    // Reached only for a value outside the listed enumerators, which is answered like a storage
    // error.
    return {500, "ERROR", "The service has a problem"};
}

QString errorPage(const char *title)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>%1</title>\n</head>\n<body>\n<h1>%1</h1>\n"
                          "<p>This page is not available. Please go back and try another one.</p>\n"
                          "</body>\n</html>\n")
        .arg(QLatin1String(title));
}

} // namespace

void replyError(httplib::Response &response, ServiceError error, ReplyKind kind)
{
    const ErrorReply reply = errorReply(error);
    // Only Page gets HTML; Script and Picture both get the script word.
    if (kind == ReplyKind::Page)
        replyPage(response, errorPage(reply.title));
    else
        replyScript(response, QLatin1String(reply.script));
    response.status = reply.status;
}
