#include "core/ProgramEnd.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

ProgramEnder &installedEnder()
{
    static ProgramEnder ender;
    return ender;
}

std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void endProgram(int exitCode)
{
    if (installedEnder()) {
        installedEnder()(exitCode);
        return;
    }
    // The windows form a stack of modal loops with handlers waiting below
    // them; unwinding those would run the rest of each handler. Ending the
    // process here is what "at once" means.
    for (auto &cleanup : cleanups())
        cleanup();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

ProgramEnder setProgramEnder(ProgramEnder ender)
{
    ProgramEnder previous = std::move(installedEnder());
    installedEnder() = std::move(ender);
    return previous;
}

void onProgramEnd(std::function<void()> cleanup)
{
    cleanups().push_back(std::move(cleanup));
}
