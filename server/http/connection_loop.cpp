// The connection loop: how connections wait between requests, when a whole
// request goes to a worker, how a worker answers it (and puts it off, for
// answerLater()), and when a connection is closed: what the HTTP front
// does with threads and time, apart from the stream's bytes.

#include "http/connection_loop.h"

#include "http/request_line.h"
#include "http/script_server.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

namespace {

using Clock = ConnectionLoop::Clock;

// The most a request's head may take besides its request line; a longer
// head goes to the library, which refuses it.
constexpr size_t maxHeaderBytes = 64 * 1024;
// How long a client may take to send a whole request once it has begun.
constexpr auto requestTime = std::chrono::seconds(10);
// How long a worker waits for the next request on a connection it has just
// answered before handing the connection back to the loop: a client that
// sends request after request (a proxy, a benchmark) is then answered
// without a trip through the loop. Only done while a quarter of the workers
// are free, so new requests always find one.
constexpr int lingerMs = 20;
constexpr size_t freeWorkersToLinger = 4; // one in this many
// How often the loop looks for connections past their time.
constexpr auto sweepEvery = std::chrono::milliseconds(250);

int milliseconds(time_t seconds, time_t microseconds)
{
    return int(seconds * 1000 + microseconds / 1000);
}

// Answers with a bare status line and closes, for requests refused before
// the library reads them.
void refuse(ConnectionStream &stream, std::string_view status)
{
    const std::string refusal =
        "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    stream.write(refusal.data(), refusal.size());
    stream.flush();
    ::shutdown(stream.socket(), SHUT_WR);
    stream.drain();
}

// The request a worker is answering, for answerLater() and putOffSince().
struct Answering {
    ConnectionStream &stream;
    std::optional<Clock::time_point> putOffSince;
    std::optional<Clock::time_point> later;
};
thread_local Answering *answering = nullptr;

} // namespace

bool answerLater(std::chrono::steady_clock::time_point at)
{
    if (answering == nullptr || !answering->stream.rewindable())
        return false;
    answering->later = at;
    answering->stream.discardReplies();
    return true;
}

std::optional<std::chrono::steady_clock::time_point> putOffSince()
{
    return answering != nullptr ? answering->putOffSince : std::nullopt;
}

ConnectionLoop::ConnectionLoop(ScriptServer &server, size_t workers)
    : m_server(server)
    , m_epoll(::epoll_create1(EPOLL_CLOEXEC))
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.ptr = nullptr;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wake);
    m_loopThread = std::thread([this] { runLoop(); });
    for (size_t i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { runWorker(); });
}

ConnectionLoop::~ConnectionLoop()
{
    stop();
    ::close(m_wake);
    ::close(m_epoll);
}

void ConnectionLoop::adopt(socket_t sock)
{
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    auto connection = std::make_unique<Connection>(
        sock, milliseconds(m_server.read_timeout_sec_, m_server.read_timeout_usec_),
        milliseconds(m_server.write_timeout_sec_, m_server.write_timeout_usec_), m_server.keep_alive_max_count_);
    giveBack(std::move(connection));
}

void ConnectionLoop::stop()
{
    if (m_stopping.exchange(true))
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = ::write(m_wake, &one, sizeof one);
    m_loopThread.join();
    m_readyChanged.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
    for (Owned &connection : m_ready)
        close(std::move(connection));
    m_ready.clear();
    for (Owned &connection : m_incoming)
        close(std::move(connection));
    m_incoming.clear();
    for (auto &[at, connection] : m_waiting)
        close(std::move(connection));
    m_waiting.clear();
}

void ConnectionLoop::giveBack(Owned connection)
{
    {
        const std::lock_guard<std::mutex> guard(m_incomingLock);
        if (!m_stopping) {
            m_incoming.push_back(std::move(connection));
        }
    }
    if (connection) {
        close(std::move(connection));
        return;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = ::write(m_wake, &one, sizeof one);
}

void ConnectionLoop::runLoop()
{
    std::vector<epoll_event> events(256);
    Clock::time_point lastSweep = Clock::now();
    while (!m_stopping) {
        const int count = ::epoll_wait(m_epoll, events.data(), int(events.size()), waitMs(Clock::now()));
        const Clock::time_point now = Clock::now();
        for (int i = 0; i < count; ++i) {
            if (events[size_t(i)].data.ptr == nullptr) {
                uint64_t wakes = 0;
                [[maybe_unused]] const ssize_t drained = ::read(m_wake, &wakes, sizeof wakes);
                std::vector<Owned> incoming;
                {
                    const std::lock_guard<std::mutex> guard(m_incomingLock);
                    incoming.swap(m_incoming);
                }
                for (Owned &connection : incoming)
                    place(std::move(connection), now);
            } else {
                readArrived(static_cast<Connection *>(events[size_t(i)].data.ptr), now);
            }
        }
        dispatchDue(now);
        if (now - lastSweep >= sweepEvery) {
            closeOverdue(now);
            lastSweep = now;
        }
    }
    for (auto &[key, connection] : m_parked)
        close(std::move(connection));
    m_parked.clear();
}

int ConnectionLoop::waitMs(Clock::time_point now) const
{
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(sweepEvery);
    if (!m_waiting.empty()) {
        // Rounded up, so the loop does not wake just before the time.
        const auto untilFirst = std::chrono::ceil<std::chrono::milliseconds>(m_waiting.begin()->first - now);
        wait = std::clamp(untilFirst, std::chrono::milliseconds(0), wait);
    }
    return int(wait.count());
}

void ConnectionLoop::dispatchDue(Clock::time_point now)
{
    while (!m_waiting.empty() && m_waiting.begin()->first <= now) {
        Owned connection = std::move(m_waiting.begin()->second);
        m_waiting.erase(m_waiting.begin());
        // A client that has hung up meanwhile is not answered at all.
        char byte = 0;
        if (receive(connection->stream.socket(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
            close(std::move(connection));
            continue;
        }
        dispatch(std::move(connection));
    }
}

void ConnectionLoop::place(Owned connection, Clock::time_point now)
{
    if (connection->answerAt > now) {
        const Clock::time_point at = connection->answerAt;
        m_waiting.emplace(at, std::move(connection));
        return;
    }
    if (connection->stream.requestBuffered(m_server.payload_max_length_)) {
        connection->requestBegun = false;
        dispatch(std::move(connection));
        return;
    }
    if (connection->stream.buffered() == 0) {
        connection->requestBegun = false;
        connection->deadline = now + std::chrono::seconds(m_server.keep_alive_timeout_sec_);
    } else if (!connection->requestBegun) {
        connection->requestBegun = true;
        connection->deadline = now + requestTime;
    }
    epoll_event watch{};
    watch.events = EPOLLIN | EPOLLRDHUP;
    watch.data.ptr = connection.get();
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, connection->stream.socket(), &watch) != 0) {
        close(std::move(connection));
        return;
    }
    Connection *key = connection.get();
    m_parked.emplace(key, std::move(connection));
}

void ConnectionLoop::readArrived(Connection *connection, Clock::time_point now)
{
    const auto parked = m_parked.find(connection);
    if (parked == m_parked.end())
        return;
    ConnectionStream &stream = connection->stream;
    const ConnectionStream::Received received = stream.receiveArrived(bufferLimit());
    if (received == ConnectionStream::Received::Closed) {
        unpark(connection);
        return;
    }
    const bool whole = stream.requestBuffered(m_server.payload_max_length_);
    // A head past every limit goes to the library as it is, to be refused.
    if (whole || stream.buffered() >= headLimit()) {
        Owned owned = std::move(parked->second);
        m_parked.erase(parked);
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, owned->stream.socket(), nullptr);
        owned->requestBegun = false;
        dispatch(std::move(owned));
        return;
    }
    if (!connection->requestBegun && stream.buffered() > 0) {
        connection->requestBegun = true;
        connection->deadline = now + requestTime;
    }
}

void ConnectionLoop::unpark(Connection *connection)
{
    const auto parked = m_parked.find(connection);
    if (parked == m_parked.end())
        return;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection->stream.socket(), nullptr);
    close(std::move(parked->second));
    m_parked.erase(parked);
}

void ConnectionLoop::closeOverdue(Clock::time_point now)
{
    std::vector<Connection *> overdue;
    for (const auto &[key, connection] : m_parked)
        if (now >= connection->deadline)
            overdue.push_back(key);
    for (Connection *connection : overdue)
        unpark(connection);
}

void ConnectionLoop::dispatch(Owned connection)
{
    {
        const std::lock_guard<std::mutex> guard(m_readyLock);
        m_ready.push_back(std::move(connection));
        ++m_readyCount;
    }
    m_readyChanged.notify_one();
}

void ConnectionLoop::runWorker()
{
    for (;;) {
        Owned connection;
        {
            std::unique_lock<std::mutex> lock(m_readyLock);
            ++m_freeWorkers;
            m_readyChanged.wait(lock, [this] { return m_stopping || !m_ready.empty(); });
            --m_freeWorkers;
            if (m_ready.empty())
                return;
            connection = std::move(m_ready.front());
            m_ready.pop_front();
            --m_readyCount;
        }
        if (answer(*connection) == Next::Close)
            close(std::move(connection));
        else
            giveBack(std::move(connection));
    }
}

ConnectionLoop::Next ConnectionLoop::answer(Connection &connection)
{
    ConnectionStream &stream = connection.stream;
    // The first request is whole (or past the limits, to be refused);
    // pipelined ones behind it are answered while they are whole too.
    do {
        std::string line;
        const ConnectionStream::Line read = stream.readLine(ScriptServer::maxRequestLine, line);
        if (read == ConnectionStream::Line::TooLong)
            refuse(stream, "414 URI Too Long");
        if (read != ConnectionStream::Line::Read)
            return Next::Close;
        // The library would read a head of any length from the socket; one
        // not whole within the loop's limit, or with too many lines, is
        // refused here.
        const std::optional<size_t> headerLines = stream.bufferedHeaderLines();
        if (!headerLines || *headerLines > ScriptServer::maxHeaders) {
            refuse(stream, "431 Request Header Fields Too Large");
            return Next::Close;
        }
        std::string wholeTarget;
        const std::string libraryLine = lineForLibrary(line, wholeTarget);
        stream.unread(libraryLine);
        stream.holdRequest();
        Answering current{stream, connection.putOffSince, std::nullopt};
        answering = &current;
        bool closed = false;
        const bool last = connection.requestsLeft <= 1;
        bool answered = m_server.process_request(stream, last, closed, [&wholeTarget](httplib::Request &request) {
            if (!wholeTarget.empty())
                restoreTarget(request, wholeTarget);
        });
        answering = nullptr;
        if (current.later) {
            stream.rewind(libraryLine.size(), line);
            stream.releaseRequest();
            stream.keepReplies();
            if (!connection.putOffSince)
                connection.putOffSince = Clock::now();
            connection.answerAt = *current.later;
            return m_stopping ? Next::Close : Next::Wait;
        }
        stream.releaseRequest();
        connection.putOffSince.reset();
        connection.answerAt = {};
        if (!stream.flush())
            answered = false;
        if (!answered || closed || last || m_stopping)
            return Next::Close;
        --connection.requestsLeft;
        if (!stream.requestBuffered(m_server.payload_max_length_) && !linger(stream))
            return Next::Close;
    } while (stream.requestBuffered(m_server.payload_max_length_));
    return Next::Watch;
}

bool ConnectionLoop::linger(ConnectionStream &stream)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(lingerMs);
    const auto workersToSpare = [this] {
        return m_readyCount == 0 && m_freeWorkers * freeWorkersToLinger >= m_workers.size();
    };
    while (!m_stopping && workersToSpare() && !stream.requestBuffered(m_server.payload_max_length_)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0 || pollFor(stream.socket(), POLLIN, int(left)) <= 0)
            return true;
        if (stream.receiveArrived(bufferLimit()) == ConnectionStream::Received::Closed)
            return false;
    }
    return true;
}

void ConnectionLoop::close(Owned connection)
{
    const socket_t sock = connection->stream.socket();
    ::shutdown(sock, SHUT_RDWR);
    httplib::detail::close_socket(sock);
}

size_t ConnectionLoop::headLimit() const
{
    return ScriptServer::maxRequestLine + maxHeaderBytes;
}

size_t ConnectionLoop::bufferLimit() const
{
    return headLimit() + m_server.payload_max_length_;
}
