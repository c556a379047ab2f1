#pragma once
// Another workstation for the billing tests: this test program started again as a process
// of its own, running one of its disabled tests (the station's work) on the same data
// folder. The test and the station talk over two pipes: the station says what happens to
// it, a line each ("held", "waiting", a message it showed), and where it is held it waits
// for the test's word. So the test orders two stations by what they report, never by
// time; a station that ends closes its end, and the test reads the end of its lines.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace stationkit {

// The station's ends of the pipes.
inline constexpr int kReportFd = 3;   // station to test
inline constexpr int kCommandFd = 4;  // test to station

// ---- in the station ----------------------------------------------------------------------

// An environment variable the test gave the station; empty when it gave none.
inline std::string Given(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// One line to the test. A carriage return of a message travels as "|".
inline void Say(std::string line) {
    for (char& c : line)
        if (c == '\r' || c == '\n') c = '|';
    line += '\n';
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(kReportFd, line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// The test's next word; empty once the test has closed its end.
inline std::string Hear() {
    std::string line;
    char c;
    while (::read(kCommandFd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// ---- in the test -------------------------------------------------------------------------

class Station {
public:
    // Starts the station: this program, running the one test filter names, with env
    // added to this process's environment.
    Station(const std::string& filter, const std::map<std::string, std::string>& env) {
        // A station that has ended must not take the test with it when it is written to.
        ::signal(SIGPIPE, SIG_IGN);
        int toStation[2], fromStation[2];
        if (::pipe2(toStation, O_CLOEXEC) != 0 || ::pipe2(fromStation, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        // Above the station's two numbers, so that giving it one end cannot close the other.
        for (int* fd : {&toStation[0], &toStation[1], &fromStation[0], &fromStation[1]}) {
            const int high = ::fcntl(*fd, F_DUPFD_CLOEXEC, 10);
            ::close(*fd);
            if (high < 0) throw std::runtime_error("pipe");
            *fd = high;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fromStation[1], kReportFd);
        posix_spawn_file_actions_adddup2(&actions, toStation[0], kCommandFd);
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) vars.emplace_back(*e);
        for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe", only = "--gtest_filter=" + filter, disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), only.data(), disabled.data(), nullptr};
        const int spawned = posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(toStation[0]);
        ::close(fromStation[1]);
        commands_ = toStation[1];
        reports_ = fromStation[0];
        if (spawned != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start a station");
        }
    }
    ~Station() {
        // Closing both ends lets a station that still waits for a word go on to its end.
        CloseCommands();
        if (reports_ >= 0) ::close(reports_);
        Wait();
    }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // The station's next line; empty once it has ended.
    std::string Next() {
        for (;;) {
            const size_t nl = pending_.find('\n');
            if (nl != std::string::npos) {
                std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return line;
            }
            char buf[4096];
            const ssize_t n = ::read(reports_, buf, sizeof buf);
            if (n <= 0) return {};
            pending_.append(buf, static_cast<size_t>(n));
        }
    }
    // Every line still to come, up to the station's end.
    std::vector<std::string> Rest() {
        std::vector<std::string> lines;
        for (std::string l = Next(); !l.empty(); l = Next()) lines.push_back(l);
        return lines;
    }
    void Tell(const std::string& word) {
        const std::string line = word + "\n";
        [[maybe_unused]] const ssize_t n = ::write(commands_, line.data(), line.size());
    }
    void CloseCommands() {
        if (commands_ >= 0) ::close(commands_);
        commands_ = -1;
    }
    void Kill() {
        if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
    }
    // Waits for the station's end: its exit status, or -1 when a signal ended it.
    int Wait() {
        if (pid_ <= 0) return -1;
        if (!reaped_) {
            ::waitpid(pid_, &status_, 0);
            reaped_ = true;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

private:
    pid_t pid_ = -1;
    int commands_ = -1, reports_ = -1;
    std::string pending_;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace stationkit
