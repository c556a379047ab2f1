/*
 * Holds the main window's start-up state, builds its title and caption, and classifies the second
 * command-line parameter. InUnattendedMode joins the two kinds of run without a user: the exact
 * conflict word, and the fixed-column line tested by IsUnattendedRunParam. ResetMainState also
 * clears the one-click and table-request state.
 */
#include "mainwin/MainState.h"

#include "core/QvGlobals.h"
#include "mainwin/MainMessages.h"
#include "mainwin/Starters.h"
#include "platform/rtl/SysUtils.h"

std::string MainParam1;
bool DataPathInvalid = false;
std::array<bool, 28> BlankFileCreated{};
int CalDisplayDays = 0;
std::string CalTimekeeper;
int DefaultOpenScreen = 0;
bool SkipExitConfirm = false;
std::string DashTimekeeper;
bool DeferredStartPending = false;
bool FeeRebuildDone = false;
int WsidProgramStatus = 0;
int ConflictOpenChoice = -1;
bool OneClickLoaded = false;

const std::string ProgramRelease = "25";

std::string MakeProgramTitle() { return "Quorvant'" + ProgramRelease; }

std::string MainWindowCaption() { return "     " + MakeProgramTitle(); }

bool InConflictMode() { return ParamStr(2) == ConflictModeParam; }

bool HasSecondParam() { return !ParamStr(2).empty(); }

bool IsUnattendedRunParam(const std::string& param) {
    // Index 14 is column 15, and it settles the length needed: a Post has two ten-character dates
    // ending at column 43, an Unpost one eight-character date ending at 31. The matter in columns
    // 8-14 may be blank.
    const bool unpost = param.size() >= 15 && (param[14] == 'U' || param[14] == 'u');
    if (param.size() < (unpost ? 31u : 43u)) return false;
    const auto filled = [&param](int first, int last) {
        return !rtl::Trim(rtl::Copy(param, first, last - first + 1)).empty();
    };
    const bool dates = unpost ? filled(24, 31) : filled(24, 33) && filled(34, 43);
    return filled(1, 7) && filled(16, 23) && dates;
}

bool InUnattendedMode() { return InConflictMode() || IsUnattendedRunParam(ParamStr(2)); }

void ResetMainState() {
    MainParam1.clear();
    DataPathInvalid = false;
    BlankFileCreated.fill(false);
    CalDisplayDays = 0;
    CalTimekeeper.clear();
    DefaultOpenScreen = 0;
    SkipExitConfirm = false;
    DashTimekeeper.clear();
    DeferredStartPending = false;
    FeeRebuildDone = false;
    WsidProgramStatus = 0;
    // Not 0, which already stands for the conflict check.
    ConflictOpenChoice = -1;
    OneClickLoaded = false;
    OneClickRun = false;
    OneClickLine.clear();
    ResetTableRequests();
}
