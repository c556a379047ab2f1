#pragma once
// The stand-in's command line. Without options (or with the one folder argument the main
// program passes) it opens its window on the current data folder; with an action it does
// that one thing and ends, printing nothing secret:
//
//   Guardane [--data FOLDER] --list
//   Guardane [--data FOLDER] --add INIT --name NAME --password-stdin
//            [RIGHTS] [--emp-input CODES] [--emp-alter CODES]
//   Guardane [--data FOLDER] --change INIT [--initials NEW] [--name NAME]
//            [--password-stdin] [RIGHTS] [--emp-input CODES] [--emp-alter CODES]
//   Guardane [--data FOLDER] --delete INIT
//
// RIGHTS: --all-rights or --no-rights, then any of --first-screen N, --files N1,...,N6,
// --spec-func N, --reports N1,N2 (each replacing its group). A new user has no rights
// unless given. CODES: employee codes separated by commas, up to 15 ("" for none).
// FOLDER is a Windows path of the workstation (C:\QVDATA); without it, the current data
// folder of the registry.
//
// No password is ever an argument, which other users of the machine can see. Standard
// input gives them, one a line: once the security file holds a user, --add, --change and
// --delete first read the initials and then the password of a user with all rights, on
// whose authority the change is made; then --password-stdin reads the new password.
// While the file holds no user (a new installation) only the new password is read.
//
// Standard input is text in the character set of the user's locale. On a UTF-8 locale
// each line is read as UTF-8 and kept as the Windows-1252 text that the login box makes
// of the same characters; a character Windows-1252 has no byte for is refused, not kept
// as something else. Otherwise (LC_ALL=C, say) its bytes are Windows-1252 bytes already.
#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace guardane {

struct Command {
    enum class Kind { Window, List, Add, Change, Delete, Help };
    Kind kind = Kind::Window;
    std::string dataPath;  // empty: the registry's current data folder
    std::string initials;
    std::optional<std::string> newInitials;
    std::optional<std::string> name;
    bool passwordFromStdin = false;
    std::optional<double> firstScreen;
    std::optional<std::array<double, 6>> files;
    std::optional<double> specFunc;
    std::optional<std::array<double, 2>> reports;
    std::optional<std::vector<std::string>> empInput, empAlter;
};

// The command, or nothing with the fault in error.
std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string Usage();

// The data folder of the workstation: entry 0 of the registry's data-folder list.
std::string CurrentDataFolder();

// The character set standard input is read in.
enum class InputText { Cp1252, Utf8 };
// UTF-8 when the user's locale (LC_ALL, LC_CTYPE, LANG) uses it; the program's own locale
// is left as it is.
InputText InputTextOfLocale();

// Runs an action (not Window); the exit code: 0 done, 1 refused or failed, 64 usage.
// With `prompt` (standard input is a terminal) each line is asked for on err first.
int RunCommand(const Command& command, const std::string& templateFolder, std::istream& in, std::ostream& out,
               std::ostream& err, bool prompt = false, InputText inputText = InputText::Cp1252);

}  // namespace guardane
