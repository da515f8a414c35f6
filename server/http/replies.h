#pragma once

#include <QByteArray>
#include <QString>

namespace httplib {
struct Response;
}

// Successful replies: status 200 and the content type the client expects.
void replyScript(httplib::Response &response, const QString &text);
void replyPage(httplib::Response &response, const QString &html);
void replyPicture(httplib::Response &response, const QByteArray &bytes, const QString &mediaType);
