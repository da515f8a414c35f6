#include "http/script_server.h"

#include "http/connection_loop.h"

#include <sys/socket.h>

#include <functional>

namespace {

// The library's accept loop hands each new connection over here and goes
// straight back to accepting; stopping the server stops the loop.
class HandOver final : public httplib::TaskQueue {
public:
    explicit HandOver(ConnectionLoop &loop)
        : m_loop(loop)
    {
    }
    void enqueue(std::function<void()> acceptNext) override { acceptNext(); }
    void shutdown() override { m_loop.stop(); }

private:
    ConnectionLoop &m_loop;
};

} // namespace

ScriptServer::ScriptServer(size_t workers)
    : m_workers(workers)
{
    set_pre_routing_handler(refuseManyRanges);
    new_task_queue = [this] {
        m_loop = std::make_unique<ConnectionLoop>(*this, m_workers);
        return new HandOver(*m_loop);
    };
}

ScriptServer::~ScriptServer() = default;

httplib::Server::HandlerResponse ScriptServer::refuseManyRanges(const httplib::Request &request,
                                                                httplib::Response &response)
{
    if (request.ranges.size() <= maxRanges)
        return HandlerResponse::Unhandled;
    response.status = 416;
    return HandlerResponse::Handled;
}

void ScriptServer::widenBacklog()
{
    // Listening again on a listening socket changes only its backlog.
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
}

bool ScriptServer::process_and_close_socket(socket_t sock)
{
    m_loop->adopt(sock);
    return true;
}
