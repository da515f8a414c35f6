// Content pages shown in the client's embedded browser views, and the web
// site's pages the client opens in the default browser. Both come from the
// content pack's pages/ folder; the site's pages are the ones named "site-...".

#include "scripts/scripts.h"

#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "storage/content_store.h"
#include "storage/storage.h"

#include <httplib.h>

namespace {

// Pages are looked up by item id in the database; the id never becomes a path.
void servePage(const ScriptRequest &request, httplib::Response &response, const QString &itemId)
{
    const Outcome<std::optional<QString>> page = request.storage().content().page(itemId);
    if (!page.ok())
        return replyError(response, page.error(), ReplyKind::Page);
    if (!page.value())
        return replyError(response, ServiceError::NotFound, ReplyKind::Page);
    replyPage(response, *page.value());
}

void testPage(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<QString> itemId = request.value(QStringLiteral("itemid"));
    if (!itemId)
        return replyError(response, ServiceError::NotFound, ReplyKind::Page);
    servePage(request, response, *itemId);
}

// Product pages by number; any other number, or none, shows the overview,
// which is where every product link of the client may safely land.
void productPage(const ScriptRequest &request, httplib::Response &response)
{
    static const QStringList products = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                         QStringLiteral("5")};
    const QString pid = request.value(QStringLiteral("pid")).value_or(QString());
    servePage(request, response, QStringLiteral("site-products-%1").arg(products.contains(pid) ? pid : QStringLiteral("3")));
}

} // namespace

void addPageScripts(ScriptRouter &router)
{
    router.get("/test_page.asp", testPage);
    router.get("/products.asp", productPage);
    for (const char *name : {"contact", "freedemo", "reader"}) {
        const QString itemId = QStringLiteral("site-") + QLatin1String(name);
        router.get((std::string("/") + name + ".asp").c_str(),
                   [itemId](const ScriptRequest &request, httplib::Response &response) {
                       servePage(request, response, itemId);
                   });
    }
}
