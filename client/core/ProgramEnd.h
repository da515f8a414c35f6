#pragma once

#include <functional>

// Ends the program at once, without saving or sending anything: the
// behaviour of the close mark, the failed start-up and the leave question.
void endProgram(int exitCode = 0);

using ProgramEnder = std::function<void(int exitCode)>;

// Replaces how the program ends (tests record the call instead); an empty
// ender restores the real one. Returns the ender installed before.
ProgramEnder setProgramEnder(ProgramEnder ender);

// Work that must still happen when the program ends at once (releasing the
// single-instance lock).
void onProgramEnd(std::function<void()> cleanup);
