#pragma once
// Program-wide state and the constant tables many forms share. Every variable here
// belongs to the user-interface thread; none is locked.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ShortStr.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/DateUtils.h"

// ---- Folders and workstation -------------------------------------------------------
extern std::string DataPath;        // current data folder, no trailing backslash
extern std::string DataPathDesc;
extern std::string DataPathLibra;   // DataPath in the legacy engine's path form
extern std::string PgmPath;         // folder of the running program, no trailing backslash
extern std::string PgmPathLibra;
extern ShortStr<1> PgmDrive;
extern ShortStr<2> Wsid;
extern ShortStr<1> LocalDriveLetter;
extern ShortStr<1> NetOnCode;
extern ShortStr<1> ShowDateTime;
extern ShortStr<1> ShowDataDir;
extern ShortStr<1> ShowSpeedButtons;
extern bool SettingsIncomplete;

// Feature switches: 0 conflict, 1 calendar, 2 ledger, 3 generic import, 4 remote,
// 5 revenue allocation, 6 security, 7 unused, 8 case management.
enum { ModConflict = 0, ModCalendar, ModLedger, ModGenImport, ModRemote, ModRevAlloc, ModSecurity,
       ModUnused, ModCaseMgmt };
extern std::array<int, 9> ModuleFlags;

// ---- Working date and user -----------------------------------------------------------
extern rtl::TDateTime SysDate;
extern std::string SysDateStr;
extern bool SysDateChosen;
extern ShortStr<4> UserInitials;

// Rights arrays are indexed from 1 as the rights numbers are; index 0 is unused.
extern std::array<std::string, 5> FirstScreenRights;
extern std::array<std::string, 100> FileRights;
extern std::array<std::string, 27> SpecFuncRights;
extern std::array<std::string, 37> ReportRights;
extern std::array<std::string, 16> EmpInputPieces;
extern std::array<std::string, 16> EmpAlterPieces;

// ---- Hand-offs between handlers and the forms they open --------------------------------
extern std::string ProgramTitle;
extern std::string RunningPrograms;
extern bool FormInitOk;
extern bool RegistryError;
extern int OpenedForSetup;
extern int UserCount;
extern unsigned ReportNum;
extern int CurRptNum;
extern int PrintToScreen;
extern ShortStr<1> TableTypeCode;
extern std::string KrvInterruptSwitch;
extern std::unique_ptr<std::vector<std::string>> PrinterList;
extern std::string FirstParam;
extern bool CmdPostRun;
extern bool CmdUnpostRun;
extern bool CmdUnpostSilent;
extern bool UnpostMode;
extern bool PrintUnpostMode;
extern bool ViewBatchesRequested;
extern std::string ViewFileName;
extern unsigned short TodayYear, TodayMonth, TodayDay;

// ---- Constants ---------------------------------------------------------------------------
extern const std::string ContactSuffix;
extern const std::string NoAccessMsg;
// What printing says on a workstation without any printer.
extern const std::string NoPrintersMsg;
extern const std::string CRChar;
extern const std::string ProgramCaption;
extern const std::array<std::string, 15> BadFileNameChars;  // [1..14]
extern const std::array<std::string, 28> DataFiles;         // [1..27]
extern const std::array<std::string, 28> CloneFiles;        // [1..27], the template of each
extern const std::string WsidIniName;

// ---- Command line ------------------------------------------------------------------------
// The arguments as the program was started (Windows-1252 bytes); ParamStr(0) is the program.
void SetCommandLine(std::vector<std::string> args);
std::string ParamStr(int index);
int ParamCount();
// Shows `text` when the first parameter is exactly `letter` (the trace switches compare
// case-sensitively: "d" is no trace).
void Trace(std::string_view letter, const std::string& text);

// ---- Services of the same unit ---------------------------------------------------------
void LoadPrinterList();
void FreePrinterList();
std::string GetWindowsDir();
std::string RunNetUse();
// The listing RunNetUse gives for a mount table: one line per drive on a network share.
std::string NetUseListing(const std::vector<fs::MountEntry>& mounts);
bool MapUncToDrive(std::string& path, std::string& netUseOutput);
void LaunchWebPage();
std::string GetBrowserPath();
// The maker's web site; kept in the Host value "WebSite" when an installation wants another.
std::string WebSiteAddress();

// Puts every variable above back to its start-of-run value (tests start each case clean).
void ResetGlobals();
