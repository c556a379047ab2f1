/*
 * Runs one gtest test of this same executable in a second process and tells whether it passed.
 * RunPeerTest() hands the values over in the child's environment, where the peer test reads them
 * with PeerValue(), and blocks until the child ends.
 */
#include "testsupport/PeerProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace testsupport {

bool RunPeerTest(const std::string& test, const PeerValues& values) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& [name, value] : values) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once env is complete, as its growth could move the strings.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};

    // Its report is read: a filter that names no test would pass with nothing run.
    int out[2];
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string report;
    if (spawned == 0) {
        char buffer[4096];
        // Read to the end before waiting: a child blocked on a full pipe would never exit. The end
        // comes only because the parent has closed its own write end.
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                report.append(buffer, static_cast<std::size_t>(n));
            else if (errno != EINTR)
                break;
        }
    }
    ::close(out[0]);
    if (spawned != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && report.find("[  PASSED  ] 1 test.") != std::string::npos;
}

std::string PeerValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // An unset name and an empty value look the same to the caller.
    return value ? value : "";
}

}  // namespace testsupport
