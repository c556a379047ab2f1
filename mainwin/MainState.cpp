#include "mainwin/MainState.h"

#include "core/QvGlobals.h"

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

const std::string ProgramRelease = "25";

std::string MakeProgramTitle() { return "Quorvant'" + ProgramRelease; }

std::string MainWindowCaption() { return "     " + MakeProgramTitle(); }

bool InConflictMode() { return ParamStr(2) == ConflictModeParam; }

bool HasSecondParam() { return !ParamStr(2).empty(); }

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
}
