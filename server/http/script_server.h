#pragma once

#include <httplib.h>

#include <cstddef>

// cpp-httplib's server with room for long request lines.
//
// The client sends everything, essay pieces included, in the query of a GET.
// A piece of 1000 characters of non-ASCII text grows to about 9 KB once
// percent-encoded, but the compiled library answers any request line longer
// than 8 KiB with 414. This server reads each request line itself: a line up
// to maxRequestLine bytes reaches the library with its query set aside, and
// the whole target is put back on the request before it is routed.
class ScriptServer final : public httplib::Server {
public:
    // The longest request line accepted, without its line end.
    static constexpr size_t maxRequestLine = 64 * 1024;

private:
    bool process_and_close_socket(socket_t sock) override;
};
