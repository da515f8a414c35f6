#include "http/script_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What the compiled library takes as a request line, line end included.
constexpr size_t libraryLineLimit = CPPHTTPLIB_REQUEST_URI_MAX_LENGTH;
constexpr size_t receiveChunk = 16 * 1024;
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
// Replies are gathered and sent in one piece; a larger one (a picture) goes
// out as it is written, in pieces of about this size.
constexpr size_t sendChunk = 64 * 1024;
// What is read and dropped of a refused request, so the refusal is not lost
// to a reset when the socket closes with unread bytes.
constexpr size_t drainLimit = 1024 * 1024;
constexpr int drainWaitMs = 200;

int pollFor(socket_t sock, short events, int timeoutMs)
{
    pollfd descriptor{sock, events, 0};
    int result = 0;
    do {
        result = ::poll(&descriptor, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result;
}

ssize_t receive(socket_t sock, char *into, size_t size, int flags)
{
    ssize_t result = 0;
    do {
        result = ::recv(sock, into, size, flags);
    } while (result < 0 && errno == EINTR);
    return result;
}

int milliseconds(time_t seconds, time_t microseconds)
{
    return int(seconds * 1000 + microseconds / 1000);
}

// One end of a connection, as the library takes it; empty (ip "", port 0)
// when it cannot be told.
struct Endpoint {
    std::string ip;
    int port = 0;
};

Endpoint endpointOf(socket_t sock, int (*lookUp)(int, sockaddr *, socklen_t *))
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (lookUp(sock, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, service,
                         sizeof service, NI_NUMERICHOST | NI_NUMERICSERV)
            != 0)
        return {};
    return {host, std::atoi(service)};
}

// One client connection. Reads go through a buffer of its own, so a request
// line read ahead and handed back reaches the library as if it came from the
// socket, and pipelined requests are not lost between requests.
class ConnectionStream final : public httplib::Stream {
public:
    enum class Line { Read, Closed, TooLong };

    ConnectionStream(socket_t sock, int readTimeoutMs, int writeTimeoutMs)
        : m_sock(sock)
        , m_readTimeoutMs(readTimeoutMs)
        , m_writeTimeoutMs(writeTimeoutMs)
    {
    }

    bool is_readable() const override { return buffered() > 0 || pollFor(m_sock, POLLIN, m_readTimeoutMs) > 0; }

    bool is_writable() const override
    {
        if (pollFor(m_sock, POLLOUT, m_writeTimeoutMs) <= 0)
            return false;
        // A peer that has closed reads as readable with nothing to read.
        if (pollFor(m_sock, POLLIN, 0) == 0)
            return true;
        char byte = 0;
        return receive(m_sock, &byte, 1, MSG_PEEK) > 0;
    }

    ssize_t read(char *into, size_t size) override
    {
        if (buffered() == 0) {
            if (size >= receiveChunk) {
                // Straight into the library's buffer: these bytes cannot be read again.
                m_rewindable = false;
                return is_readable() ? receive(m_sock, into, size, 0) : -1;
            }
            const ssize_t received = fill();
            if (received <= 0)
                return received;
        }
        const size_t taken = std::min(size, buffered());
        std::memcpy(into, m_buffer.data() + m_offset, taken);
        m_offset += taken;
        return ssize_t(taken);
    }

    // The library writes a reply's head and body separately; both wait here
    // until flush(), so a small reply leaves in one packet.
    ssize_t write(const char *from, size_t size) override
    {
        if (m_discarding)
            return ssize_t(size);
        if (m_failed)
            return -1;
        m_out.append(from, size);
        if (m_out.size() >= sendChunk && !flush())
            return -1;
        return ssize_t(size);
    }

    // Sends what was written; false when the peer is gone or too slow.
    bool flush()
    {
        if (m_discarding) {
            m_out.clear();
            return true;
        }
        // Sent at once while the socket has room (a reply nearly always
        // fits); waited for only once it is full.
        size_t sent = 0;
        while (!m_failed && sent < m_out.size()) {
            ssize_t result = 0;
            do {
                result = ::send(m_sock, m_out.data() + sent, m_out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            } while (result < 0 && errno == EINTR);
            if (result > 0)
                sent += size_t(result);
            else if (result == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)
                     || pollFor(m_sock, POLLOUT, m_writeTimeoutMs) <= 0)
                m_failed = true;
        }
        m_out.clear();
        return !m_failed;
    }

    // The library asks for both addresses on every request; a connection's
    // never change, so each is looked up once.
    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        if (!m_remote)
            m_remote = endpointOf(m_sock, ::getpeername);
        ip = m_remote->ip;
        port = m_remote->port;
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        if (!m_local)
            m_local = endpointOf(m_sock, ::getsockname);
        ip = m_local->ip;
        port = m_local->port;
    }

    socket_t socket() const override { return m_sock; }

    size_t buffered() const { return m_buffer.size() - m_offset; }

    // While a request is answered, its bytes stay in the buffer, so that it
    // can be read again from its start if it is put off.
    void holdRequest()
    {
        m_holding = true;
        m_rewindable = true;
    }
    bool rewindable() const { return m_holding && m_rewindable; }
    // Back to the start of the held request, whose first `replaced` bytes
    // become `line` again (the library may have been given a shorter one).
    void rewind(size_t replaced, const std::string &line)
    {
        m_buffer.replace(0, replaced, line);
        m_offset = 0;
    }
    void releaseRequest() { m_holding = false; }
    // Whatever is written until keepReplies() is dropped.
    void discardReplies()
    {
        m_discarding = true;
        m_out.clear();
    }
    void keepReplies() { m_discarding = false; }

    // How many header lines the buffered head holds after its request line,
    // once it is whole; empty when it is not.
    std::optional<size_t> bufferedHeaderLines() const
    {
        const std::string_view pending(m_buffer.data() + m_offset, buffered());
        if (pending.rfind("\r\n", 0) == 0 || pending.rfind("\n", 0) == 0)
            return 0;
        size_t headEnd = pending.find("\r\n\r\n");
        if (const size_t bare = pending.find("\n\n"); bare < headEnd)
            headEnd = bare;
        if (headEnd == std::string_view::npos)
            return std::nullopt;
        return size_t(std::count(pending.begin(), pending.begin() + ptrdiff_t(headEnd), '\n')) + 1;
    }

    // The next line, its "\n" included, when it has at most maxLength bytes
    // before its line end.
    Line readLine(size_t maxLength, std::string &line)
    {
        size_t searched = 0; // of the buffered bytes
        for (;;) {
            const size_t end = m_buffer.find('\n', m_offset + searched);
            if (end != std::string::npos) {
                line.assign(m_buffer, m_offset, end + 1 - m_offset);
                m_offset = end + 1;
                return line.size() > maxLength + 2 ? Line::TooLong : Line::Read;
            }
            if (buffered() > maxLength + 2)
                return Line::TooLong;
            searched = buffered();
            if (fill() <= 0)
                return Line::Closed;
        }
    }

    enum class Received { Some, Nothing, Closed };

    // Reads what has arrived without waiting, up to `limit` bytes buffered.
    Received receiveArrived(size_t limit)
    {
        bool some = false;
        while (buffered() < limit) {
            compact();
            const ssize_t received = receiveInto(MSG_DONTWAIT);
            if (received == 0)
                return Received::Closed;
            if (received < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK ? (some ? Received::Some : Received::Nothing)
                                                               : Received::Closed;
            some = true;
            // Less than asked for: the socket is most likely empty, which
            // another receive would only confirm.
            if (size_t(received) < receiveChunk)
                break;
        }
        return Received::Some;
    }

    // Whether a whole request is buffered: its head and as much body as its
    // Content-Length announces (up to bodyLimit; a larger one is the
    // library's to refuse). A body of another kind is read by the library.
    bool requestBuffered(size_t bodyLimit) const
    {
        const std::string_view pending(m_buffer.data() + m_offset, buffered());
        size_t headEnd = pending.find("\r\n\r\n");
        size_t separator = 4;
        if (const size_t bare = pending.find("\n\n"); bare < headEnd) {
            headEnd = bare;
            separator = 2;
        }
        if (headEnd == std::string_view::npos)
            return false;
        const std::string_view head = pending.substr(0, headEnd);
        const std::optional<size_t> length = contentLength(head);
        if (!length || *length > bodyLimit)
            return true;
        return pending.size() - headEnd - separator >= *length;
    }

    // Puts bytes back in front of what is still to be read.
    void unread(const std::string &bytes)
    {
        m_buffer.replace(0, m_offset, bytes);
        m_offset = 0;
    }

    // Reads and drops what the client still sends, for a short while.
    void drain()
    {
        char chunk[4096];
        size_t dropped = 0;
        while (dropped < drainLimit && pollFor(m_sock, POLLIN, drainWaitMs) > 0) {
            const ssize_t received = receive(m_sock, chunk, sizeof chunk, 0);
            if (received <= 0)
                return;
            dropped += size_t(received);
        }
    }

private:
    // The announced body length of a head, when it names one.
    static std::optional<size_t> contentLength(std::string_view head)
    {
        static constexpr std::string_view name = "content-length:";
        // Most requests are GETs without a body: look closer only when the
        // name's tail is there in either usual case.
        if (head.find("ength:") == std::string_view::npos && head.find("ENGTH:") == std::string_view::npos)
            return std::nullopt;
        for (size_t lineStart = head.find('\n'); lineStart != std::string_view::npos;
             lineStart = head.find('\n', lineStart + 1)) {
            const std::string_view line = head.substr(lineStart + 1, name.size());
            if (line.size() == name.size()
                && std::equal(line.begin(), line.end(), name.begin(),
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
                size_t at = lineStart + 1 + name.size();
                while (at < head.size() && (head[at] == ' ' || head[at] == '\t'))
                    ++at;
                size_t value = 0;
                bool digits = false;
                while (at < head.size() && head[at] >= '0' && head[at] <= '9' && value < (size_t(1) << 40)) {
                    value = value * 10 + size_t(head[at++] - '0');
                    digits = true;
                }
                if (digits)
                    return value;
            }
        }
        return std::nullopt;
    }

    // One receive appended to the buffer (through a chunk on the stack, as
    // growing the buffer first would clear every byte of it).
    ssize_t receiveInto(int flags)
    {
        char chunk[receiveChunk];
        const ssize_t received = receive(m_sock, chunk, sizeof chunk, flags);
        if (received > 0)
            m_buffer.append(chunk, size_t(received));
        return received;
    }

    // Drops what has been read from the front of the buffer.
    void compact()
    {
        if (m_offset == 0 || m_holding)
            return;
        m_buffer.erase(0, m_offset);
        m_offset = 0;
    }

    // One receive into the buffer; 0 when the peer closed, -1 on error or time-out.
    ssize_t fill()
    {
        if (pollFor(m_sock, POLLIN, m_readTimeoutMs) <= 0)
            return -1;
        compact();
        const ssize_t received = receiveInto(0);
        return received;
    }

    socket_t m_sock;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    std::string m_buffer;
    size_t m_offset = 0;
    std::string m_out;
    bool m_failed = false;
    bool m_holding = false;
    bool m_rewindable = false;
    bool m_discarding = false;
    mutable std::optional<Endpoint> m_remote;
    mutable std::optional<Endpoint> m_local;
};

// The request line the library is given: as it came when the library takes
// it, otherwise without its query, which is handed back in wholeTarget.
std::string lineForLibrary(const std::string &line, std::string &wholeTarget)
{
    wholeTarget.clear();
    if (line.size() <= libraryLineLimit)
        return line;
    const size_t targetStart = line.find(' ');
    const size_t versionStart = line.rfind(' ');
    if (targetStart == std::string::npos || versionStart <= targetStart)
        return line;
    const std::string target = line.substr(targetStart + 1, versionStart - targetStart - 1);
    const size_t query = target.find('?');
    if (query == std::string::npos)
        return line;
    wholeTarget = target;
    return line.substr(0, targetStart + 1) + target.substr(0, query) + line.substr(versionStart);
}

void restoreTarget(httplib::Request &request, const std::string &wholeTarget)
{
    request.target = wholeTarget;
    httplib::Params params;
    httplib::detail::parse_query_text(wholeTarget.substr(wholeTarget.find('?') + 1), params);
    request.params = std::move(params);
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

// Watches the open connections between their requests and hands each whole
// request to a small pool of worker threads.
class ConnectionLoop final {
public:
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

    size_t headLimit() const { return ScriptServer::maxRequestLine + maxHeaderBytes; }
    size_t bufferLimit() const { return headLimit() + m_server.payload_max_length_; }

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
