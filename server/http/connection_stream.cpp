// ConnectionStream's reading and writing: the buffer a request is read
// through and held in, the gathered reply, and the few system calls behind
// them. The loop decides when a connection is read; this decides how.

#include "http/connection_stream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t receiveChunk = 16 * 1024;
// Replies are gathered and sent in one piece; a larger one (a picture) goes
// out as it is written, in pieces of about this size.
constexpr size_t sendChunk = 64 * 1024;
// What is read and dropped of a refused request, so the refusal is not lost
// to a reset when the socket closes with unread bytes.
constexpr size_t drainLimit = 1024 * 1024;
constexpr int drainWaitMs = 200;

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

} // namespace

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

bool ConnectionStream::is_writable() const
{
    if (pollFor(m_sock, POLLOUT, m_writeTimeoutMs) <= 0)
        return false;
    // A peer that has closed reads as readable with nothing to read.
    if (pollFor(m_sock, POLLIN, 0) == 0)
        return true;
    char byte = 0;
    return receive(m_sock, &byte, 1, MSG_PEEK) > 0;
}

ssize_t ConnectionStream::read(char *into, size_t size)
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

ssize_t ConnectionStream::write(const char *from, size_t size)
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

bool ConnectionStream::flush()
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

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    if (!m_remote)
        m_remote = endpointOf(m_sock, ::getpeername);
    ip = m_remote->ip;
    port = m_remote->port;
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    if (!m_local)
        m_local = endpointOf(m_sock, ::getsockname);
    ip = m_local->ip;
    port = m_local->port;
}

std::optional<size_t> ConnectionStream::bufferedHeaderLines() const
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

ConnectionStream::Line ConnectionStream::readLine(size_t maxLength, std::string &line)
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

ConnectionStream::Received ConnectionStream::receiveArrived(size_t limit)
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

bool ConnectionStream::requestBuffered(size_t bodyLimit) const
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

void ConnectionStream::drain()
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

std::optional<size_t> ConnectionStream::contentLength(std::string_view head)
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

ssize_t ConnectionStream::receiveInto(int flags)
{
    char chunk[receiveChunk];
    const ssize_t received = receive(m_sock, chunk, sizeof chunk, flags);
    if (received > 0)
        m_buffer.append(chunk, size_t(received));
    return received;
}

void ConnectionStream::compact()
{
    if (m_offset == 0 || m_holding)
        return;
    m_buffer.erase(0, m_offset);
    m_offset = 0;
}

ssize_t ConnectionStream::fill()
{
    if (pollFor(m_sock, POLLIN, m_readTimeoutMs) <= 0)
        return -1;
    compact();
    const ssize_t received = receiveInto(0);
    return received;
}
