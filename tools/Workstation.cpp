#include "tools/Workstation.h"

#include "core/PrintWsid.h"
#include "core/QvGlobals.h"
#include "core/RegDMu.h"
#include "core/RegSettings.h"
#include "core/WsidIni.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "platform/win/Registry.h"

namespace {

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// The value as the program reads it: a missing or unreadable value is blank.
std::string Value(const std::string& key, const std::string& name) {
    win::Registry reg;
    if (!reg.OpenKeyReadOnly(key)) return "";
    const win::ReadResult r = reg.ReadString(name);
    return r.ok() ? r.value : "";
}

// Writes each value that is blank, creating the key; false after a message.
bool Defaults(const std::string& key, std::initializer_list<std::pair<const char*, std::string>> values) {
    win::Registry reg;
    bool ok = true;
    for (const auto& [name, value] : values) {
        if (!rtl::Trim(Value(key, name)).empty()) continue;
        if (!reg.HasCurrentKey() && !reg.OpenKey(key, true)) {
            Fail("Unable to open the registry key " + key + ".");
            return false;
        }
        if (!reg.WriteString(name, value)) {
            Fail("Unable to write the '" + std::string(name) + "' value under " + key + ".");
            ok = false;
        }
    }
    return ok;
}

// A blank first folder is a list the program cannot use, so the whole list is given
// the default; a list with a first folder is the user's and stays.
bool DataFolderList(const TWorkstationDefaults& d) {
    if (!rtl::Trim(Value(HDataKey, "H_0")).empty()) return true;
    win::Registry reg;
    if (!reg.OpenKey(HDataKey, true) || !reg.WriteString("H_0", d.DataFolder) ||
        !reg.WriteString("D_0", d.Description) || !reg.WriteString("Count", "1")) {
        Fail("Unable to write the data directory list under " + HDataKey + ".");
        return false;
    }
    return true;
}

// A WSID the INI file names consistently is kept; a WSID whose ConfigWSID disagrees is
// made consistent; without one the default becomes this workstation's.
bool WorkstationId(const std::string& fallback) {
    ReadWsidIni();
    const std::string named = rtl::Trim(WsidPieces[1]);
    if (IsValidWsid(named) && IniConfigWsid == named) {
        Wsid = named;
        return true;
    }
    const std::string wsid = IsValidWsid(named) ? named : rtl::UpperCase(fallback);
    if (!IsValidWsid(wsid)) {
        Fail("A WSID is two letters or digits, not \"" + fallback + "\".");
        return false;
    }
    if (!WriteWsidIni(wsid)) {
        Fail("Unable to write the WSID to " + WsidIniFileName() + ".");
        return false;
    }
    Wsid = wsid;
    return true;
}

bool DataPathRecord() {
    if (fs::FileExists(QvdirFileName())) return true;
    if (!QvdirPathFits(DataPath)) {
        ShowDataPathTooLong(DataPath);
        return false;
    }
    TRegDM regDM;
    return regDM.SaveQvdirRecord(DataPathDesc, DataPath);
}

// The report engine's Lconfig writes a workstation's screen configuration; until it
// runs, the workstation has the program folder's default.
bool ScreenConfig() {
    const std::string target = ScreenConfigFileName();
    if (fs::FileExists(target)) return true;
    const std::string source = DefaultScreenConfigFileName();
    if (!fs::FileExists(source)) {
        Fail("The file " + source + " is missing, so the workstation screen configuration file " + target +
             " cannot be made.");
        return false;
    }
    if (!fs::CopyFile(source, target, true)) {
        Fail("The workstation screen configuration file " + target + " cannot be created.");
        return false;
    }
    return true;
}

bool ReportSettings() { return fs::FileExists(PrintWsidFileName()) || CreatePrintWSid(); }

}  // namespace

std::string ScreenConfigFileName() { return PgmPath + "\\config" + Wsid + ".env"; }
std::string DefaultScreenConfigFileName() { return PgmPath + "\\Config0.env"; }

bool PrepareWorkstation(const TWorkstationDefaults& defaults) {
    if (!fs::EnsureWorkstation()) {
        Fail("Unable to prepare the workstation folder " + fs::QuorvantHome().string() + ".");
        return false;
    }
    PgmPath = fs::ProgramFolder();
    bool ok = Defaults(HostKey, {{"LocalDrive", "C"}, {"Neton", "0"}});
    ok = DataFolderList(defaults) && ok;
    DataPath = rtl::Trim(Value(HDataKey, "H_0"));
    DataPathDesc = Value(HDataKey, "D_0");
    // The start-up points the alias at the current folder itself; it needs the key.
    ok = Defaults(TitanAliasKey, {{"PhysicalName", DataPath}, {"Description", DataPathDesc}}) && ok;
    if (!WorkstationId(defaults.Wsid)) return false;
    ok = ScreenConfig() && ok;
    if (DataPath.empty()) return false;
    ok = DataPathRecord() && ok;
    ok = ReportSettings() && ok;
    return ok;
}
