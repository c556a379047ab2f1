#pragma once
// Starting the suite's programs, and waiting for them.
//
// A program is started directly (posix_spawn) with an argument vector; no shell ever
// reads a command line, so no byte of an argument (a blank, a quote, ';', '$', '|',
// 0x84) is anything but itself to the program.
//
// Which file runs. The system names programs the Windows way: "Z:\opt\qv\bin\Entrovo.exe",
// "C:\QV\KRV" or a bare "KRV". The folder part goes through fs::ResolvePath (no regard to
// case); a bare name is looked up in the program folder (fs::ProgramFolder()) and nowhere
// else. The file name is then tried as given and, because programs built here carry no
// extension, with ".exe" taken off ("Entrovo.exe" runs Entrovo); a name without an
// extension is tried as given and then with ".exe" added (as Windows adds it). Each try
// finds the name without regard to case; a folder never counts.
//
// The child gets: argv[0] = the host path of the file found (so a program knows the name
// it was started under, also through a symbolic link), the arguments unchanged, this
// process's environment and working folder, and the show state in QUORVANT_SHOWCMD.
//
// A Process is a handle: destroying it (or Close()) does not end the program, and a
// program nobody waits for is still reaped when it ends.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// What GetExitCode gives while the program runs.
inline constexpr std::uint32_t STILL_ACTIVE = 259;

// Why a start failed (the Windows error numbers).
inline constexpr int ERROR_SUCCESS = 0;
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
inline constexpr int ERROR_PATH_NOT_FOUND = 3;
inline constexpr int ERROR_ACCESS_DENIED = 5;
inline constexpr int ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr int ERROR_GEN_FAILURE = 31;
inline constexpr int ERROR_BAD_EXE_FORMAT = 193;

// Show states. The child finds the one it was started with in the environment variable
// QUORVANT_SHOWCMD as a decimal number; SW_SHOWDEFAULT leaves the variable out, so a
// program that starts another one never passes its own state on by accident.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr const char* kShowStateVariable = "QUORVANT_SHOWCMD";

// The show state this process was started with: QUORVANT_SHOWCMD when it holds one of
// the numbers above, else SW_SHOWDEFAULT.
int StartupShowState();

// The file a program name stands for, by the rules above; nothing when there is none,
// with error (when given) set to ERROR_PATH_NOT_FOUND when the folder does not exist,
// else ERROR_FILE_NOT_FOUND.
std::optional<std::filesystem::path> FindProgramFile(std::string_view program, int* error = nullptr);
// What the starters' "is the program there" checks ask: FileExists on "...\ENTROVO.EXE"
// would miss the file Entrovo.
bool ProgramExists(std::string_view program);

enum class WaitResult {
    Ended,     // the program has ended; its exit code can be read
    Stopped,   // stop() held, or the application is ending
    TimedOut,  // the time given ran out
    Failed,    // no program, or its state cannot be read
};

class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // True when the program was started.
    bool Valid() const { return pid_ > 0; }
    explicit operator bool() const { return Valid(); }
    // ERROR_SUCCESS when started, else why not.
    int Error() const { return error_; }
    pid_t Pid() const { return pid_; }
    // The host file that was started.
    const std::filesystem::path& File() const { return file_; }

    // STILL_ACTIVE while the program runs, else its exit status; a program ended by a
    // signal gives 128 + the signal. False when there is no program.
    bool GetExitCode(std::uint32_t& code);
    bool Running();

    // Waits on this thread without an event loop (the stack worker's wait): until the
    // program ends, the time is up (a negative time waits for ever), or stop(), asked
    // every pollMs milliseconds, holds.
    WaitResult WaitForExit(int timeoutMs = -1, const std::function<bool()>& stop = {}, int pollMs = 20);

    // Ends the program at once (SIGKILL); it is reaped like any other.
    bool Kill();
    // Lets go of the program without ending it.
    void Close();

private:
    friend Process StartProgram(std::string_view, const std::vector<std::string>&, int);
    friend Process CreateProcess(std::string_view, int);
    enum class State { Running, Ended, Lost };
    static Process Spawn(const std::filesystem::path& file, const std::vector<std::string>& arguments, int showCmd);
    static Process Failure(int error);
    State Poll(bool block);

    pid_t pid_ = -1;
    int error_ = ERROR_SUCCESS;
    bool ended_ = false;
    bool lost_ = false;
    std::uint32_t exitCode_ = STILL_ACTIVE;
    std::filesystem::path file_;
};

// Starts a program with these arguments (argv[1] onwards; empty strings included) and
// the show state. A failed start gives a Process that is not Valid(), with its Error().
Process StartProgram(std::string_view program, const std::vector<std::string>& arguments,
                     int showCmd = SW_SHOWDEFAULT);

// CreateProcess without an application name: the command line names the program first,
// followed by its arguments split by the Windows rules (CmdLine.h). An unquoted name may
// hold blanks, as a program folder may: the shortest run of words that names an existing
// program wins ("C:\My Apps\Entrovo.exe 450314" runs C:\My Apps\Entrovo.exe with the one
// argument 450314).
Process CreateProcess(std::string_view commandLine, int showCmd = SW_SHOWDEFAULT);

// Waits on the user-interface thread with the event loop running (windows repaint, bus
// messages are answered, timers fire): until the program ends (Ended) or the application
// is ending (Stopped). Failed when there is no program or no application.
WaitResult WaitForProgram(Process& process, int pollMs = 20);

// The last resort of a start that failed. On Windows it went through a batch file and
// the shell; here no shell reads the line: the same command line is started once more
// directly, split the same way, with the default show state (the hidden window was the
// batch file's console, never the program's). The result is the shell's: above 32 when
// the program started, else 2 (file not found), 3 (path not found), 5 (access denied),
// 11 (not a program) or 0.
int ShellStart(std::string_view commandLine);
// The texts the fallback's failure message gives for a shell result: "The specified file
// was not found." (2), "The specified path was not found." (3), "Unknown error." (else).
std::string ShellErrorText(int shellResult);

}  // namespace win
