/*
 * Decides whether this workstation may run a remote conflict check, and keeps the editable list of
 * workstations that may. The check reads the permission file afresh on each call, compares WSIDs
 * in one normal form and turns a refusal into a message. The list class works on its own copy:
 * Open loads it, Add and Delete change only memory and set Changed, and Save writes it back. An
 * edit therefore has no effect on the check until it is saved.
 */
#include "conflict/RemotePermissions.h"

#include <algorithm>

#include "conflict/ConflictText.h"
#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/WsidIni.h"
#include "platform/fs/Files.h"
#include "platform/fs/TextLines.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace conflict {

namespace {

using rtl::AnsiUpperCase;
using rtl::Trim;

// The text is cut to two characters before it is trimmed, so "ab7" gives "AB" and "a" gives "A",
// but a text that starts with two blanks gives an empty WSID.
std::string WsidOf(const std::string& text) { return AnsiUpperCase(Trim(text.substr(0, 2))); }

}  // namespace

std::string RmConIdsFileName(const std::string& dataPath) { return dataPath + "\\RmConIds"; }

// The list is emptied before the read, so a failed read never leaves entries of an earlier call in
// it.
bool ReadRmConIds(const std::string& dataPath, std::vector<std::string>& wsids) {
    wsids.clear();
    const std::optional<std::string> bytes = fs::ReadFileBytes(RmConIdsFileName(dataPath));
    if (!bytes) return false;
    for (const std::string& line : fs::TextLines(*bytes)) wsids.push_back(line.substr(0, 2));
    return true;
}

// The order of the tests decides which refusal is given. With own WSID "A1" and "b2" requested,
// the answer is NotThisWorkstation even when B2 is listed; an empty request skips that test and
// goes on to the list.
TRemoteCheck RemoteCheckPermission(const std::string& dataPath, const std::string& requestedWsid,
                                   const std::string& ownWsid) {
    std::vector<std::string> listed;
    if (!ReadRmConIds(dataPath, listed)) return TRemoteCheck::NoPermissionFile;
    const std::string own = WsidOf(ownWsid);
    if (own.empty()) return TRemoteCheck::NoOwnWsid;
    const std::string requested = WsidOf(requestedWsid);
    if (!requested.empty() && requested != own) return TRemoteCheck::NotThisWorkstation;
    for (const std::string& line : listed)
        if (WsidOf(line) == own) return TRemoteCheck::Allowed;
    return TRemoteCheck::NotListed;
}

std::string RemoteCheckRefusalText(TRemoteCheck result, const std::string& requestedWsid, const std::string& ownWsid) {
    switch (result) {
    case TRemoteCheck::Allowed: return {};
    case TRemoteCheck::NoPermissionFile:
        return "A required file is missing or damaged.  Unable to determine if you have permission to run a "
               "conflicts check.\r\rYou will not be able to access this function at this time." +
               ContactSuffix;
    case TRemoteCheck::NoOwnWsid:
        return "This workstation has no WSID.  Unable to determine if you have permission to run a conflicts "
               "check.\r\rYou will not be able to access this function at this time." +
               ContactSuffix;
    case TRemoteCheck::NotThisWorkstation:
        return "The WSID " + WsidOf(requestedWsid) + " is not this workstation's WSID (" + WsidOf(ownWsid) +
               ").\r\rA remote conflicts check can only be run for this workstation.";
    case TRemoteCheck::NotListed:
        return "You do not have permission to run a conflicts check.\r\rAsk your Quorvant Host operator to give you "
               "permission.";
    }
    return {};
}

TRemoteCheck CheckRemoteConflictRun(const std::string& dataPath, const std::string& requestedWsid) {
    // The INI file is read before WsidPieces is used, so the test works with its current contents.
    ReadWsidIni();
    const std::string own = WsidPieces[1];
    const TRemoteCheck result = RemoteCheckPermission(dataPath, requestedWsid, own);
    if (result == TRemoteCheck::Allowed) return result;
    // These two results mean that permission could not be determined, so they show as errors; the
    // other refusals are plain answers.
    const bool error = result == TRemoteCheck::NoPermissionFile || result == TRemoteCheck::NoOwnWsid;
    ui::MessageDlg(RemoteCheckRefusalText(result, requestedWsid, own), error ? ui::mtError : ui::mtInformation,
                   {ui::mbOK});
    return result;
}

bool MayMaintainRemotePermissions(bool remoteMode) {
    if (remoteMode) {
        ui::MessageDlg("Remote Conflicts Check Permissions are not available in a remote conflicts check.",
                       ui::mtInformation, {ui::mbOK});
        return false;
    }
    // With the security module off no right is refused, as everywhere; with it on,
    // only someone who may change the system's options may grant remote checks.
    if (RightRefused(FileRights, RemotePermissionsRight)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return false;
    }
    return true;
}

// ---- The window's list ---------------------------------------------------------------------

TRmConIds::TRmConIds(std::string dataPath)
    : dataPath_(std::move(dataPath)), fileName_(RmConIdsFileName(dataPath_)) {}

// Blank lines are dropped here, but the remaining rows keep their full text until the first Sort.
// Reloading also discards unsaved edits.
void TRmConIds::Open() {
    Rows.clear();
    Changed = false;
    const std::optional<std::string> bytes = fs::ReadFileBytes(fileName_);
    if (!bytes) {
        fs::WriteFileAtomic(fileName_, "");
        return;
    }
    for (const std::string& line : fs::TextLines(*bytes))
        if (!Trim(line).empty()) Rows.push_back(line);
}

// Each row is brought to two characters first, so a one-letter WSID is compared and stored with
// its padding. The comparison ignores case, and the stable sort keeps rows that compare equal in
// their present order.
void TRmConIds::Sort() {
    for (std::string& r : Rows) r = LeftIn(r, 2);
    std::stable_sort(Rows.begin(), Rows.end(), [](const std::string& a, const std::string& b) {
        return rtl::CompareText(a, b) < 0;
    });
}

bool TRmConIds::Add(const std::string& wsid) {
    const std::string w = AnsiUpperCase(Trim(wsid));
    if (w.empty()) {
        ui::MessageDlg("Please enter a WSID.", ui::mtInformation, {ui::mbOK});
        return false;
    }
    for (const std::string& r : Rows) {
        // Both sides are trimmed and in capitals, so typing "a" finds a stored row "A ".
        if (AnsiUpperCase(Trim(r)) == w) {
            ui::MessageDlg("An entry with the WSID of " + w + " already exists.", ui::mtError, {ui::mbOK});
            return false;
        }
    }
    Rows.push_back(LeftIn(w, 2));
    Changed = true;
    Sort();
    return true;
}

bool TRmConIds::Delete(int row) {
    // The range test comes first and guards the index: with -1 or an empty list, Rows is not
    // touched.
    if (row < 0 || row >= static_cast<int>(Rows.size()) || Trim(Rows[static_cast<std::size_t>(row)]).empty()) {
        ui::MessageDlg("Please select a row to delete.", ui::mtInformation, {ui::mbOK});
        return false;
    }
    const std::size_t r = static_cast<std::size_t>(row);
    const bool yes = ui::MessageDlg("Are you sure you want to delete " + Trim(Rows[r]) + "?", ui::mtConfirmation,
                                    ui::mbYesNo) == ui::mrYes;
    if (yes) {
        Rows.erase(Rows.begin() + row);
        Changed = true;
    }
    // The sort also runs after a No, so rows may move although nothing was deleted and Changed is
    // not set. Row numbers taken before the call should not be used after it.
    Sort();
    return yes;
}

bool TRmConIds::Save() {
    if (Changed) {
        std::string bytes;
        // Each row becomes two characters and a line end: "A " and "B7" give eight bytes. An
        // emptied list is written as an empty file.
        for (const std::string& r : Rows)
            if (!Trim(r).empty()) bytes += LeftIn(r, 2) + "\r\n";
        if (!fs::WriteFileAtomic(fileName_, bytes)) {
            ui::MessageDlg("The file could not be written.\r\rUnable to rewrite the file \r(" + fileName_ + ")." +
                               ContactSuffix,
                           ui::mtError, {ui::mbOK});
            // Changed is still true here, so closing the window will ask about the unsaved rows.
            return false;
        }
    }
    Changed = false;
    return true;
}

bool TRmConIds::CanClose() {
    if (Changed && ui::MessageDlg("All changes will be ignored. Is this ok?", ui::mtConfirmation, ui::mbYesNo) !=
                       ui::mrYes)
        return false;
    // Only the flag is cleared; Rows keeps the dropped edits until Open reads the file again.
    Changed = false;
    return true;
}

}  // namespace conflict
