/*
 * Settles the workstation's WSID from the INI file, first making that file from Plenor.ini if it
 * is missing. GetWsidFromPlenor loops until the file's two WSID values agree, calling CallPlenPro
 * to let the user choose when they do not. The two share Wsid, WsidProgramStatus and the selection
 * program's exit code, and PgmPath must be set before either runs.
 */
#include "mainwin/WsidStartup.h"

#include <string>

#include "core/QvGlobals.h"
#include "core/WsidIni.h"
#include "mainwin/MainState.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "platform/win/CmdLine.h"
#include "platform/win/Process.h"

namespace {

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// A failed read is recognised by these marker texts in place of the values, so this is tested
// after each ReadWsidIni and before Wsid is taken from them.
bool IniUnreadable() { return IniWsidValue == "WError" || IniConfigWsid == "CError"; }

std::string IniState() { return ".(" + IniWsidValue + " " + IniConfigWsid + ")"; }

// How the last run of the selection program ended: 0 when it gave a WSID.
std::uint32_t gSelectionExit = 0;

void IniError() {
    Error("Error in reading/writing  " + WindowsDir + "\\" + WsidIniName + IniState() + "\r\rQuorvant  may not be run." +
          ContactSuffix);
}

}  // namespace

std::uint8_t GetWsidFromPlenor() {
    if (rtl::Trim(LocalDriveLetter.str()).empty()) LocalDriveLetter = "C";
    WindowsDir = GetWindowsDir();
    const std::string ini = WindowsDir + "\\" + WsidIniName;
    if (!fs::FileExists(ini)) {
        const std::string plenor = WindowsDir + "\\Plenor.ini";
        if (!fs::FileExists(plenor)) {
            Error("Both files, Qvtamsel.ini and Plenor.ini, are missing!\r\rThey should be in " + WindowsDir +
                  "\r\rQuorvant cannot run without one of them." + ContactSuffix);
            return 2;
        }
        if (!fs::CopyFile(plenor, WindowsDir + "\\qvtamsel.ini", true)) {
            Error("Unable to create file " + WindowsDir + "\\Qvtamsel.ini\r" + ContactSuffix);
            return 2;
        }
        // Confirms that the copy is really there, even though the copying reported success.
        if (!fs::FileExists(ini)) {
            Error("Unable to create file " + WindowsDir + "\\Qvtamsel.ini (2)\r" + ContactSuffix);
            return 2;
        }
    }
    for (;;) {
        ReadWsidIni();
        if (IniUnreadable()) break;
        Wsid = IniOwnWsid();
        // A blank WSID, or one that differs from the configured value, sends the user to the
        // selection program; a match skips it.
        if (rtl::Trim(Wsid.str()).empty() || IniConfigWsid != Wsid.str()) {
            CallPlenPro();
            if (WsidProgramStatus == 2) return 2;
        }
        // Tested again because CallPlenPro has reread the file. If the values still disagree and
        // the program ended with 0, the loop starts over.
        if (!rtl::Trim(Wsid.str()).empty() && IniConfigWsid == Wsid.str()) return static_cast<std::uint8_t>(WsidProgramStatus);
        // The program is ending: the selection program is not started once more.
        if (ui::Terminated()) return 2;
        // A selection the user left without a WSID would otherwise be offered again and
        // again, with no way to leave but to give one.
        if (gSelectionExit != 0) {
            IniError();
            return 2;
        }
    }
    IniError();
    return 2;
}

void CallPlenPro() {
    gSelectionExit = 0;
    const std::string program = PgmPath + "\\Plenpro.exe";
    // Quoted, so that a blank in the program folder cannot start another program.
    win::Process process = win::CreateProcess(win::JoinCommandLine({program}) + " ", win::SW_SHOWMAXIMIZED);
    if (!process.Valid()) {
        ui::MessageDlg("Unable to run program " + program + ".\r\rYou may not access the ini settings at this time.\r",
                       ui::mtInformation, {ui::mbOK});
        WsidProgramStatus = 2;
        return;
    }
    const win::WaitResult waited = win::WaitForProgram(process);
    // Read before the process is closed. A code that cannot be had, or that says the program is
    // still running, counts as 0, so it is not taken for a selection left without a WSID.
    if (!process.GetExitCode(gSelectionExit) || gSelectionExit == win::STILL_ACTIVE) gSelectionExit = 0;
    process.Close();
    if (waited == win::WaitResult::Failed) {
        WsidProgramStatus = 2;
        return;
    }
    ReadWsidIni();
    if (!IniUnreadable()) {
        // Set even when the configured value differs; GetWsidFromPlenor makes that comparison.
        Wsid = IniOwnWsid();
        return;
    }
    Error("Error in reading or writing  " + WindowsDir + "\\" + WsidIniName + IniState() +
          "\r\rQuorvant  may not be run." + ContactSuffix);
    WsidProgramStatus = 2;
}
