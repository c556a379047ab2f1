/*
 * Keeps the workstation's WSID in an INI file and holds the values last read in globals.
 * ReadWsidIni must run before IniOwnWsid, which looks only at the stored pieces. WriteWsidIni
 * changes the file but not the globals, so a new WSID shows there only after another read.
 */
#include "core/WsidIni.h"

#include <algorithm>
#include <vector>

#include "core/QvGlobals.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/IniFile.h"

std::string WindowsDir;
std::string IniWsidValue;
std::string IniConfigWsid;
std::array<std::string, 5> WsidPieces;

namespace {

constexpr const char* kSetup = "Setup";
constexpr const char* kWsid = "WSID";
constexpr const char* kConfigWsid = "ConfigWSID";
constexpr std::size_t kMaxWindowsDir = 260;

// Ignores case, so a key spelled "Wsid" is not added a second time.
bool HasKey(const std::vector<std::string>& keys, const char* key) {
    return std::any_of(keys.begin(), keys.end(), [key](const std::string& k) { return rtl::SameText(k, key); });
}

}  // namespace

std::string WsidIniFileName() {
    return (WindowsDir.empty() ? GetWindowsDir().substr(0, kMaxWindowsDir) : WindowsDir) + "\\" + WsidIniName;
}

// In "AB,CD" piece 1 starts at position 1 and piece 2 at position 4, giving "CD"; piece 3 would
// start at 7 and is empty.
std::string WsidPiece(const std::string& value, int j) { return rtl::Copy(value, 3 * j - 2, 2); }

void ReadWsidIni() {
    WindowsDir = GetWindowsDir().substr(0, kMaxWindowsDir);
    win::IniFile ini(WsidIniFileName());
    if (!ini.SectionExists(kSetup)) {
        ini.WriteString(kSetup, kConfigWsid, "");
        ini.WriteString(kSetup, kWsid, "");
    }
    // Read after the section has been made, so keys just written are found.
    const std::vector<std::string> keys = ini.ReadSection(kSetup);
    if (!HasKey(keys, kWsid)) ini.WriteString(kSetup, kWsid, "");
    if (!HasKey(keys, kConfigWsid)) ini.WriteString(kSetup, kConfigWsid, "");
    IniWsidValue = ini.ReadString(kSetup, kWsid, "WError");
    IniConfigWsid = ini.ReadString(kSetup, kConfigWsid, "CError");
    WsidPieces[0].clear();
    for (int j = 1; j <= 4; ++j) WsidPieces[static_cast<std::size_t>(j)] = WsidPiece(IniWsidValue, j);
}

bool IsValidWsid(const std::string& wsid) {
    if (wsid.size() != 2) return false;
    return std::all_of(wsid.begin(), wsid.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string IniOwnWsid() { return IsValidWsid(WsidPieces[1]) ? WsidPieces[1] : std::string(); }

bool WriteWsidIni(const std::string& wsid) {
    if (!IsValidWsid(wsid)) return false;
    win::IniFile ini(WsidIniFileName());
    // The other workstations' pieces stay where the reader expects them.
    const std::string old = ini.ReadString(kSetup, kWsid, "");
    // With "XY", an old "AB,CD" becomes "XY,CD"; an old value of two characters or fewer is
    // replaced whole.
    const std::string value = old.size() > 2 ? wsid + old.substr(2) : wsid;
    return ini.WriteString(kSetup, kWsid, value) && ini.WriteString(kSetup, kConfigWsid, wsid);
}

// With WindowsDir empty, WsidIniFileName asks for the Windows folder again.
void ResetWsidIni() {
    WindowsDir.clear();
    IniWsidValue.clear();
    IniConfigWsid.clear();
    WsidPieces.fill("");
}
