#pragma once
// The main window's own state: what its start-up settles and its handlers read later.
// Like the program-wide variables of core/QvGlobals.h, all of it belongs to the
// user-interface thread.
#include <array>
#include <string>

extern std::string MainParam1;          // the first parameter, or "x" when it is blank
extern bool DataPathInvalid;            // the data folder has no drive letter: later steps are skipped
extern std::array<bool, 28> BlankFileCreated;  // [1..27], by DataFiles entry: made by the last BlankFilesInDataPath
extern int CalDisplayDays;              // 0-9
extern std::string CalTimekeeper;
extern int DefaultOpenScreen;           // 0-5
extern bool SkipExitConfirm;
extern std::string DashTimekeeper;
extern bool DeferredStartPending;       // armed by the first FormShow, run by the first idle
extern bool FeeRebuildDone;
extern int WsidProgramStatus;           // 2: the WSID selection program failed
// The conflict form's opening choice a shortcut asked for: -1 none, 0 the check, 1 the
// file maintenance, 2 the conflict list, 3 the relationship file.
extern int ConflictOpenChoice;
extern bool OneClickLoaded;             // the one-click list was built once the window showed

// The release of this build, as the main window's title carries it.
extern const std::string ProgramRelease;
// "Quorvant'" and the release: the title the main window's caption is made of, and the
// caption a second copy looks for.
std::string MakeProgramTitle();
// Five blanks and the title.
std::string MainWindowCaption();

// The parameter that puts the program in its remote conflict-check mode.
inline const std::string ConflictModeParam = "CONFLICT";
bool InConflictMode();
// Any second parameter.
bool HasSecondParam();
// A second parameter in the columns of an unattended Post or Unpost to History: 1-7
// client, 8-14 matter, 15 "U" or "u" for an Unpost (any other character for a Post),
// 16-23 invoice, then the billing date in 24-31 (Unpost) or the billing and transaction
// end dates in 24-43 (Post); client, invoice and dates not blank.
bool IsUnattendedRunParam(const std::string& param);
// A run without a user: the remote conflict check, or an unattended Post or Unpost. It
// skips the login and the sign-in, and grants no right. Any other second parameter
// starts as an interactive run does, with the login.
bool InUnattendedMode();

void ResetMainState();
