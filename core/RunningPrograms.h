#pragma once
// Which programs of the suite are running on this workstation, told by the window
// classes of their main windows on the message bus.
#include <array>
#include <string>

namespace bus {
struct WindowInfo;
}

// The classes of the top-level windows of the last check, [1..WindowClassCount]; index
// 0 is unused. Only windows with at least one child window are collected, at most 1000.
extern std::array<std::string, 1001> WindowClasses;
extern int WindowClassCount;

// The enumeration callback that fills WindowClasses (each class up to 255 characters).
bool CollectWindowClass(const bus::WindowInfo& window);

// True when a collected window has the class (compared in upper case, the collected
// class trimmed). Then, by the caller's name: "Dup" shows caption + " is already
// running."; a name found in "ExitNewDateEraseBakResNextStackRpt" (case-sensitive, and
// an empty name is found nowhere) shows nothing; any other name shows caption + " is
// running. You must close it before running " + name + ".". When the windows cannot be
// listed it says so and answers true, as if the program were running.
bool IsThisRunning(const std::string& windowClass, const std::string& programCaption, const std::string& callerName);

// True when two or more collected windows have the class, the caller's own included;
// also true, after the same message, when the windows cannot be listed.
bool IsDuplicateInstance(const std::string& windowClass);

// The window classes of the suite's main windows: those of qvlmain and Tallyboard are
// their form classes; the sibling programs' are ours to give, and their stand-ins
// register under them.
namespace SuiteClass {
inline constexpr const char* Qvlmain = "TQvlMainF";
inline constexpr const char* Tallyboard = "TForm1";
inline constexpr const char* ReportWriter = "TBesksMainF";
inline constexpr const char* GlobalChange = "TSwapallMainF";
inline constexpr const char* RemoteData = "TFarlinkMainF";
inline constexpr const char* GenericImport = "TIngestraMainF";
inline constexpr const char* Clients = "TPatronetMainF";
inline constexpr const char* Matters = "TDossielMainF";
inline constexpr const char* Transactions = "TEntrovoMainF";
inline constexpr const char* AccountStatus = "TKestralMainF";
inline constexpr const char* ElectronicBilling = "TVorlinkMainF";
inline constexpr const char* QuickbooksConversion = "TQbConvertMainF";
inline constexpr const char* LegacyEngine = "TKrvBridgeF";
inline constexpr const char* DataConversion = "TPortavoMainF";
}  // namespace SuiteClass

// The programs that must not run while work that must run alone goes on, in the order
// they are checked: the main window's exit, settings and erase checks and the Special
// Options check all test these rows.
struct RunningProgramEntry {
    const char* windowClass;
    const char* caption;  // what IsThisRunning is given
    const char* label;    // what goes into RunningPrograms
};
extern const std::array<RunningProgramEntry, 12> RunningProgramList;
