/*
 * Resolves a Windows-style program name to a host file, spawns it and tracks the child by pid in a
 * movable handle. The starters look the file up first and spawn it second; a failure in either
 * step comes back as a handle without a pid that carries an error number. Exit state goes through
 * one polling method, which remembers the result because a child can be collected only once. The
 * waits are loops over that query, and a handle dropped early passes the collecting to a
 * background thread.
 */
#include "platform/win/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Application.h"
#include "platform/win/CmdLine.h"

extern char** environ;

namespace win {

namespace {

namespace stdfs = std::filesystem;

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// The folder part of a program name and its last component. Both separators count:
// the system writes '\', a host path may come with '/'.
void SplitProgramName(std::string_view program, std::string& folder, std::string& name) {
    // The separator stays with the folder, so "C:\QV\KRV" splits into "C:\QV\" and "KRV", and
    // "C:KRV" into "C:" and "KRV".
    const std::size_t cut = program.find_last_of("\\/:");
    if (cut == std::string_view::npos) {
        folder.clear();
        name = std::string(program);
        return;
    }
    folder = std::string(program.substr(0, cut + 1));
    name = std::string(program.substr(cut + 1));
}

std::optional<stdfs::path> FindIn(const stdfs::path& folder, const std::string& name) {
    std::error_code ec;
    const stdfs::path found = fs::ResolvePath((folder / name).string());
    if (stdfs::is_regular_file(found, ec)) return found;
    return std::nullopt;
}

int ErrorOfErrno(int e) {
    switch (e) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM: return ERROR_ACCESS_DENIED;
        case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
        case ENOMEM:
        case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_GEN_FAILURE;
    }
}

// This process's environment with the show state replaced (or taken out).
std::vector<std::string> ChildEnvironment(int showCmd) {
    std::vector<std::string> env;
    // The '=' belongs to the prefix, so a variable whose name merely begins the same way is passed
    // on.
    const std::string prefix = std::string(kShowStateVariable) + "=";
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
    if (showCmd != SW_SHOWDEFAULT) env.push_back(prefix + std::to_string(showCmd));
    return env;
}

// The result points into the given strings, which must outlive it and stay unchanged until the
// spawn call is over. The closing null is how posix_spawn finds the end of both lists.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A program nobody waits for any more is still reaped, so that it leaves no zombie.
void ReapInBackground(pid_t pid) {
    // The pid is captured by value because the handle it came from is cleared or destroyed while
    // this thread still blocks in waitpid.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

int StartupShowState() {
    const char* v = std::getenv(kShowStateVariable);
    if (!v || !*v) return SW_SHOWDEFAULT;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    // Text after the number rejects the whole value: "3x" stops at 'x' and gives SW_SHOWDEFAULT,
    // not 3.
    if (*end != '\0' || n < SW_HIDE || n > 11) return SW_SHOWDEFAULT;
    return static_cast<int>(n);
}

std::optional<stdfs::path> FindProgramFile(std::string_view program, int* error) {
    auto fail = [&](int e) -> std::optional<stdfs::path> {
        if (error) *error = e;
        return std::nullopt;
    };
    std::string folder, name;
    SplitProgramName(program, folder, name);
    // "C:\QV\" names a folder but no file and reports a bad path; an empty string reports a
    // missing file.
    if (name.empty()) return fail(folder.empty() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);

    const stdfs::path hostFolder = fs::ResolvePath(folder.empty() ? fs::ProgramFolder() : folder);
    std::error_code ec;
    if (hostFolder.empty() || !stdfs::is_directory(hostFolder, ec)) return fail(ERROR_PATH_NOT_FOUND);

    // Order decides when both files exist, since the first hit wins: "Entrovo.exe" is tried whole,
    // then as its first 11 - 4 = 7 characters, "Entrovo". A name with another extension gets one
    // try.
    std::vector<std::string> candidates{name};
    const std::string ext = fs::ExtractFileExt(name);
    if (fs::SameFileName(ext, ".exe"))
        candidates.push_back(name.substr(0, name.size() - ext.size()));
    else if (ext.empty())
        candidates.push_back(name + ".exe");
    for (const std::string& c : candidates)
        if (std::optional<stdfs::path> found = FindIn(hostFolder, c)) {
            if (error) *error = ERROR_SUCCESS;
            return found;
        }
    return fail(ERROR_FILE_NOT_FOUND);
}

bool ProgramExists(std::string_view program) { return FindProgramFile(program).has_value(); }

// ---- Process ------------------------------------------------------------------------------

Process::~Process() { Close(); }

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), error_(other.error_), ended_(other.ended_), lost_(other.lost_), exitCode_(other.exitCode_),
      file_(std::move(other.file_)) {
    // Without this, the destructor of the moved-from handle would have the program reaped in the
    // background and take the exit status away from the new owner.
    other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The program held so far is let go first, or its pid would be overwritten and nobody
        // would collect it. The self-check above keeps an assignment to itself from dropping its
        // own program.
        Close();
        pid_ = other.pid_;
        error_ = other.error_;
        ended_ = other.ended_;
        lost_ = other.lost_;
        exitCode_ = other.exitCode_;
        file_ = std::move(other.file_);
        other.pid_ = -1;
    }
    return *this;
}

Process Process::Failure(int error) {
    Process p;
    p.error_ = error;
    return p;
}

Process Process::Spawn(const stdfs::path& file, const std::vector<std::string>& arguments, int showCmd) {
    std::vector<std::string> argv;
    argv.reserve(arguments.size() + 1);
    argv.push_back(file.string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = ChildEnvironment(showCmd);
    // Pointers are taken only after both lists are complete, because a later push_back could move
    // the strings and leave them dangling.
    std::vector<char*> argp = Pointers(argv);
    std::vector<char*> envp = Pointers(env);

    // The child starts with no signal blocked and the usual dispositions, whatever this
    // process has set up for itself (an ignored SIGPIPE, say).
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return Failure(ERROR_NOT_ENOUGH_MEMORY);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The mask and default set stored above take effect only through these flags.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn does not search PATH, and it returns the error number instead of setting errno,
    // hence rc is what gets translated.
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), nullptr, &attr, argp.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return Failure(ErrorOfErrno(rc));
    Process p;
    p.pid_ = pid;
    p.file_ = file;
    return p;
}

// Collects the child at most once and answers from the stored flags afterwards. Calling waitpid
// again would fail, or hit an unrelated later child if the system had reused the pid. lost_ is
// tested first because a lost child has ended_ set as well.
Process::State Process::Poll(bool block) {
    if (lost_) return State::Lost;
    if (ended_) return State::Ended;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return State::Running;
    ended_ = true;
    if (r < 0) {  // reaped by someone else: the exit code is gone
        lost_ = true;
        return State::Lost;
    }
    // A normal exit gives 0 to 255; a program ended by SIGKILL, signal 9, gives 128 + 9 = 137.
    exitCode_ = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                                  : 128u + static_cast<std::uint32_t>(WTERMSIG(status));
    return State::Ended;
}

bool Process::GetExitCode(std::uint32_t& code) {
    if (!Valid()) return false;
    switch (Poll(false)) {
        // STILL_ACTIVE is 259, above any status Poll can store, so a finished program cannot be
        // mistaken for a running one. When the state is lost, code is left untouched.
        case State::Running: code = STILL_ACTIVE; return true;
        case State::Ended: code = exitCode_; return true;
        case State::Lost: return false;
    }
    return false;
}

bool Process::Running() {
    std::uint32_t code = 0;
    return GetExitCode(code) && code == STILL_ACTIVE;
}

// The exit is checked before stop() and the clock, so a program that has already ended gives Ended
// even with a timeout of 0. With 50 ms and the default step the sleeps are about 20, 20 and 10,
// followed by one last check.
WaitResult Process::WaitForExit(int timeoutMs, const std::function<bool()>& stop, int pollMs) {
    if (!Valid()) return WaitResult::Failed;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // A step of at least 1 ms keeps a zero or negative pollMs from turning the loop into a busy
    // spin.
    const auto step = std::chrono::milliseconds(pollMs > 0 ? pollMs : 1);
    for (;;) {
        std::uint32_t code = 0;
        if (!GetExitCode(code)) return WaitResult::Failed;
        if (code != STILL_ACTIVE) return WaitResult::Ended;
        if (stop && stop()) return WaitResult::Stopped;
        if (timeoutMs >= 0) {
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) return WaitResult::TimedOut;
            std::this_thread::sleep_for(std::min<Clock::duration>(step, left));
        } else {
            std::this_thread::sleep_for(step);
        }
    }
}

bool Process::Kill() {
    // Once the child has been collected its pid may belong to another process, so no signal is
    // sent. Until then the pid stays reserved, even if the program has already exited.
    if (!Valid() || ended_) return false;
    return ::kill(pid_, SIGKILL) == 0;
}

void Process::Close() {
    // A child already collected needs no thread, and waiting on its old pid could catch a
    // different one. error_ and file_ keep their values after closing.
    if (Valid() && !ended_) ReapInBackground(pid_);
    pid_ = -1;
    ended_ = lost_ = false;
    exitCode_ = STILL_ACTIVE;
}

// ---- Starting -------------------------------------------------------------------------------

Process StartProgram(std::string_view program, const std::vector<std::string>& arguments, int showCmd) {
    int error = ERROR_SUCCESS;
    const std::optional<stdfs::path> file = FindProgramFile(program, &error);
    if (!file) return Process::Failure(error);
    return Process::Spawn(*file, arguments, showCmd);
}

Process CreateProcess(std::string_view commandLine, int showCmd) {
    std::size_t i = 0;
    while (i < commandLine.size() && IsSeparator(commandLine[i])) ++i;
    if (i >= commandLine.size()) return Process::Failure(ERROR_FILE_NOT_FOUND);

    std::optional<stdfs::path> file;
    std::size_t rest = 0;
    int error = ERROR_FILE_NOT_FOUND;
    if (commandLine[i] == '"') {
        const std::size_t close = commandLine.find('"', i + 1);
        // A missing closing quote makes everything up to the end of the line the name and leaves
        // no arguments.
        const std::size_t end = close == std::string_view::npos ? commandLine.size() : close;
        file = FindProgramFile(commandLine.substr(i + 1, end - i - 1), &error);
        rest = close == std::string_view::npos ? commandLine.size() : close + 1;
    } else {
        // Every run of words up to a blank is a candidate name, the shortest first; the
        // error reported is the one of the first word alone.
        bool first = true;
        // j runs up to and including the end of the line, so the last word is tried too. For
        // "C:\My Apps\Entrovo.exe 450314" the first try is "C:\My", the second "C:\My
        // Apps\Entrovo.exe"; on that hit rest stays at the blank before 450314, and the remainder
        // becomes the arguments.
        for (std::size_t j = i; j <= commandLine.size() && !file; ++j) {
            if (j < commandLine.size() && !IsSeparator(commandLine[j])) continue;
            if (j > i && IsSeparator(commandLine[j - 1])) continue;  // inside a run of blanks
            int e = ERROR_SUCCESS;
            file = FindProgramFile(commandLine.substr(i, j - i), &e);
            // Later tries only stretch the name into the arguments, so their errors would say
            // little about the program that was meant.
            if (first) error = e;
            first = false;
            rest = j;
        }
    }
    if (!file) return Process::Failure(error);
    return Process::Spawn(*file, SplitArguments(commandLine.substr(rest)), showCmd);
}

WaitResult WaitForProgram(Process& process, int pollMs) {
    if (!process.Valid() || !QCoreApplication::instance()) return WaitResult::Failed;
    bool failed = false;
    const bool ended = ui::WaitFor(
        [&] {
            std::uint32_t code = 0;
            if (!process.GetExitCode(code)) {
                // An unreadable state has to return true to end the wait, so the flag tells it
                // apart from a real exit and is examined before ended.
                failed = true;
                return true;
            }
            return code != STILL_ACTIVE;
        },
        pollMs);
    if (failed) return WaitResult::Failed;
    return ended ? WaitResult::Ended : WaitResult::Stopped;
}

int ShellStart(std::string_view commandLine) {
    Process p = CreateProcess(commandLine, SW_SHOWDEFAULT);
    // The handle goes out of scope on return, which leaves the program running and hands its
    // reaping to the background thread. 42 stands for any result above 32.
    if (p.Valid()) return 42;
    switch (p.Error()) {
        case ERROR_FILE_NOT_FOUND: return 2;
        case ERROR_PATH_NOT_FOUND: return 3;
        case ERROR_ACCESS_DENIED: return 5;
        case ERROR_BAD_EXE_FORMAT: return 11;
        default: return 0;
    }
}

std::string ShellErrorText(int shellResult) {
    switch (shellResult) {
        case 2: return "The specified file was not found.";
        case 3: return "The specified path was not found.";
        default: return "Unknown error.";
    }
}

}  // namespace win
