#include "http/script_router.h"

#include "http/script_request.h"
#include "http/service_error.h"
#include "http/trusted_proxies.h"
#include "storage/storage.h"

#include <httplib.h>

namespace {

httplib::Server::Handler withScriptRequest(Storage &storage, const TrustedProxies &proxies, ScriptHandler handler)
{
    return [&storage, &proxies, handler = std::move(handler)](const httplib::Request &request,
                                                              httplib::Response &response) {
        {
            const StatementScope statements;
            const ScriptRequest scriptRequest(request, storage, proxies);
            // A NUL is refused before any script sees it, alike on every
            // database: PostgreSQL cannot take one in a query (the query
            // fails, and the service would answer that it has a problem).
            if (scriptRequest.carriesNul())
                replyError(response, ServiceError::BadRequest, ReplyKind::Script);
            else
                handler(scriptRequest, response);
        }
        // Nothing the request changed is acknowledged before it is on disk.
        if (!storage.settle()) {
            response = httplib::Response();
            replyError(response, ServiceError::Storage, ReplyKind::Script);
        }
    };
}

} // namespace

ScriptRouter::ScriptRouter(httplib::Server &server, Storage &storage, const TrustedProxies &proxies)
    : m_server(server)
    , m_storage(storage)
    , m_proxies(proxies)
{
}

void ScriptRouter::get(const char *pattern, ScriptHandler handler)
{
    m_server.Get(pattern, withScriptRequest(m_storage, m_proxies, std::move(handler)));
}

void ScriptRouter::post(const char *pattern, ScriptHandler handler)
{
    m_server.Post(pattern, withScriptRequest(m_storage, m_proxies, std::move(handler)));
}
