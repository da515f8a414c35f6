// The request line the library is given, and the target put back once it
// has parsed the request: the text work behind the long request lines
// ScriptServer accepts (see request_line.h).

#include "http/request_line.h"

namespace {

// What the compiled library takes as a request line, line end included.
constexpr size_t libraryLineLimit = CPPHTTPLIB_REQUEST_URI_MAX_LENGTH;

} // namespace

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
