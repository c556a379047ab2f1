/*
 * Keeps the list of data folders and the workstation's settings in step with the registry, and
 * holds the start-up checks around them. TDataDirList is loaded from the D_n and H_n values,
 * changed in memory, and reaches the registry again through Save. Row 0 has a special meaning: it
 * is saved as D_0 and H_0, the entry that CopyHDataToAlias copies to an alias and that start-up
 * takes as the current folder. The remaining functions write Host values from the program-wide
 * variables, so those must be filled beforehand.
 */
#include "core/RegerLogic.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/InstanceHandOver.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/RunningPrograms.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Database.h"
#include "platform/ui/Seam.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"

bool OpenAtDataList = false;

namespace {

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

bool StartsWithText(const std::string& name, std::string_view prefix) {
    return name.size() >= prefix.size() && rtl::SameText(std::string_view(name).substr(0, prefix.size()), prefix);
}

// "D_12" and "H_12" give 12; anything else -1.
int RowNumberOf(const std::string& name) {
    if (!StartsWithText(name, "D_") && !StartsWithText(name, "H_")) return -1;
    int n = -1;
    // Converting the number back must give the same text, which rules out spellings Save does not
    // write: D_007 parses as 7, but "7" is not "007", so the result is -1.
    return rtl::TryStrToInt(name.substr(2), n) && n >= 0 && rtl::IntToStr(n) == name.substr(2) ? n : -1;
}

}  // namespace

std::string DataRowDisplay(const std::string& description, const std::string& path) {
    return description + DataRowSeparator + path;
}

// The key is created when it is missing, so a first run gives an empty list and true. One
// unreadable entry is skipped and turns the result to false, while the rows that could be read are
// still listed.
bool TDataDirList::Load(const std::string& currentDataPath) {
    Rows.clear();
    Chosen = 0;
    win::Registry reg;
    if (!win::Registry::RegistryAvailable() || !reg.OpenKey(HDataKey, true)) return false;
    const std::optional<std::vector<std::string>> names = reg.GetValueNames();
    if (!names) return false;
    bool ok = true;
    // Each entry as one text, the description in its 20 characters and the path after
    // it, so that sorting the texts orders by description and then by path.
    std::vector<std::string> entries;
    for (const std::string& name : *names) {
        if (name.empty() || rtl::UpCase(name[0]) != 'D') continue;
        const win::ReadResult description = reg.ReadString(name);
        // The description's name leads to its path: D_12 gives "12" from the third character on,
        // and so H_12.
        const win::ReadResult path = reg.ReadString("H_" + rtl::Copy(name, 3, static_cast<int>(name.size())));
        if (description.status == win::ReadResult::Status::Error || path.status == win::ReadResult::Status::Error) {
            ok = false;
            continue;
        }
        // The format both pads and cuts: Main gets 16 blanks after it, and a description of 25
        // characters loses its last five.
        entries.push_back(rtl::Format("%-20.20s", description.value) + path.value);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; });
    for (const std::string& entry : entries) {
        // The split works because the description has a fixed width, so DataDescriptionWidth must
        // equal the 20 in the format above. If the two differ, characters move between description
        // and path.
        const std::string description = rtl::Copy(entry, 1, DataDescriptionWidth);
        const std::string path = rtl::Copy(entry, DataDescriptionWidth + 1, static_cast<int>(entry.size()));
        Rows.push_back({DataRowDisplay(description, path), description, path});
    }
    // The first row with the current path is chosen, letter case ignored. If none matches, Chosen
    // stays 0.
    for (int i = 0; i < Count(); ++i) {
        if (rtl::SameText(Rows[static_cast<std::size_t>(i)].Path, currentDataPath)) {
            Chosen = i;
            break;
        }
    }
    return ok;
}

void TDataDirList::Append(const std::string& description, const std::string& path) {
    Rows.push_back({DataRowDisplay(description, path), description, path});
}

void TDataDirList::Replace(int row, const std::string& description, const std::string& path) {
    // A row outside the list raises std::out_of_range here, whereas Remove ignores one.
    Rows.at(static_cast<std::size_t>(row)) = {DataRowDisplay(description, path), description, path};
}

void TDataDirList::Remove(int row) {
    if (row < 0 || row >= Count()) return;
    Rows.erase(Rows.begin() + row);
    // The choice moves to the row above the removed one: removing row 3 chooses row 2, and
    // removing row 0 chooses the new row 0.
    Chosen = row > 0 ? row - 1 : 0;
}

// Makes the chosen folder the current one, since Save numbers the rows by position and the top row
// becomes D_0 and H_0. The new text changes the display alone; the description that Save writes
// stays as it was.
void TDataDirList::MoveChosenToTop(const std::string& display) {
    if (!HasChosen()) return;
    TDataDirRow top = ChosenRow();
    top.Display = display;
    Rows.erase(Rows.begin() + Chosen);
    Rows.insert(Rows.begin(), std::move(top));
    Chosen = 0;
}

// Letter case is ignored. A row being edited is passed as the exception so that it does not clash
// with itself; -1 excludes no row.
int TDataDirList::FindPath(const std::string& path, int except) const {
    for (int i = 0; i < Count(); ++i)
        if (i != except && rtl::SameText(Rows[static_cast<std::size_t>(i)].Path, path)) return i;
    return -1;
}

// Saves the rows before the first blank description: with Main, Old, a blank and Test, two rows
// are kept and Test is not written. Nothing is rolled back, so after false the key may hold a mix
// of new and old values.
bool TDataDirList::Save() const {
    win::Registry reg;
    if (!win::Registry::RegistryAvailable() || !reg.OpenKey(HDataKey, true)) return false;
    int kept = 0;
    while (kept < Count() && !rtl::Trim(Rows[static_cast<std::size_t>(kept)].Description).empty()) ++kept;
    for (int i = 0; i < kept; ++i) {
        const TDataDirRow& row = Rows[static_cast<std::size_t>(i)];
        // The 20-character padding is only how the list shows a description.
        if (!reg.WriteString("D_" + rtl::IntToStr(i), rtl::TrimRight(row.Description)) ||
            !reg.WriteString("H_" + rtl::IntToStr(i), row.Path))
            return false;
    }
    if (!reg.WriteString("Count", rtl::IntToStr(kept))) return false;
    const std::optional<std::vector<std::string>> names = reg.GetValueNames();
    if (!names) return false;
    // Clears what an earlier, longer list left behind. With two rows kept, D_2, H_2 and a stray
    // D_007 go, while Count stays. Names are matched on D alone because Load takes any name
    // starting with D for an entry.
    for (const std::string& name : *names) {
        const int n = RowNumberOf(name);
        const bool written = n >= 0 && n < kept;
        if (!written && (StartsWithText(name, "D") || StartsWithText(name, "H_")) && !reg.DeleteValue(name))
            return false;
    }
    return true;
}

// Both values are read before the alias is opened, so a failed read leaves the alias as it was.
bool CopyHDataToAlias(const std::string& aliasName) {
    win::Registry list;
    if (!list.OpenKeyReadOnly(HDataKey)) return false;
    const win::ReadResult description = list.ReadString("D_0");
    const win::ReadResult path = list.ReadString("H_0");
    if (!description.ok() || !path.ok()) return false;
    win::Registry alias;
    return alias.OpenKey(titan::AliasKey(aliasName), true) && alias.WriteString("Description", description.value) &&
           alias.WriteString("PhysicalName", path.value);
}

// The description may come from a list row, so its padding is taken off. It is written before the
// path; false can therefore mean that the description alone has changed.
bool WriteDataAlias(const std::string& description, const std::string& path) {
    win::Registry alias;
    return win::Registry::RegistryAvailable() && alias.OpenKey(TitanAliasKey, true) &&
           alias.WriteString("Description", rtl::TrimRight(description)) && alias.WriteString("PhysicalName", path);
}

bool WriteFirstRunHostValues() {
    win::Registry reg;
    // An existing key is left untouched, so the user's settings survive later starts; blank ones
    // among the sibling settings are filled in by RegReader.
    if (reg.KeyExists(HostKey)) return true;
    if (!win::Registry::RegistryAvailable() || !reg.OpenKey(HostKey, true)) {
        Fail("Error in opening the registry\r\r" + ContactSuffix);
        RegistryError = true;
        return false;
    }
    const std::pair<const char*, std::string> values[] = {
        {"AutoExit", "Y"},        {"AutoSelect", "Y"},      {"BackupDrv", "A"},       {"BatchDate", ""},
        {"BatchName", ""},        {"BatchStatus", ""},      {"CapAltID", "Y"},        {"ClientEntryMode", "C"},
        {"DisplayDateTime", "Y"}, {"DisplayDataDir", "Y"},  {"DisplaySpeedButtons", "Y"}, {"DowWarn", "67"},
        {"EmpByName", "N"},       {"EntryMode", "1"},       {"FutureDays", "0"},      {"GroupByDesc", "N"},
        {"GroupsReq", "NNN"},     {"NarrByDesc", "N"},      {"PastDays", "0"},        {"RndLimit", "4"},
        {"HDrive", PgmDrive.str()}, {"LocalDrive", LocalDriveLetter.str()}, {"Neton", NetOnCode.str()},
        {"PgmPath", PgmPath},
    };
    for (const auto& [name, value] : values) {
        if (!reg.WriteString(name, value)) {
            Fail("Error in writing to the registry\r\r" + ContactSuffix);
            RegistryError = true;
            return false;
        }
    }
    return true;
}

// Does not create the Host key and returns false while it is missing. The writes stop at the first
// that fails.
bool WriteWorkstationHostValues() {
    win::Registry reg;
    if (!win::Registry::RegistryAvailable() || !reg.OpenKey(HostKey, false)) return false;
    return reg.WriteString("Neton", NetOnCode.str()) && reg.WriteString("LocalDrive", LocalDriveLetter.str()) &&
           reg.WriteString("DisplayDateTime", ShowDateTime.str()) &&
           reg.WriteString("DisplayDataDir", ShowDataDir.str()) &&
           reg.WriteString("DisplaySpeedButtons", ShowSpeedButtons.str());
}

bool ListRunningSuitePrograms(const std::string& caller) {
    RunningPrograms.clear();
    FirstParam = ParamStr(1);
    // The first parameter "*" skips the search: the list stays empty and the answer is that
    // nothing is running.
    if (FirstParam == "*") return false;
    for (const RunningProgramEntry& entry : RunningProgramList)
        if (IsThisRunning(entry.windowClass, entry.caption, caller)) RunningPrograms += std::string(entry.label) + "\r";
    return !rtl::Trim(RunningPrograms).empty();
}

bool CheckDataDirExists(const std::string& folder) {
    if (fs::DirectoryExists(folder)) return true;
    if (ui::MessageDlg("The DATA directory " + folder + " does not exist!" + "\r\r" + "Do you wish to create it?",
                       ui::mtError, ui::mbYesNo) != ui::mrYes)
        return false;
    // The outcome is judged by looking for the folder afterwards, not by what this call returns.
    fs::ForceDirectories(folder);
    if (fs::DirectoryExists(folder)) {
        Inform("Directory " + folder + " created.");
        return true;
    }
    Fail("The directory path " + folder + " cannot be created at this time." + "\r\r" +
         "Try creating it using Windows Explorer");
    return false;
}

// Drives A to E give "0" and everything else "1": c: gives "0", while F:, a share path and an
// empty text give "1".
std::string NetOnCodeForDrive(const std::string& drive) {
    if (drive.empty()) return "1";
    const char letter = rtl::UpCase(drive[0]);
    return letter >= 'A' && letter <= 'E' ? "0" : "1";
}

// Starts another copy without ending this one, which is left to the caller. An invalid process and
// an exception both show a message and return false.
bool ReStartQVProgram() {
    try {
        win::Process process = StartNewInstance(PgmPath + "\\qvlmain.exe", {}, win::SW_SHOWNORMAL);
        if (!process.Valid()) {
            ui::ShowMessage("We are unable to restart Quorvant  at this time.\rPlease start it in your usual way");
            return false;
        }
        process.Close();
        return true;
    } catch (const std::exception&) {
        ui::ShowMessage("Unable to re-start Quorvant. Please start it in your usual fashion.");
        return false;
    }
}
