// The stand-in for the security-file maintenance program: see GuardaneCommand.h.
#include <QApplication>

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/fs/Paths.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "resources/Resources.h"
#include "tools/guardane/GuardaneCommand.h"
#include "tools/guardane/GuardaneWindow.h"

namespace {

// What is typed on a terminal for standard input is not shown, the passwords above all;
// the terminal gets its settings back at the end.
class QuietTerminal {
public:
    // tcgetattr fills saved_ during the initialisation of active_, which works because saved_ is
    // declared first; in the other order its own initialiser would wipe the settings. Input from a
    // pipe or file leaves the object inactive.
    QuietTerminal() : active_(::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (!active_) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~QuietTerminal() {
        // TCSAFLUSH also drops typed input that nobody has read yet.
        if (active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    // A copy would set the terminal back a second time, when it is destroyed.
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;
    bool Active() const { return active_; }

private:
    termios saved_{};
    bool active_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Set before either the commands or the window can open a table.
    titan::SetTableResourceProvider(resources::FindTableResource);
    std::string error;
    const std::optional<guardane::Command> command = guardane::ParseCommandLine(args, error);
    if (!command) {
        std::cerr << error << '\n' << guardane::Usage();
        return 64;
    }
    using Kind = guardane::Command::Kind;
    if (command->kind == Kind::Add || command->kind == Kind::Change || command->kind == Kind::Delete) {
        // Lives until RunCommand has returned, so the echo is off for all the lines it reads.
        const QuietTerminal terminal;
        return guardane::RunCommand(*command, fs::ProgramFolder(), std::cin, std::cout, std::cerr, terminal.Active(),
                                    guardane::InputTextOfLocale());
    }
    if (command->kind != Kind::Window)
        return guardane::RunCommand(*command, fs::ProgramFolder(), std::cin, std::cout, std::cerr);

    // Qt starts only for the window; the command-line actions above have returned by now and need
    // no display.
    QApplication app(argc, argv);
    ui::SetApplicationTitle("Velkor Security");
    const std::string dataPath = command->dataPath.empty() ? guardane::CurrentDataFolder() : command->dataPath;
    if (dataPath.empty()) {
        ui::MessageDlg("There is no current data folder on this workstation.", ui::mtError, {ui::mbOK});
        return 1;
    }
    guardane::TGuardaneF window(dataPath, fs::ProgramFolder());
    window.show();
    return ui::RunEventLoop(app).exitCode;
}
