// Content pages shown in the client's embedded browser views.

#include "scripts.h"

#include "script_request.h"
#include "storage.h"

#include <httplib.h>

namespace {

// Pages are looked up by item id in the database; the id never becomes a path.
void testPage(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<QString> itemId = request.value(QStringLiteral("itemid"));
    if (!itemId)
        return replyError(response, ServiceError::NotFound, ReplyKind::Page);
    const Outcome<std::optional<QString>> page = request.storage().page(*itemId);
    if (!page.ok())
        return replyError(response, page.error(), ReplyKind::Page);
    if (!page.value())
        return replyError(response, ServiceError::NotFound, ReplyKind::Page);
    replyPage(response, *page.value());
}

} // namespace

void addPageScripts(ScriptRouter &router)
{
    router.get("/test_page.asp", testPage);
}
