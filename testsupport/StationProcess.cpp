/*
 * Runs a test of this same executable as a child process and talks to it over two pipes, one line
 * per message. In the parent, Ask writes a command and blocks for the reply; the child takes turns
 * with Next and Answer on the fixed descriptors. Each command needs one answer line, or the two
 * sides fall out of step. Closing the command pipe gives the child its end of input, and only then
 * is it waited for.
 */
#include "testsupport/StationProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

StationProcess::StationProcess(const std::string& test, const std::vector<std::string>& variables) {
    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child; a write end of the command pipe
    // left open there would keep it from seeing end of input.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes for the station " + test);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], CommandFd);
    posix_spawn_file_actions_adddup2(&actions, out[1], AnswerFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    // The pointers go into env's strings, so env must be complete before they are taken and must
    // outlive the spawn.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=" + test, disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    const int spawned = posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("the station " + test + " cannot start");
    }
}

StationProcess::~StationProcess() {
    // Comes before the wait: a child still reading commands ends on this close, and waiting first
    // would block both sides.
    if (to_) std::fclose(to_);
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (from_) std::fclose(from_);
}

std::string StationProcess::Ask(const std::string& command) {
    std::fprintf(to_, "%s\n", command.c_str());
    std::fflush(to_);
    std::string line;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line;
}

StationCommands::StationCommands()
    : in_(::fdopen(StationProcess::CommandFd, "r")), out_(::fdopen(StationProcess::AnswerFd, "w")) {}

StationCommands::~StationCommands() {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
}

bool StationCommands::Next(std::string& command) {
    command.clear();
    int c;
    while ((c = std::fgetc(in_)) != EOF && c != '\n') command += static_cast<char>(c);
    // A last line without a newline still counts as a command; false means end of input with
    // nothing read.
    return c != EOF || !command.empty();
}

void StationCommands::Answer(const std::string& line) {
    std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
}

}  // namespace testsupport
