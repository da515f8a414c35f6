/*
 * Registers GET scripts on a cpp-httplib server and hands each handler a ScriptRequest bound to
 * the router's storage.
 */
#include "scripts.h"

#include "script_request.h"

#include <httplib.h>

ScriptRouter::ScriptRouter(httplib::Server &server, Storage &storage)
    : m_server(server)
    , m_storage(storage)
{
}

void ScriptRouter::get(const char *pattern, ScriptHandler handler)
{
    // The storage is captured by reference, so it must outlive the server's handlers.
    Storage &storage = m_storage;
    m_server.Get(pattern, [&storage, handler = std::move(handler)](const httplib::Request &request,
                                                                   httplib::Response &response) {
        handler(ScriptRequest(request, storage), response);
    });
}
