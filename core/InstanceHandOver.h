#pragma once
// Restarting the main program without a race between the two copies.
//
// A copy that restarts itself starts the new copy and then ends. Left alone, the new
// copy's single-instance check may still find the old copy's main window, yield to it
// and end, just before the old copy ends too: no copy is left running. So the old copy
// holds a named mutex for the rest of its life (the kernel lets it go when the process
// ends, however it ends) and names it to the new copy in its environment; the new copy's
// entry calls WaitForPreviousInstance first, before its single-instance check, and goes
// on once the old copy is gone or the wait has run out.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Process.h"

// The environment variable that carries the mutex's name to the new copy.
inline constexpr const char* PreviousInstanceVariable = "QUORVANT_PREVIOUS_INSTANCE";
// How long a new copy waits for the old one: long enough for any orderly end, short
// enough that a copy hanging in its end does not keep the user from working.
inline constexpr int PreviousInstanceWaitMs = 30000;

// Starts program (as win::StartProgram does) as the copy that replaces this process.
// When the mutex cannot be taken, the program is still started, without the hand-over.
win::Process StartNewInstance(std::string_view program, const std::vector<std::string>& arguments, int showCmd);

// The first call of the main program's entry. Without a hand-over in the environment it
// returns true at once. Otherwise it takes the variable out of the environment (so that
// the programs this copy starts do not inherit it) and waits, up to timeoutMs, for the
// copy that started it to end; false when that copy was still running at the end of the
// wait.
bool WaitForPreviousInstance(int timeoutMs = PreviousInstanceWaitMs);
