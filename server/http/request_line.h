#pragma once

// Rewriting the request line around the compiled library's limit on its
// length (see ScriptServer): a long line goes to the library without its
// query, and the whole target is put back on the parsed request. Kept apart
// from the loop, as it is plain text work on one line.

#include <httplib.h>

#include <string>

// The request line the library is given: as it came when the library takes
// it, otherwise without its query, which is handed back in wholeTarget.
std::string lineForLibrary(const std::string &line, std::string &wholeTarget);

// Puts the whole target, and the parameters of its query, back on a request
// the library parsed from the line lineForLibrary() gave it.
void restoreTarget(httplib::Request &request, const std::string &wholeTarget);
