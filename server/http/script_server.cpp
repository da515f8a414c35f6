#include "http/script_server.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace {

// What the compiled library takes as a request line, line end included.
constexpr size_t libraryLineLimit = CPPHTTPLIB_REQUEST_URI_MAX_LENGTH;
// How often a connection waiting for its next request looks whether the server is stopping.
constexpr int idleSliceMs = 50;
constexpr size_t receiveChunk = 16 * 1024;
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

void addressOf(const sockaddr_storage &address, socklen_t length, std::string &ip, int &port)
{
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, service,
                      sizeof service, NI_NUMERICHOST | NI_NUMERICSERV)
        != 0)
        return;
    ip = host;
    port = std::atoi(service);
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
            if (size >= receiveChunk)
                return is_readable() ? receive(m_sock, into, size, 0) : -1;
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
        size_t sent = 0;
        while (!m_failed && sent < m_out.size()) {
            if (pollFor(m_sock, POLLOUT, m_writeTimeoutMs) <= 0) {
                m_failed = true;
                break;
            }
            ssize_t result = 0;
            do {
                result = ::send(m_sock, m_out.data() + sent, m_out.size() - sent, MSG_NOSIGNAL);
            } while (result < 0 && errno == EINTR);
            if (result < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                m_failed = true;
            else if (result > 0)
                sent += size_t(result);
        }
        m_out.clear();
        return !m_failed;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, length, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, length, ip, port);
    }

    socket_t socket() const override { return m_sock; }

    size_t buffered() const { return m_buffer.size() - m_offset; }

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
    // One receive into the buffer; 0 when the peer closed, -1 on error or time-out.
    ssize_t fill()
    {
        if (pollFor(m_sock, POLLIN, m_readTimeoutMs) <= 0)
            return -1;
        if (m_offset > 0 && m_offset == m_buffer.size()) {
            m_buffer.clear();
            m_offset = 0;
        }
        const size_t before = m_buffer.size();
        m_buffer.resize(before + receiveChunk);
        const ssize_t received = receive(m_sock, m_buffer.data() + before, receiveChunk, 0);
        m_buffer.resize(before + size_t(std::max<ssize_t>(received, 0)));
        return received;
    }

    socket_t m_sock;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    std::string m_buffer;
    size_t m_offset = 0;
    std::string m_out;
    bool m_failed = false;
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

void refuseLongLine(ConnectionStream &stream)
{
    static const std::string refusal =
        "HTTP/1.1 414 URI Too Long\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    stream.write(refusal.data(), refusal.size());
    stream.flush();
    ::shutdown(stream.socket(), SHUT_WR);
    stream.drain();
}

} // namespace

bool ScriptServer::process_and_close_socket(socket_t sock)
{
    ConnectionStream stream(sock, milliseconds(read_timeout_sec_, read_timeout_usec_),
                            milliseconds(write_timeout_sec_, write_timeout_usec_));
    // Waits for the next request of a kept-alive connection, as the library
    // does: not past its keep-alive time-out, and not once the server stops.
    const auto nextRequestArrives = [&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        while (svr_sock_ != INVALID_SOCKET && stream.buffered() == 0) {
            const int ready = pollFor(sock, POLLIN, idleSliceMs);
            if (ready != 0)
                return ready > 0;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
        }
        return svr_sock_ != INVALID_SOCKET;
    };

    bool answered = false;
    for (size_t left = keep_alive_max_count_; left > 0 && nextRequestArrives(); --left) {
        std::string line;
        const ConnectionStream::Line read = stream.readLine(maxRequestLine, line);
        if (read == ConnectionStream::Line::TooLong)
            refuseLongLine(stream);
        if (read != ConnectionStream::Line::Read)
            break;
        std::string wholeTarget;
        stream.unread(lineForLibrary(line, wholeTarget));
        bool closed = false;
        answered = process_request(stream, left == 1, closed, [&wholeTarget](httplib::Request &request) {
            if (!wholeTarget.empty())
                restoreTarget(request, wholeTarget);
        });
        if (!stream.flush())
            answered = false;
        if (!answered || closed)
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    httplib::detail::close_socket(sock);
    return answered;
}
