#pragma once

// The event loop behind ScriptServer: one thread watches the open
// connections (epoll) and a pool of workers answers whole requests. Kept
// apart from ScriptServer, which only hands it the accepted sockets, and
// from the stream, which knows one connection only.

#include "http/connection_stream.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class ScriptServer;

// Watches the open connections between their requests and hands each whole
// request to a small pool of worker threads.
class ConnectionLoop final {
public:
    using Clock = std::chrono::steady_clock;

    ConnectionLoop(ScriptServer &server, size_t workers);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop &) = delete;
    ConnectionLoop &operator=(const ConnectionLoop &) = delete;

    // Takes a newly accepted connection.
    void adopt(socket_t sock);
    // Closes every waiting connection and returns once the requests being
    // answered have been.
    void stop();

private:
    struct Connection {
        Connection(socket_t sock, int readTimeoutMs, int writeTimeoutMs, size_t requests)
            : stream(sock, readTimeoutMs, writeTimeoutMs)
            , requestsLeft(requests)
        {
        }
        ConnectionStream stream;
        size_t requestsLeft;
        Clock::time_point deadline{};
        bool requestBegun = false; // part of the next request is in
        // A request put off by answerLater(): when to answer it, and since
        // when it has waited.
        Clock::time_point answerAt{};
        std::optional<Clock::time_point> putOffSince;
    };
    using Owned = std::unique_ptr<Connection>;

    void runLoop();
    void place(Owned connection, Clock::time_point now);
    void readArrived(Connection *connection, Clock::time_point now);
    void unpark(Connection *connection);
    void closeOverdue(Clock::time_point now);
    void dispatchDue(Clock::time_point now);
    int waitMs(Clock::time_point now) const;
    void dispatch(Owned connection);
    void runWorker();
    enum class Next { Close, Watch, Wait };
    // Answers the buffered requests; then the connection is closed, watched
    // for its next request, or waits to be answered again (answerLater()).
    Next answer(Connection &connection);
    // Waits a little for the next whole request; false when the peer closed.
    bool linger(ConnectionStream &stream);
    void giveBack(Owned connection);
    static void close(Owned connection);

    // The most a request's head may take, and the most its connection buffers.
    size_t headLimit() const;
    size_t bufferLimit() const;

    ScriptServer &m_server;
    int m_epoll = -1;
    int m_wake = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_loopThread;
    std::vector<std::thread> m_workers;

    // Owned by the loop thread: the connections between requests, and the
    // ones whose request was put off, by when to answer it.
    std::unordered_map<Connection *, Owned> m_parked;
    std::multimap<Clock::time_point, Owned> m_waiting;

    // Connections coming to the loop (new, or back from a worker).
    std::mutex m_incomingLock;
    std::vector<Owned> m_incoming;

    // Connections with a whole request, waiting for a worker.
    std::mutex m_readyLock;
    std::condition_variable m_readyChanged;
    std::deque<Owned> m_ready;
    std::atomic<size_t> m_readyCount{0};
    std::atomic<size_t> m_freeWorkers{0};
};
