/*
 * Records in one shared table which workstations are signed in and which site-wide functions they
 * run, and reads it back to count the others. Sign-in, sign-off, single deletion and the user
 * count begin with OpenWsFunc, which names the table, makes the file if needed and opens it; they
 * show failures as messages and return a result. The operations for the screen leave opening to
 * their caller and let errors through. All of them share the one cursor WsFuncTB, so an operation
 * that searches first sets the index it needs, and callers cannot count on index or position
 * staying put.
 */
#include "core/WsFuncDM.h"

#include <cerrno>
#include <system_error>

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

TWsDM* WsDM = nullptr;

// The position is the function number and the text is what the Function field stores. The order
// must therefore match WsFuncNames, and a changed code no longer finds entries already in the
// table.
const std::array<std::string, 17> WsFuncCodes = {
    "",     "Init", "GloC", "GloT", "Glox", "GloE", "GloD", "GloN", "Back",
    "Rest", "EraC", "EraT", "EraX", "EraG", "EraD", "EraA", "OiCl"};
const std::array<std::string, 17> WsFuncNames = {
    "",
    "Initialize",
    "Global change of client/matter",
    "Global change of transactions",
    "Global change of table codes",
    "Global change of employees",
    "Global change of calendar",
    "Global change of conflict of interest",
    "Backup",
    "Restore",
    "Erase client/matter data",
    "Erase transaction data",
    "Erase simple tables",
    "Erase general ledger",
    "Erase calendar",
    "Erase all data",
    "Old item clean-up"};

namespace {

// Key 1 finds a WSID's entries whatever their function; key 3 is searched with the WSID and the
// code together.
const std::string kWsidIndex = "1";
const std::string kWsidFunctionIndex = "3";

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
std::string Text(const std::exception& e) { return e.what(); }

// Trimmed, so that blanks padding the field do not make one WSID look like two.
std::string FieldWsid(titan::TTable& t) { return rtl::Trim(t.FieldByName("Wsid").AsString()); }

// The entry's date matches the working date: only the day counts, as the field keeps
// no time of day and the working date may carry one.
bool OnWorkingDate(titan::TField& date) {
    return !date.IsNull() && rtl::DateOf(date.AsDateTime()) == rtl::DateOf(SysDate);
}

}  // namespace

// The comparison is case-sensitive and starts at 1, so an empty code gives 0 instead of matching
// the unused slot. WriteToWsFunc and DeleteWsFunc refuse 0.
int WsFuncNumber(const std::string& code) {
    for (int n = 1; n < static_cast<int>(WsFuncCodes.size()); ++n)
        if (WsFuncCodes[static_cast<std::size_t>(n)] == code) return n;
    return 0;
}

std::string WsFuncWsid(const std::string& wsid) { return rtl::Trim(wsid).empty() ? "??" : rtl::Trim(wsid); }

TWsDM::TWsDM() : WsFuncTB("WsFuncTB") { WsFuncTB.SetDatabaseName("QVWIN"); }

bool TWsDM::OpenWsFunc() {
    Trace("W", "In OpenWsFunc WsfuncTB=" + WsFuncTB.TableName());
    // CloseWsFunc empties the name, so a closed table takes up the current PgmPath at its next
    // opening.
    if (WsFuncTB.TableName().empty()) WsFuncTB.SetTableName(PgmPath + "\\WsFunc;RES:WsidFunc");
    if (!fs::FileExists(PgmPath + "\\WsFunc")) {
        if (!fs::FileExists(PgmPath + "\\WsFunc.clo")) {
            Fail("The file " + PgmPath + "\\WsFunc.clo is missing." + "\r" + ContactSuffix);
            return false;
        }
        // Cleared first, so that a value left by an earlier call is not reported as the reason. If
        // the copy fails and it is still 0, the message falls back to a general text.
        errno = 0;
        if (!fs::CopyFile(PgmPath + "\\WsFunc.clo", PgmPath + "\\WsFunc", true)) {
            const int error = errno;
            Fail("Unable to create file " + PgmPath + "\\WsFunc" + "\r" +
                 (error != 0 ? std::generic_category().message(error) : std::string("The file could not be copied.")) +
                 ContactSuffix);
            return false;
        }
    }
    if (WsFuncTB.Active()) return true;
    try {
        WsFuncTB.Open();
    } catch (const std::exception& e) {
        Fail("Unable to open " + PgmPath + "\\WsFunc" + "\r" + Text(e) + ContactSuffix);
        return false;
    }
    return true;
}

bool TWsDM::WriteToWsFunc(const std::string& wsidGiven, int function) {
    Trace("W", "WriteToWsFunc begins");
    if (function < 1 || function >= static_cast<int>(WsFuncCodes.size())) return false;
    if (!OpenWsFunc()) return false;
    titan::TTable& t = WsFuncTB;
    try {
        t.SetIndexName(kWsidFunctionIndex);
    } catch (const std::exception& e) {
        Fail(Text(e) + "\r\r" + "Unable to set index=3 to file " + PgmPath + "\\Wsfunc." + "\r\r" + ContactSuffix);
        return false;
    }
    const std::string wsid = WsFuncWsid(wsidGiven);
    const std::string& code = WsFuncCodes[static_cast<std::size_t>(function)];

    bool isNew = false;
    try {
        // An entry of this working date and user is left alone, with no edit and no write. One of
        // another date or user is edited in place rather than appended, which keeps a single entry
        // per WSID and function.
        if (t.FindKey({wsid, code})) {
            if (OnWorkingDate(t.FieldByName("Date")) &&
                rtl::Trim(t.FieldByName("User").AsString()) == rtl::Trim(UserInitials.str()))
                return true;
            try {
                t.Edit();
            } catch (const std::exception& e) {
                Fail(Text(e) + "\r\r" + "Unable to put file " + PgmPath + "\\Wsfunc in edit mode." + "\r\r" +
                     ContactSuffix);
                return false;
            }
        } else {
            isNew = true;
            try {
                t.Append();
            } catch (const std::exception& e) {
                Fail(Text(e) + "\r\r" + "Unable to put file " + PgmPath + "\\Wsfunc in append mode." + "\r\r" +
                     ContactSuffix);
                return false;
            }
        }
    } catch (const std::exception& e) {
        // The look-up itself failed: the file cannot be read.
        Fail(Text(e) + "\r\r" + "Unable to put file " + PgmPath + "\\Wsfunc in edit mode." + "\r\r" + ContactSuffix);
        return false;
    }

    // If an entry was made at 9:00 and another user signs in at 14:00 on the same working date,
    // the initials change and 9:00 stays. On the next working date the time is set anew.
    try {
        t.FieldByName("Wsid").SetAsString(wsid);
        t.FieldByName("Function").SetAsString(code);
        // An entry keeps the time it was first made on its working date.
        if (isNew || !OnWorkingDate(t.FieldByName("Date"))) t.FieldByName("Time").SetAsDateTime(rtl::Time());
        // Must follow the time test above, which reads the old date. Set earlier, the date would
        // match the working date and an old entry would keep its old time.
        t.FieldByName("Date").SetAsDateTime(rtl::DateOf(SysDate));
        // This pads the global itself to four characters, "AB" becoming "AB" and two blanks, which
        // is why the comparison above trims both sides.
        UserInitials = rtl::Format("%-4s", UserInitials.str());
        t.FieldByName("User").SetAsString(UserInitials.str());
        t.Post();
    } catch (const std::exception& e) {
        t.Cancel();  // the record's lock goes with the failed write
        Fail(Text(e) + "\r\r" + "Unable to write to file " + PgmPath + "\\Wsfunc." + "\r\r" + "Wsid = " + wsid +
             "  Function = " + code + ContactSuffix);
        return false;
    }
    return true;
}

bool TWsDM::ExitWsFunc() {
    Trace("W", "In ExitWsFunc");
    // OpenWsFunc has already shown its message, and a table that cannot be opened must not hold up
    // the sign-off.
    if (!OpenWsFunc()) return true;
    // A workstation without a WSID signed in as "??"; that is what it signs off.
    const std::string own = WsFuncWsid(Wsid.str());
    // Each pass searches again from the key, so the loop does not depend on where a deletion
    // leaves the cursor. An error ends the loop with a message, and the table is still closed
    // below.
    try {
        WsFuncTB.SetIndexName(kWsidIndex);
        while (WsFuncTB.FindKey({own})) WsFuncTB.Delete();
    } catch (const std::exception& e) {
        Fail("Unable to delete workstation=" + own + " record in file " + PgmPath + "\\WsFunc." + "\r" + Text(e) +
             ContactSuffix);
    }
    CloseWsFunc();
    return true;
}

bool TWsDM::CloseWsFunc() {
    try {
        WsFuncTB.Close();
    } catch (const std::exception& e) {
        Fail("Unable to close file " + PgmPath + "\\WsFunc." + "\r" + Text(e) + ContactSuffix);
        return false;
    }
    // Reached only after a successful close; a failed one keeps the name and index.
    WsFuncTB.SetTableName("");
    WsFuncTB.SetIndexName("");
    return true;
}

// False means an invalid number, no such entry or a failure. A missing entry gives no message.
bool TWsDM::DeleteWsFunc(const std::string& wsidGiven, int function) {
    Trace("W", "In DeleteWsFunc");
    if (function < 1 || function >= static_cast<int>(WsFuncCodes.size())) return false;
    if (!OpenWsFunc()) return false;
    const std::string wsid = WsFuncWsid(wsidGiven);
    try {
        WsFuncTB.SetIndexName(kWsidFunctionIndex);
        if (!WsFuncTB.FindKey({wsid, WsFuncCodes[static_cast<std::size_t>(function)]})) return false;
        WsFuncTB.Delete();
        return true;
    } catch (const std::exception& e) {
        Fail("Unable to delete" + std::string("\r\r") + "record for workstation " + wsid + " (single)" + "\r\r" +
             Text(e));
        return false;
    }
}

bool TWsDM::GetUserCount() {
    Trace("W", "In GetUserCount");
    if (!OpenWsFunc()) return false;
    try {
        WsFuncTB.SetIndexName(kWsidIndex);
    } catch (const std::exception& e) {
        Fail("Unable to set index=1 in file " + PgmPath + "\\WsFunc (1)" + "\r\r" + Text(e) + ContactSuffix);
        return false;
    }
    // A failure before this point leaves the previous count standing; one during the walk leaves a
    // partial count. UserCount is therefore meaningful only when the result is true.
    UserCount = 0;
    const std::string own = WsFuncWsid(Wsid.str());
    try {
        WsFuncTB.First();
    } catch (const std::exception& e) {
        Fail("Unable to read file " + PgmPath + "\\WsFunc (1)" + "\r\r" + Text(e) + ContactSuffix);
        return false;
    }
    // Key 1 keeps each WSID's entries together; a workstation counts once, whatever
    // entry of its own (a sibling program's function, say) came before its sign-in.
    std::string counted;
    // If this workstation is A1 and the table holds A1 Init, B2 Back, B2 Init and C3 Rest, the
    // count is 1: A1 is skipped as its own, B2 counts at its Init entry, and C3 has none.
    try {
        for (; !WsFuncTB.Eof(); WsFuncTB.Next()) {
            const std::string wsid = FieldWsid(WsFuncTB);
            if (wsid != own && wsid != counted && WsFuncTB.FieldByName("Function").AsString() == "Init") {
                ++UserCount;
                counted = wsid;
            }
        }
    } catch (const std::exception& e) {
        Fail("Unable to read file " + PgmPath + "\\WsFunc (2)" + "\r\r" + Text(e) + ContactSuffix);
        return false;
    }
    return true;
}

// A table that is not open gives an empty list, not an error. The walk leaves the cursor at the
// end under key 3.
std::vector<TWsFuncEntry> TWsDM::ReadEntries() {
    std::vector<TWsFuncEntry> entries;
    if (!WsFuncTB.Active()) return entries;
    WsFuncTB.SetIndexName(kWsidFunctionIndex);
    for (WsFuncTB.First(); !WsFuncTB.Eof(); WsFuncTB.Next()) {
        TWsFuncEntry e;
        e.Wsid = WsFuncTB.FieldByName("Wsid").AsString();
        e.Function = WsFuncTB.FieldByName("Function").AsString();
        e.Date = WsFuncTB.FieldByName("Date").AsDateTime();
        e.Time = WsFuncTB.FieldByName("Time").AsDateTime();
        e.User = WsFuncTB.FieldByName("User").AsString();
        entries.push_back(std::move(e));
    }
    return entries;
}

// Needs an open table and a WSID without padding: the field is trimmed before the comparison, so a
// padded argument would end the loop at once with 0. Entries Init, Back and Rest give 2.
int TWsDM::CountEntriesBesidesInit(const std::string& wsid) {
    WsFuncTB.SetIndexName(kWsidIndex);
    int count = 0;
    if (!WsFuncTB.FindKey({wsid})) return 0;
    for (; !WsFuncTB.Eof() && FieldWsid(WsFuncTB) == wsid; WsFuncTB.Next())
        if (WsFuncTB.FieldByName("Function").AsString() != WsFuncCodes[WsFuncInit]) ++count;
    return count;
}

// Takes the Init entry too, so the workstation no longer counts as signed in. The table must be
// open and stays open, unlike after ExitWsFunc.
void TWsDM::DeleteEntriesOf(const std::string& wsid) {
    WsFuncTB.SetIndexName(kWsidIndex);
    while (WsFuncTB.FindKey({wsid})) WsFuncTB.Delete();
}

// The code is searched as given, without a check against WsFuncCodes, so an entry with an unknown
// code can be deleted too.
bool TWsDM::DeleteEntry(const std::string& wsid, const std::string& code) {
    WsFuncTB.SetIndexName(kWsidFunctionIndex);
    if (!WsFuncTB.FindKey({wsid, code})) return false;
    WsFuncTB.Delete();
    return true;
}

// Returns to the first record before each deletion, so the cursor's place after Delete does not
// matter. An empty table skips the loop.
void TWsDM::DeleteAllEntries() {
    WsFuncTB.First();
    while (!WsFuncTB.IsEmpty()) {
        WsFuncTB.First();
        WsFuncTB.Delete();
    }
}
