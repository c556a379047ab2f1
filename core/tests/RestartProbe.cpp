// A copy of a program that restarts itself, for the hand-over tests. It appends one
// line per step to a log file:
//   RestartProbe old LOG HOLD_MS   starts "RestartProbe new LOG WAIT_MS" as its successor,
//                                  logs "old started new", lives HOLD_MS more (HOLD_MS -1:
//                                  until killed), logs "old ends" and ends
//   RestartProbe new LOG WAIT_MS   waits for its predecessor, then logs "new after old"
//                                  or "new gave up", and "variable gone" when it no longer
//                                  has the hand-over in its environment
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "core/InstanceHandOver.h"

namespace {

void Log(const std::string& file, const std::string& line) {
    std::ofstream(file, std::ios::app) << line << "\n" << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    const std::string mode = argv[1], log = argv[2];
    const int ms = std::atoi(argv[3]);
    if (mode == "old") {
        const std::string waitMs = std::getenv("PROBE_WAIT_MS") ? std::getenv("PROBE_WAIT_MS") : "60000";
        win::Process next = StartNewInstance(argv[0], {"new", log, waitMs}, win::SW_SHOWNORMAL);
        if (!next.Valid()) return 2;
        next.Close();
        Log(log, "old started new");
        if (ms < 0)
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        Log(log, "old ends");
        return 0;
    }
    if (mode == "new") {
        const bool ended = WaitForPreviousInstance(ms);
        Log(log, ended ? "new after old" : "new gave up");
        if (std::getenv(PreviousInstanceVariable) == nullptr) Log(log, "variable gone");
        return 0;
    }
    return 64;
}
