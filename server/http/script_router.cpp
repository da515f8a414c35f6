#include "http/script_router.h"

#include "http/script_request.h"

#include <httplib.h>

namespace {

httplib::Server::Handler withScriptRequest(Storage &storage, ScriptHandler handler)
{
    return [&storage, handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        handler(ScriptRequest(request, storage), response);
    };
}

} // namespace

ScriptRouter::ScriptRouter(httplib::Server &server, Storage &storage)
    : m_server(server)
    , m_storage(storage)
{
}

void ScriptRouter::get(const char *pattern, ScriptHandler handler)
{
    m_server.Get(pattern, withScriptRequest(m_storage, std::move(handler)));
}

void ScriptRouter::post(const char *pattern, ScriptHandler handler)
{
    m_server.Post(pattern, withScriptRequest(m_storage, std::move(handler)));
}
