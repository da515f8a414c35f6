#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

class ConnectionLoop;

// cpp-httplib's server, with connections kept by an event loop of its own and
// room for long request lines.
//
// The library gives each connection a thread for as long as it is open, so a
// few idle or slow clients would hold every worker. Here one thread watches
// every open connection (epoll) and reads what arrives; a worker thread is
// taken only once a whole request is in, and the connection comes back to
// the loop after its reply. A client that sends nothing, or a byte a second,
// costs a socket and a buffer, not a thread, and is closed at its time-out.
//
// The client sends everything, essay pieces included, in the query of a GET.
// A piece of 1000 characters of non-ASCII text grows to about 9 KB once
// percent-encoded, but the compiled library answers any request line longer
// than 8 KiB with 414. A request line up to maxRequestLine bytes reaches the
// library with its query set aside, and the whole target is put back on the
// request before it is routed.
class ScriptServer final : public httplib::Server {
public:
    // The longest request line accepted, without its line end.
    static constexpr size_t maxRequestLine = 64 * 1024;
    // Header lines a request may carry (past it: 431), and byte ranges it
    // may ask for (past it: 416). Real clients send a dozen headers and one
    // range; many more only make the service parse, or repeat, for nothing.
    static constexpr size_t maxHeaders = 100;
    static constexpr size_t maxRanges = 5;

    explicit ScriptServer(size_t workers);
    ~ScriptServer() override;

    // Once bound: lets the kernel queue as many new connections as it allows.
    // The compiled library listens with a backlog of 5, so a burst of
    // clients connecting at once overflowed it, and a client whose handshake
    // was dropped that way lost its first request to a retransmission
    // (200 ms and more).
    void widenBacklog();

private:
    friend class ConnectionLoop;
    bool process_and_close_socket(socket_t sock) override;

    // Refuses requests with more byte ranges than maxRanges.
    static Server::HandlerResponse refuseManyRanges(const httplib::Request &request, httplib::Response &response);

    size_t m_workers;
    std::unique_ptr<ConnectionLoop> m_loop;
};

// For a handler running on a worker of a ScriptServer: drops the reply being
// made and answers the same request again, from the start, once `at` has
// come. The worker is free meanwhile; the connection waits in the loop with
// its request. False (and nothing changes) where that cannot be done, e.g.
// outside a worker; the handler then has to answer now.
bool answerLater(std::chrono::steady_clock::time_point at);

// Since when the request being answered has been put off by answerLater();
// empty when it has not been.
std::optional<std::chrono::steady_clock::time_point> putOffSince();
