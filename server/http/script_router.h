#pragma once

#include <functional>

namespace httplib {
class Server;
struct Response;
}
class ScriptRequest;
class Storage;
class TrustedProxies;

using ScriptHandler = std::function<void(const ScriptRequest &, httplib::Response &)>;

// Registers handlers that receive a ScriptRequest instead of the raw request.
class ScriptRouter final {
public:
    // proxies must outlive the server's handlers.
    ScriptRouter(httplib::Server &server, Storage &storage, const TrustedProxies &proxies);
    void get(const char *pattern, ScriptHandler handler);
    // For form posts (application/x-www-form-urlencoded) from the service's own pages.
    void post(const char *pattern, ScriptHandler handler);

private:
    httplib::Server &m_server;
    Storage &m_storage;
    const TrustedProxies &m_proxies;
};
