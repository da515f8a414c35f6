#pragma once

// The stream a client connection is read and written through, apart from
// the loop that owns the connections: everything here is about one socket
// and its buffers (reading ahead, holding a request so it can be read
// again, gathering a reply), nothing about threads or other connections.

#include <httplib.h>

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// poll() on one socket, tried again when a signal interrupts it.
int pollFor(socket_t sock, short events, int timeoutMs);

// recv(), tried again when a signal interrupts it.
ssize_t receive(socket_t sock, char *into, size_t size, int flags);

// One end of a connection, as the library takes it; empty (ip "", port 0)
// when it cannot be told.
struct Endpoint {
    std::string ip;
    int port = 0;
};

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
    bool is_writable() const override;
    ssize_t read(char *into, size_t size) override;
    // The library writes a reply's head and body separately; both wait here
    // until flush(), so a small reply leaves in one packet.
    ssize_t write(const char *from, size_t size) override;
    // Sends what was written; false when the peer is gone or too slow.
    bool flush();

    // The library asks for both addresses on every request; a connection's
    // never change, so each is looked up once.
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;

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
    std::optional<size_t> bufferedHeaderLines() const;

    // The next line, its "\n" included, when it has at most maxLength bytes
    // before its line end.
    Line readLine(size_t maxLength, std::string &line);

    enum class Received { Some, Nothing, Closed };

    // Reads what has arrived without waiting, up to `limit` bytes buffered.
    Received receiveArrived(size_t limit);

    // Whether a whole request is buffered: its head and as much body as its
    // Content-Length announces (up to bodyLimit; a larger one is the
    // library's to refuse). A body of another kind is read by the library.
    bool requestBuffered(size_t bodyLimit) const;

    // Puts bytes back in front of what is still to be read.
    void unread(const std::string &bytes)
    {
        m_buffer.replace(0, m_offset, bytes);
        m_offset = 0;
    }

    // Reads and drops what the client still sends, for a short while.
    void drain();

private:
    // The announced body length of a head, when it names one.
    static std::optional<size_t> contentLength(std::string_view head);
    // One receive appended to the buffer (through a chunk on the stack, as
    // growing the buffer first would clear every byte of it).
    ssize_t receiveInto(int flags);
    // Drops what has been read from the front of the buffer.
    void compact();
    // One receive into the buffer; 0 when the peer closed, -1 on error or time-out.
    ssize_t fill();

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
