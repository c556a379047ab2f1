/*
 * Reads and writes the suite's registry settings and, at start-up, turns them into the
 * program-wide folder and display variables. Single reads and writes go through ReadValueUnder and
 * WriteHost, which show their own message and hand the caller an empty string or false on failure.
 * RegReader works in steps through Read and Write instead, whose StepError ends the current step
 * while the later ones still run. Its order matters: the Host values and the data folder read
 * early decide what is written to the alias and back to the Host key later.
 */
#include "core/RegSettings.h"

#include <cctype>
#include <utility>

#include "core/QvGlobals.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "platform/win/Registry.h"

const std::string HostKey = "\\Software\\Tamsel\\Quorvant\\Host";
const std::string HDataKey = HostKey + "\\H_Data";
const std::string RemoteKey = "\\Software\\Tamsel\\Quorvant\\Remote";
const std::string TitanAliasKey = "\\Software\\Titan\\Btrieve\\Aliases\\QVWIN";

std::vector<std::string> HDataNames;

namespace {

void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// An empty result can mean a missing value, a blank one or a failed read. The failure alone shows
// a box, so a caller cannot tell the three apart from the return value.
std::string ReadValueUnder(const std::string& key, const std::string& name) {
    if (!win::Registry::RegistryAvailable()) {
        Inform("Unable to open the registry at this time." + ContactSuffix);
        return {};
    }
    win::Registry reg;
    if (!reg.OpenKeyReadOnly(key)) {
        Inform("Unable to read the '" + name + "' value from the registry at this time." + ContactSuffix);
        return {};
    }
    const win::ReadResult r = reg.ReadString(name);
    if ((r.status == win::ReadResult::Status::Error)) {
        Inform("Unable to read the '" + name + "' value from the registry at this time." + ContactSuffix);
        return {};
    }
    return r.value;  // a missing value reads as empty
}

// The key is opened without being created, so a workstation that has no Host key yet gets the
// message and false. The suffix is the one difference between the public writers that end here.
bool WriteHost(const std::string& name, const std::string& text, const std::string& suffix) {
    if (!win::Registry::RegistryAvailable()) {
        Inform("Unable to open the registry at this time." + suffix);
        return false;
    }
    win::Registry reg;
    if (!reg.OpenKey(HostKey, false) || !reg.WriteString(name, text)) {
        Inform("Unable to reset the '" + name + "' value at this time." + suffix);
        return false;
    }
    return true;
}

// The values the sibling programs expect at first run, written when blank.
const std::pair<const char*, const char*> kSiblingDefaults[] = {
    {"AutoExit", "Y"},       {"AutoSelect", "Y"},  {"BackupDrv", "A"},   {"CapAltID", "Y"},
    {"ClientEntryMode", "C"}, {"DowWarn", "67"},   {"EmpByName", "N"},   {"EntryMode", "1"},
    {"FutureDays", "0"},     {"GroupByDesc", "N"}, {"GroupsReq", "NNN"}, {"NarrByDesc", "N"},
    {"PastDays", "0"},       {"RndLimit", "4"},    {"EnterSaves", "N"},  {"SkipRateAmt", "N"},
};

// A registry read inside the start-up reader: a damaged value fails the step.
struct StepError : std::exception {};

// A missing value comes back empty and is no failure; an Error status alone throws. RegReader
// relies on this, since it treats blank settings as ones still to be filled in.
std::string Read(win::Registry& reg, const std::string& name) {
    const win::ReadResult r = reg.ReadString(name);
    if ((r.status == win::ReadResult::Status::Error)) throw StepError{};
    return r.value;
}

void Write(win::Registry& reg, const std::string& name, const std::string& value) {
    if (!reg.WriteString(name, value)) throw StepError{};
}

}  // namespace

std::string ReadHostValue(const std::string& name) { return ReadValueUnder(HostKey, name); }
std::string ReadHDataValue(const std::string& name) { return ReadValueUnder(HDataKey, name); }

bool WriteHostValue(const std::string& name, const std::string& text) { return WriteHost(name, text, ContactSuffix); }
bool WriteRegValue(const std::string& name, const std::string& text) { return WriteHostValue(name, text); }
bool WriteHostValueNoContact(const std::string& name, const std::string& text) { return WriteHost(name, text, ""); }

// Collects the names of all values under the data-folder key, so Count is among them as well as
// the D_ and H_ names. The names are gathered in a local first: when the reading fails, HDataNames
// keeps the list it had.
void ListHDataNames() {
    win::Registry reg;
    std::optional<std::vector<std::string>> names;
    if (win::Registry::RegistryAvailable() && reg.OpenKeyReadOnly(HDataKey)) names = reg.GetValueNames();
    if (!names) {
        Inform("Unable to read the list of data folders from the registry at this time." + ContactSuffix);
        return;
    }
    HDataNames = std::move(*names);
}

std::string GetLibraPathFmt(const std::string& folder) {
    if (rtl::Trim(folder).empty()) return {};
    // A folder without a drive (a share not mapped to a letter) has no legacy form; it is
    // handed on as it is and the start-up check of the data folder reports it.
    if (folder.size() < 2 || folder[1] != ':' || !std::isalpha(static_cast<unsigned char>(folder[0])))
        return folder;
    const std::string drive(1, folder[0]);
    std::string rest = folder.size() > 2 ? folder.substr(folder[2] == '\\' ? 3 : 2) : std::string();
    if (rest.empty()) return "//" + drive;
    return "/" + rest + "/" + drive;
}

bool RegReader(const std::string& programName) {
    bool result = true;
    SettingsIncomplete = false;
    Trace("D", "In RegReader");

    // 1. The running program's drive and folder (with its trailing backslash for now).
    const std::string programFile = fs::ProgramFile();
    PgmDrive = fs::ExtractFileDrive(programFile).substr(0, 1);
    PgmPath = fs::ExtractFilePath(programFile);

    // 2. A program folder on a network share is known to the legacy engine by its drive.
    if (programName == "QVLMAIN" && PgmPath.rfind("\\\\", 0) == 0) {
        Trace("D", "RegReader: mapping the program folder");
        // A mapping that fails is a warning and not the end of the start-up. If PgmPath is still a
        // share path in step 7, GetLibraPathFmt hands it on unchanged.
        try {
            std::string netUse = RunNetUse();
            if (!netUse.empty()) MapUncToDrive(PgmPath, netUse);
        } catch (const rtl::ESilentAbort& e) {
            ui::MessageDlg(e.message() + "\r\rQuorvant was unable to obtain the drive mapping associated with " +
                               PgmPath + ".  As a result of this, some functions in Quorvant may be " +
                               "disabled.  Please consult with your Network Administrator about mapping this " +
                               "drive correctly.",
                           ui::mtWarning, {ui::mbOK});
        }
    }

    // These keep the texts as they were read, because step 6 must know which settings were blank.
    std::string hd, displayDateTime, displayDataDir, displaySpeedButtons;
    // Runs parallel to kSiblingDefaults: entry i holds the registry's text for the name in entry i
    // of that table.
    std::vector<std::string> siblingValues(std::size(kSiblingDefaults));
    // Becomes true after the last Host value has been read. Without it, a read that broke off
    // halfway would leave texts empty, and step 6 would take them for blank settings and write
    // defaults over the user's own.
    bool hostRead = false;
    try {
        // 3. The workstation's start-up values.
        Trace("D", "RegReader: reading the Host key");
        try {
            win::Registry reg;
            if (reg.OpenKeyReadOnly(HostKey)) {
                // Taking the first character of an empty value is allowed and gives an empty
                // string, so a missing LocalDrive or Neton does not fail the step.
                LocalDriveLetter = Read(reg, "LocalDrive").substr(0, 1);
                NetOnCode = Read(reg, "Neton").substr(0, 1);
                displayDateTime = Read(reg, "DisplayDateTime");
                displayDataDir = Read(reg, "DisplayDataDir");
                displaySpeedButtons = Read(reg, "DisplaySpeedButtons");
                ShowDateTime = displayDateTime;
                ShowDataDir = displayDataDir;
                ShowSpeedButtons = displaySpeedButtons;
                hd = Read(reg, "HD");
                for (std::size_t i = 0; i < std::size(kSiblingDefaults); ++i)
                    siblingValues[i] = Read(reg, kSiblingDefaults[i].first);
                hostRead = true;
            }
        } catch (const StepError&) {
            Fail("Error in reading the registry.\r\rThe Quorvant settings of this workstation could not be read." +
                 ContactSuffix);
            result = false;
        }

        // 4. The current data folder: entry 0 of the data-folder list.
        Trace("D", "RegReader: reading the data-folder list");
        try {
            win::Registry reg;
            if (reg.OpenKeyReadOnly(HDataKey)) {
                DataPath = Read(reg, "H_0");
                DataPathLibra = GetLibraPathFmt(DataPath);
                DataPathDesc = Read(reg, "D_0");
            }
            // Blank covers both a missing H_0 and one holding spaces. It marks the set-up as
            // unfinished without an error box.
            if (rtl::Trim(DataPath).empty()) SettingsIncomplete = true;
        } catch (const StepError&) {
            Fail("Error in reading the registry.\r\rThe list of data folders could not be read." + ContactSuffix);
            result = false;
        }

        // 5. The alias the table components open follows the data folder. A blank folder
        // is an unfinished set-up, never a reason to throw away the alias's folder.
        Trace("D", "RegReader: checking the data folder's alias");
        try {
            win::Registry reg;
            // An alias key that cannot be opened counts as an unfinished set-up and not as a
            // failed step, so no box is shown.
            if (!reg.OpenKey(TitanAliasKey, false)) {
                SettingsIncomplete = true;
            } else {
                const std::string physical = Read(reg, "PhysicalName");
                const std::string description = Read(reg, "Description");
                if (!rtl::Trim(DataPath).empty()) {
                    // Blanks around the two texts are ignored but letter case is not: F:\Law in
                    // the alias is rewritten when the data folder is F:\LAW. An alias that already
                    // agrees is left alone.
                    if (rtl::Trim(physical) != rtl::Trim(DataPath)) Write(reg, "PhysicalName", DataPath);
                    if (rtl::Trim(description) != rtl::Trim(DataPathDesc)) Write(reg, "Description", DataPathDesc);
                }
                result = true;
            }
        } catch (const StepError&) {
            Fail("Error in reading or writing the registry.\r\rThe settings of the data folder's database could not be "
                 "read or written." +
                 ContactSuffix);
            result = false;
        }

        // 6. The program folder and the first-run defaults.
        Trace("D", "RegReader: writing the Host defaults");
        if (!PgmPath.empty() && PgmPath.back() == '\\') PgmPath.pop_back();
        try {
            win::Registry reg;
            if (hostRead && reg.OpenKey(HostKey, false)) {
                if (rtl::Trim(hd) != PgmPath) Write(reg, "HD", PgmPath);
                // Pairs each text as read with the variable it was copied to, so that a blank
                // setting is switched on both for this run and in the registry. A setting of N is
                // not blank and stays.
                const std::pair<std::string*, ShortStr<1>*> display[] = {
                    {&displayDateTime, &ShowDateTime}, {&displayDataDir, &ShowDataDir},
                    {&displaySpeedButtons, &ShowSpeedButtons}};
                const char* displayNames[] = {"DisplayDateTime", "DisplayDataDir", "DisplaySpeedButtons"};
                for (std::size_t i = 0; i < std::size(display); ++i) {
                    if (!rtl::Trim(*display[i].first).empty()) continue;
                    *display[i].second = "Y";
                    Write(reg, displayNames[i], "Y");
                }
                // Each sibling setting is judged by itself: one the user has filled in stays,
                // whatever the others hold.
                for (std::size_t i = 0; i < std::size(kSiblingDefaults); ++i)
                    if (rtl::Trim(siblingValues[i]).empty())
                        Write(reg, kSiblingDefaults[i].first, kSiblingDefaults[i].second);
            }
        } catch (const StepError&) {
            Fail("Error in writing to the registry.\r\rThe Quorvant settings of this workstation could not be "
                 "written." +
                 ContactSuffix);
            result = false;
        }

        // 7. The program folder in the legacy engine's form.
        Trace("D", "RegReader: converting the program folder");
        PgmPathLibra = GetLibraPathFmt(PgmPath);

        // 8. Every feature is on; "#" runs without the security module.
        ModuleFlags.fill(1);
        if (ParamStr(1) == "#") ModuleFlags[ModSecurity] = 0;
        Trace("D", "RegReader done");
    } catch (const std::exception&) {
        // Reached by exceptions other than StepError, which the steps handle themselves. Steps 1
        // and 2 stand outside this block, so what they throw, apart from the silent abort caught
        // in step 2, goes to the caller.
        Fail("Error in reading or writing to the registry.\r\r" + ContactSuffix);
        result = false;
    }
    return result;
}
