#pragma once
// Another workstation as a process of its own: this test program started again on one
// of its disabled tests, the station's side, with variables added to its environment
// (the station's side finds its work there). The station reads commands a line at a
// time on descriptor CommandFd and answers each with one line on AnswerFd; its own test
// report goes nowhere.
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

class StationProcess {
public:
    static constexpr int CommandFd = 3, AnswerFd = 4;

    // test: the station's disabled test, "Suite.DISABLED_Name"; variables: NAME=value.
    StationProcess(const std::string& test, const std::vector<std::string>& variables);
    // Closes the command pipe (the station's end of input) and waits for it to end.
    ~StationProcess();
    StationProcess(const StationProcess&) = delete;
    StationProcess& operator=(const StationProcess&) = delete;

    // Sends one command and waits for its answer line; empty when the station is gone.
    std::string Ask(const std::string& command);

private:
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
};

// The station's side: the commands of its StationProcess, one at a time.
class StationCommands {
public:
    StationCommands();
    ~StationCommands();
    StationCommands(const StationCommands&) = delete;
    StationCommands& operator=(const StationCommands&) = delete;

    // The next command; false once the test has let the station go.
    bool Next(std::string& command);
    void Answer(const std::string& line);

private:
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

}  // namespace testsupport
