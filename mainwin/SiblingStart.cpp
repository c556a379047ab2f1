#include "mainwin/SiblingStart.h"

#include "core/QvGlobals.h"
#include "platform/ui/Seam.h"
#include "platform/win/CmdLine.h"
#include "platform/win/Process.h"

namespace {

void LaunchFailed(const std::string& command, int shellResult, const std::string& message) {
    ui::MessageDlg(message + "\r\rThe command to launch the required program was: \r\r" + command +
                       "\r\rand the error returned was " + win::ShellErrorText(shellResult) +
                       "\r\rPlease email this image to Tamsel, Inc.",
                   ui::mtError, {ui::mbOK});
}

}  // namespace

void LaunchViaTempBat(const std::string& command, const std::string& wsid, const std::string& message) {
    // The WSID named the batch file and has nothing left to name.
    (void)wsid;
    const int result = win::ShellStart(command);
    if (result > 32) return;
    LaunchFailed(command, result, message);
}

void LaunchViaTempBat(const std::string& program, const std::vector<std::string>& args, const std::string& command,
                      const std::string& message) {
    win::Process process = win::StartProgram(program, args);
    if (process.Valid()) {
        process.Close();
        return;
    }
    // The shell's own numbers: 2 and 3 for a file or folder not found.
    LaunchFailed(command, process.Error(), message);
}

// The program's path in quotes: unquoted, a program folder with a blank would let a
// program named after its first word, planted in the folder above, run instead.
std::string DelayedReportCommand() { return win::JoinCommandLine({PgmPath + "\\TOLVEY.EXE"}); }

std::string SecurityCommand() { return win::JoinCommandLine({PgmPath + "\\Guardane.exe", PgmPathLibra}); }

void StartDelayedReport() {
    const std::string command = DelayedReportCommand();
    win::Process process = win::CreateProcess(command, win::SW_SHOWMINIMIZED);
    if (process.Valid()) {
        process.Close();
        return;
    }
    LaunchViaTempBat(command, Wsid,
                     "Unable to launch the Quorvant Delayed Report Execution program. Please verify that you have "
                     "downloaded TOLVEY.EXE and placed it in your Quorvant program folder.");
}

bool CallSecurity(const std::string& caption) {
    win::Process process = win::CreateProcess(SecurityCommand(), win::SW_SHOWMAXIMIZED);
    if (!process.Valid()) {
        ui::MessageDlg(caption + "\rYou may not run Velkor Security at this time." + ContactSuffix,
                       ui::mtInformation, {ui::mbOK});
        return false;
    }
    win::WaitForProgram(process);
    process.Close();
    return true;
}
