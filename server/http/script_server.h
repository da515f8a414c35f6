#pragma once

#include <httplib.h>

#include <cstddef>
#include <memory>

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

    size_t m_workers;
    std::unique_ptr<ConnectionLoop> m_loop;
};
