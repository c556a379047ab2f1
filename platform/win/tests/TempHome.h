#pragma once
// The file layer's per-test workstation, with helpers for tests that fork a second process.
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/tests/TempHome.h"

namespace wintest {

class TempHome : public fstest::TempHome {
protected:
    // Runs body in a child process; the child's exit status is body's result.
    template <typename Body>
    static pid_t Spawn(Body body) {
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(body());
        return pid;
    }
    static int ExitCodeOf(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

}  // namespace wintest
