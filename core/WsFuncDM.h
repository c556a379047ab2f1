#pragma once
// The workstation function table WsFunc in the program folder, shared by every
// workstation of the site: which workstations are signed in (function Init) and which
// of them runs one of the site-wide functions that must run alone. An entry names a
// WSID, a function code, the working date and time it was made and the user's
// initials; at most one entry exists per WSID and function (key 3).
//
// TWsDM holds the table and its operations; each opens the table itself and reports its
// own failure. The table stays open between operations until the sign-off or the
// closing of the Workstation function screen.
#include <array>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/titan/Table.h"

// [1..16], index 0 unused: the function codes and their descriptions.
extern const std::array<std::string, 17> WsFuncCodes;
extern const std::array<std::string, 17> WsFuncNames;
inline constexpr int WsFuncInit = 1;
// The number of a code, 0 for a code of no function.
int WsFuncNumber(const std::string& code);
// The WSID an entry is filed under: a blank WSID is "??".
std::string WsFuncWsid(const std::string& wsid);

struct TWsFuncEntry {
    std::string Wsid;
    std::string Function;
    rtl::TDateTime Date = 0;
    rtl::TDateTime Time = 0;
    std::string User;
};

class TWsDM {
public:
    TWsDM();
    TWsDM(const TWsDM&) = delete;
    TWsDM& operator=(const TWsDM&) = delete;

    // True when the table is open (the file is made from WsFunc.clo when missing).
    bool OpenWsFunc();
    // Sign-in when function is 1: true when the entry of (wsid, function) is up to date,
    // already there for the working date and this user or written now.
    bool WriteToWsFunc(const std::string& wsid, int function);
    // Sign-off: every entry of this workstation's WSID goes, and the table is closed.
    // Always true.
    bool ExitWsFunc();
    // True when the entry of (wsid, function) was there and has been deleted.
    bool DeleteWsFunc(const std::string& wsid, int function);
    // UserCount := the other workstations signed in: those with an Init entry. True when
    // the whole table was read.
    bool GetUserCount();

    // ---- For the Workstation function screen. These raise the table's errors. ----------
    // Every entry in the order of WSID and function code.
    std::vector<TWsFuncEntry> ReadEntries();
    // The entries of one WSID other than its Init entry.
    int CountEntriesBesidesInit(const std::string& wsid);
    // Deletes every entry of one WSID.
    void DeleteEntriesOf(const std::string& wsid);
    // Deletes one entry; false when there is none.
    bool DeleteEntry(const std::string& wsid, const std::string& code);
    // Deletes every entry of every workstation.
    void DeleteAllEntries();
    // Closes the table and forgets its name and index; the next operation opens it anew.
    // False (after the message) when it could not be closed.
    bool CloseWsFunc();

    titan::TTable WsFuncTB;
};

// The one instance, created at start-up and kept until the program ends.
extern TWsDM* WsDM;
