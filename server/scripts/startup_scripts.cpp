// Scripts the client calls while it starts: the probe and the picture update.

#include "scripts/scripts.h"

#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "protocol/ReplyWords.h"
#include "protocol/SafeFileName.h"
#include "storage/content_store.h"
#include "storage/storage.h"

#include <httplib.h>

namespace {

void show(const ScriptRequest &, httplib::Response &response)
{
    replyScript(response, protocol::okWord);
}

void checkFilesToDownload(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<QStringList> names = request.storage().content().pictureNames();
    if (!names.ok())
        return replyError(response, names.error(), ReplyKind::Script);
    replyScript(response, names.value().join(QLatin1Char(',')));
}

// Only names the loaded pack published are served; they are looked up in the
// database, so no part of the request ever reaches a file path.
void questionPicture(const ScriptRequest &request, httplib::Response &response, const std::string &name)
{
    const QString pictureName = QString::fromStdString(name);
    if (!protocol::isPlainFileName(pictureName))
        return replyError(response, ServiceError::NotFound, ReplyKind::Picture);
    const Outcome<std::optional<StoredPicture>> picture = request.storage().content().picture(pictureName);
    if (!picture.ok())
        return replyError(response, picture.error(), ReplyKind::Picture);
    if (!picture.value())
        return replyError(response, ServiceError::NotFound, ReplyKind::Picture);
    replyPicture(response, picture.value()->bytes, picture.value()->mediaType);
}

} // namespace

void addStartupScripts(ScriptRouter &router)
{
    router.get("/show.asp", show);
    router.get("/check_files_to_dl.asp", checkFilesToDownload);
    // httplib has already percent-decoded the path, so "%2F" arrives as "/" here.
    router.get(R"(/tests/gifs/(.*))", [](const ScriptRequest &request, httplib::Response &response) {
        questionPicture(request, response, request.pathMatch(1));
    });
}
