/*
 * Fills a response for a successful reply: status 200 and the given content. Text is converted to
 * UTF-8, matching the charset that is named, and pictures pass as raw bytes under their media
 * type.
 */
#include "http/replies.h"

#include <httplib.h>

void replyScript(httplib::Response &response, const QString &text)
{
    response.status = 200;
    response.set_content(text.toStdString(), "text/plain; charset=utf-8");
}

void replyPage(httplib::Response &response, const QString &html)
{
    response.status = 200;
    response.set_content(html.toStdString(), "text/html; charset=utf-8");
}

void replyPicture(httplib::Response &response, const QByteArray &bytes, const QString &mediaType)
{
    response.status = 200;
    response.set_content(bytes.toStdString(), mediaType.toStdString());
}
