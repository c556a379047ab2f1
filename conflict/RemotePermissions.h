#pragma once
// Which workstations may run the remote conflict check: the permission file RmConIds
// in the data folder (one WSID per line, left-aligned in two characters), the list the
// permissions window keeps of it, and the test the main program makes before it opens
// the check in its remote mode.
//
// The file lies in the shared data folder, so anyone who may write there can add a
// line; what the test adds is that the check only ever runs for this workstation's
// own WSID, as its INI file names it, whatever the command line says.
#include <string>
#include <vector>

namespace conflict {

std::string RmConIdsFileName(const std::string& dataPath);

// The WSIDs of the file, each line's first two characters as stored; nothing when the
// file cannot be read.
bool ReadRmConIds(const std::string& dataPath, std::vector<std::string>& wsids);

enum class TRemoteCheck {
    Allowed,
    NoPermissionFile,    // RmConIds missing or unreadable
    NoOwnWsid,           // the workstation's INI file names no WSID
    NotThisWorkstation,  // the command line names another workstation
    NotListed,           // this workstation is not in RmConIds
};
// requestedWsid: the third command-line parameter (its first two characters count;
// empty means this workstation); ownWsid: this workstation's WSID from its INI file.
// WSIDs are compared in capitals.
TRemoteCheck RemoteCheckPermission(const std::string& dataPath, const std::string& requestedWsid,
                                   const std::string& ownWsid);
// The same with the WSID of the INI file; a refusal is shown (error or information box).
TRemoteCheck CheckRemoteConflictRun(const std::string& dataPath, const std::string& requestedWsid);
std::string RemoteCheckRefusalText(TRemoteCheck result, const std::string& requestedWsid, const std::string& ownWsid);

// The permissions window may be opened: never in the remote mode (no one has logged
// in), and only with the system-administration right (FileRights 26). A refusal is shown.
bool MayMaintainRemotePermissions(bool remoteMode);
inline constexpr int RemotePermissionsRight = 26;

// The list of the permissions window, with its rules; the window shows Rows.
class TRmConIds {
public:
    explicit TRmConIds(std::string dataPath);

    // Reads the file into Rows as its lines stand; a missing file is created empty.
    void Open();
    std::vector<std::string> Rows;  // each two characters, in the list's order
    bool Changed = false;

    // A WSID (taken in capitals) into the list, which is then sorted. An empty or
    // listed WSID is refused with its message.
    bool Add(const std::string& wsid);
    // Asks, then removes the row (0-based; -1 when none is selected). Refusals and
    // answers as the window gives them; true when the row went.
    bool Delete(int row);
    // Writes the list when it changed, replacing the file as a whole. A failure is
    // shown and the changes stay unsaved.
    bool Save();
    // Closing: with unsaved changes asks whether to drop them. True when the window
    // may close.
    bool CanClose();

    const std::string& FileName() const { return fileName_; }

private:
    void Sort();
    std::string dataPath_, fileName_;
};

}  // namespace conflict
