#include "reports/StackFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "reports/ReportTable.h"

namespace reports {

namespace {

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

const std::string kCannotConvert = "Your report stacks cannot be converted at this time.";
const std::string kConvertFailed =
    "An error was encountered while attempting to convert your existing report stacks to the new format.  Please "
    "try this operation later or contact Tamsel, Inc. for assistance.";

// A record's data (after the key) and the parts the stack code reads of it.
std::string DataOf(const TDynCharArr& buffer) {
    return Lj(buffer.View().size() > 4 ? buffer.View().substr(4) : std::string_view(), StackTextLength);
}
std::string PositionOf(const std::string& data) { return data.substr(6, 2); }
std::string MarkerOf(const std::string& data) { return data.substr(506, 2); }

// An entry's place as a record holds it in characters 7-8: two decimal digits ("07").
// Nothing for anything else, which only a damaged file holds.
std::optional<int> PositionNumber(std::string_view digits) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (digits.size() != 2 || !digit(digits[0]) || !digit(digits[1])) return std::nullopt;
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

std::string DamagedStackText(const std::string& file) {
    return "The file " + file + " is damaged or incomplete - can't read the place of a report in the stack." +
           ContactSuffix;
}

std::string WithPosition(std::string data, const std::string& position) {
    data.replace(6, 2, position);
    return data;
}

std::string ReportNameOfCode(const std::string& code) {
    for (int i = 1; i <= ReportCount; ++i)
        if (ReportCodes[static_cast<std::size_t>(i)] == code) return ReportNames[static_cast<std::size_t>(i)];
    return "";
}

// Opens a stack file in its slot on a key; false after the message.
bool OpenStack(int slot, const std::string& file, int key) {
    try {
        OpenBtrFile(slot, file, 0);
        SetIndex(slot, key);
        return true;
    } catch (const rtl::ESilentAbort&) {
        if (IsFileOpen(slot)) CloseBtrFile(slot);
        Error("Unable to open the file " + file + ".    " + ContactSuffix);
        return false;
    }
}

// Closes the slot on every way out. A close that fails in an unwinding has nothing to
// tell beyond the failure that is unwinding, and may not end the program.
struct TSlotCloser {
    int slot;
    ~TSlotCloser() {
        try {
            if (IsFileOpen(slot)) CloseBtrFile(slot);
        } catch (const rtl::ESilentAbort&) {
        }
    }
};

// Deletes the three records of an entry, which follow each other on key 1; the slot
// stands on key 1.
void DeleteEntryRecords(int slot, const std::string& entry) {
    TDynCharArr buffer(StackRecordLength);
    bool eof = false;
    GetFirstRec(slot, buffer, eof, NoLock);
    while (!eof && PositionOf(DataOf(buffer)) != entry) GetNextRec(slot, buffer, eof, NoLock);
    for (int part = 0; part < 3 && !eof; ++part) {
        DeleteRec(slot);
        GetNextRec(slot, buffer, eof, NoLock);
        if (!eof && PositionOf(DataOf(buffer)) != entry) break;
    }
}

void CannotCreateStackFile(const std::string& path, const std::string& engineMessage) {
    Error("The file " + path + " could not be created." + "\r\r" + engineMessage + "\r\r" + kCannotConvert +
          ContactSuffix);
}

// CreateStackFile, which names the file as shown in its message.
bool CreateStackFileShown(const std::string& path, const std::string& shown) {
    // Key 0 the autoincrement number; key 1 the entry position and, within it, the part.
    const std::vector<TKeySegment> keys = {
        {.KeyNum = 0, .Position = 1, .Length = 4, .AutoIncrement = 1},
        {.KeyNum = 1, .Position = 11, .Length = 2, .Duplicates = 1, .Modifiable = 1},
        {.KeyNum = 1, .Position = 511, .Length = 2, .Duplicates = 1, .Modifiable = 1},
    };
    std::string message;
    bool created = false;
    try {
        created = CreateBtrFile(path, StackRecordLength, static_cast<int>(keys.size()), message, false, keys);
    } catch (const rtl::ESilentAbort& e) {
        message = e.message();
    }
    if (!created) CannotCreateStackFile(shown, message);
    return created;
}

}  // namespace

std::string EntryNumber(int n) { return n < 10 ? "0" + rtl::IntToStr(n) : rtl::IntToStr(n); }

bool CreateStackFile(const std::string& path) { return CreateStackFileShown(path, path); }

std::array<std::string, 3> StackEntryRecords(const std::string& text1, const std::string& entry,
                                             const std::string& copies) {
    std::string second = std::string(6, ' ') + entry + std::string(498, ' ') + "_2";
    std::string third = Lj(copies, 6) + Lj(entry, 500) + "_3";
    return {Lj(text1, StackTextLength), second, third};
}

std::vector<TStackRow> ReadStack(const std::string& stackPath, bool& ok) {
    ok = true;
    std::vector<TStackRow> rows;
    const std::string file = stackPath + ".X99";
    if (!fs::FileExists(file)) return rows;
    if (!OpenStack(StackReadSlot, file, 1)) {
        ok = false;
        return rows;
    }
    TSlotCloser closer{StackReadSlot};
    try {
        TDynCharArr buffer(StackRecordLength);
        bool eof = false;
        GetFirstRec(StackReadSlot, buffer, eof, NoLock);
        while (!eof) {
            const std::string text = DataOf(buffer);
            if (MarkerOf(text) == "_1") {
                TStackRow row;
                row.text = text;
                const std::string name = text.substr(80, 42);
                if (text.substr(80, 25) == "NONE (PRINTING TO SCREEN)")
                    row.destination = "Screen";
                else if (text.substr(3, 3) == "255") {
                    row.destination = rtl::Trim(text.substr(38, 42));
                    if (row.destination.empty()) row.destination = rtl::Trim(name);
                } else
                    row.destination = rtl::Trim(name);
                row.reportName = ReportNameOfCode(text.substr(0, 2));
                if (row.reportName.rfind("BESK", 0) == 0) row.beskName = rtl::Trim(text.substr(156, 14));
                for (int part = 2; part <= 3 && !eof; ++part) GetNextRec(StackReadSlot, buffer, eof, NoLock);
                if (!eof) {
                    const std::string third = DataOf(buffer);
                    row.copies = third.substr(0, 1);
                    row.position = PositionOf(third);
                }
                rows.push_back(std::move(row));
                if (eof) break;
            }
            GetNextRec(StackReadSlot, buffer, eof, NoLock);
        }
    } catch (const rtl::ESilentAbort& e) {
        Error(e.message());
        ok = false;
    }
    return rows;
}

bool PostOrEditNewRptStack(const std::string& file, const TReportDataRec& rec, const std::string& entry, bool modify,
                           const std::string& copies) {
    if (!OpenStack(StackFileSlot, file, 1)) return false;
    TSlotCloser closer{StackFileSlot};
    try {
        TRecordTransaction transaction;
        if (modify) DeleteEntryRecords(StackFileSlot, entry);
        for (const std::string& r : StackEntryRecords(CreateRDRecAsString(rec, entry + "_1"), entry, copies))
            InsertRec(StackFileSlot, r);
        transaction.Commit();
    } catch (const rtl::ESilentAbort&) {
        Error("Unable to write to the file " + file + ".    " + ContactSuffix);
        return false;
    }
    return true;
}

int SyncStackFileWithGrid(const std::string& stackPath, std::vector<TStackRow>& grid) {
    const std::string file = stackPath + ".X99";
    if (rtl::Trim(stackPath).empty() || !fs::FileExists(file)) return 0;
    if (!OpenStack(StackFileSlot, file, 0)) return -1;
    TSlotCloser closer{StackFileSlot};
    std::vector<TStackRow> rows = grid;
    int rewritten = 0;
    try {
        TRecordTransaction transaction;
        std::set<std::string> handled;  // autoincrement keys, so each record moves once
        for (std::size_t j = 0; j < rows.size(); ++j) {
            TStackRow& row = rows[j];
            if (rtl::Trim(row.position).empty()) continue;
            const std::string old = row.position;
            const std::string now = EntryNumber(static_cast<int>(j + 1));
            TDynCharArr buffer(StackRecordLength);
            bool eof = false;
            int matched = 0;
            GetFirstRec(StackFileSlot, buffer, eof, NoLock);
            while (!eof && matched < 3) {
                const std::string key(buffer.View().substr(0, 4));
                std::string data = DataOf(buffer);
                if (!handled.contains(key) && PositionOf(data) == old) {
                    handled.insert(key);
                    ++matched;
                    const bool third = MarkerOf(data) == "_3";
                    const bool copiesDiffer = third && !row.copies.empty() && data.substr(0, 1) != row.copies.substr(0, 1);
                    if (old != now || copiesDiffer) {
                        data = WithPosition(data, now);
                        if (third && !row.copies.empty()) data[0] = row.copies[0];
                        UpdateRec(StackFileSlot, data, buffer);
                        ++rewritten;
                    }
                }
                GetNextRec(StackFileSlot, buffer, eof, NoLock);
            }
            row.position = now;
        }
        transaction.Commit();
    } catch (const rtl::ESilentAbort& e) {
        Error(e.message());
        return -1;
    }
    grid = std::move(rows);
    return rewritten;
}

bool DeleteRptFromStack(const std::string& stackPath, std::vector<TStackRow>& grid, int row) {
    if (row < 1 || row > static_cast<int>(grid.size()) || grid[static_cast<std::size_t>(row - 1)].reportName.empty()) {
        Information("Highlight a report, then choose delete.");
        return false;
    }
    const TStackRow& chosen = grid[static_cast<std::size_t>(row - 1)];
    std::string description = chosen.reportName;
    if (!rtl::Trim(chosen.beskName).empty()) description += " (" + chosen.beskName + ")";
    if (ui::MessageDlg("You have chosen to delete the following report from this stack:\r\r" + description +
                           "\r\rAre you sure?",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return false;
    if (SyncStackFileWithGrid(stackPath, grid) < 0) return false;
    const std::string file = stackPath + ".X99";
    if (!OpenStack(StackFileSlot, file, 1)) return false;
    TSlotCloser closer{StackFileSlot};
    const std::string gone = EntryNumber(row);
    try {
        TRecordTransaction transaction;
        DeleteEntryRecords(StackFileSlot, gone);
        TDynCharArr buffer(StackRecordLength);
        bool eof = false;
        // A lowered position moves its record only to just before those still to come,
        // so one forward pass reaches every record once.
        GetFirstRec(StackFileSlot, buffer, eof, NoLock);
        while (!eof) {
            const std::string data = DataOf(buffer);
            // A place that is no number cannot be closed up: the whole delete is undone.
            const std::optional<int> pos = PositionNumber(PositionOf(data));
            if (!pos) throw rtl::ESilentAbort(DamagedStackText(file));
            if (*pos > row) UpdateRec(StackFileSlot, WithPosition(data, EntryNumber(*pos - 1)), buffer);
            GetNextRec(StackFileSlot, buffer, eof, NoLock);
        }
        transaction.Commit();
    } catch (const rtl::ESilentAbort& e) {
        Error(e.message());
        return false;
    }
    return true;
}

namespace {

// The folder the backups are copied to while old stacks are converted. It becomes
// BAKSTACK once no old stack is left, and so marks the data folder as converted only
// then: a conversion cut short is taken up again at the next opening.
const std::string kBackupsBeingMade = "BAKSTACK.NEW";

// The old stacks of the data folder still in the old form: each name once, with its
// first file base + ".X01" and without a stack file base + ".X99". A name found with a
// '\' in it names no stack of this folder (and as a path would lead out of it).
std::vector<std::string> OldStacksToConvert(const std::string& dataFolder) {
    std::vector<std::string> bases;
    for (const fs::FoundFile& f : fs::FindFiles(dataFolder + "\\*.X01")) {
        if (f.name.find('\\') != std::string::npos) continue;
        const std::string base = f.name.substr(0, f.name.find('.'));
        if (std::any_of(bases.begin(), bases.end(), [&](const std::string& b) { return fs::SameFileName(b, base); }))
            continue;
        if (!fs::FileExists(dataFolder + "\\" + base + ".X01") || fs::FileExists(dataFolder + "\\" + base + ".X99"))
            continue;
        bases.push_back(base);
    }
    return bases;
}

struct TOldReport {
    std::string name;  // base + ".X" + its place
    std::string data;  // the 258 characters after the old record's key
};

// From base + ".X01" up to the first file missing.
std::vector<TOldReport> ReadOldStack(const std::string& dataFolder, const std::string& base) {
    std::vector<TOldReport> reports;
    for (int n = 1; n <= StackMaxEntries; ++n) {
        const std::string name = base + ".X" + EntryNumber(n);
        const std::string old = dataFolder + "\\" + name;
        if (!fs::FileExists(old)) break;
        TSlotCloser closer{OldStackSlot};
        OpenBtrFile(OldStackSlot, old, 0);
        TDynCharArr buffer(RdRecordLength);
        bool eof = false;
        GetFirstRec(OldStackSlot, buffer, eof, NoLock);
        if (eof) throw rtl::ESilentAbort(old);
        reports.push_back({name, Lj(std::string(buffer.View().substr(4)), RdDataLength)});
        // Closed here, not by the closer: a close that fails fails the step, rather than
        // leave open a file that is to be deleted.
        CloseBtrFile(OldStackSlot);
    }
    return reports;
}

enum class TStep {
    Converted,  // the stack file is complete; the old files that were backed up are gone
    LeftAlone,  // nothing to convert, or a stack file of that name came meanwhile
    Failed,     // nothing changed but backups
    Refused,    // the new file could not be made or opened (after the message)
};

// A new file of its own beside target to build target in: its path, or empty after
// the message.
std::string NewFileBeside(const std::string& dataFolder, const std::string& target) {
    std::filesystem::path made;
    const int fd = fs::CreateTempBeside(fs::ResolvePath(target), made);
    if (fd >= 0) {
        ::close(fd);
        return dataFolder + "\\" + made.filename().string();
    }
    const int status = errno == ENOSPC ? btrieve::StatusDiskFull : btrieve::StatusCreateError;
    CannotCreateStackFile(target, std::string(btrieve::StatusText(status)));
    return {};
}

// The old stack's entries written into the new file building, made empty first; closed
// again on every way out.
TStep WriteNewStack(const std::string& building, const std::string& target, const std::vector<TOldReport>& reports) {
    if (!CreateStackFileShown(building, target)) return TStep::Refused;
    TSlotCloser closer{ConvertSlot};
    try {
        OpenBtrFile(ConvertSlot, building, 0);
    } catch (const rtl::ESilentAbort&) {
        Error("Unable to open the new stack file " + target + "." + "\r\r" + kCannotConvert + ContactSuffix);
        return TStep::Refused;
    }
    try {
        TRecordTransaction transaction;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const std::string entry = EntryNumber(static_cast<int>(i + 1));
            const std::string first = Lj(WithPosition(reports[i].data, entry), 506) + "_1";
            for (const std::string& r : StackEntryRecords(first, entry, "1")) InsertRec(ConvertSlot, r);
        }
        transaction.Commit();
        CloseBtrFile(ConvertSlot);
    } catch (const rtl::ESilentAbort&) {
        return TStep::Failed;
    }
    return TStep::Converted;
}

// One old stack. Its stack file is made whole under a name of its own and only then
// takes the stack's name, so that a stack file is complete whenever it is there; the
// old files go only after that, and only when they were backed up.
TStep ConvertOldStack(const std::string& dataFolder, const std::string& base, const std::string& backups) {
    std::vector<TOldReport> reports;
    try {
        reports = ReadOldStack(dataFolder, base);
    } catch (const rtl::ESilentAbort&) {
        return TStep::Failed;
    }
    if (reports.empty()) return TStep::LeftAlone;
    if (!backups.empty())
        for (const TOldReport& r : reports)
            if (!fs::CopyFile(dataFolder + "\\" + r.name, backups + "\\" + r.name, false)) return TStep::Failed;

    const std::string target = dataFolder + "\\" + base + ".X99";
    const std::string building = NewFileBeside(dataFolder, target);
    if (building.empty()) return TStep::Refused;
    TStep step = WriteNewStack(building, target, reports);
    if (step == TStep::Converted) {
        // Never over a stack file that another workstation, or the user, made meanwhile,
        // or is putting there at this moment.
        const int status = btrieve::RenameDataFile(building, target);
        if (status == btrieve::StatusFileExists || status == btrieve::StatusIncompatibleMode)
            step = TStep::LeftAlone;
        else if (status != btrieve::StatusOk)
            step = TStep::Failed;
    }
    if (step != TStep::Converted) {
        btrieve::DeleteDataFile(building);
        return step;
    }
    if (backups.empty()) return step;
    // The last first: a file that cannot go (another program has it open) leaves an old
    // stack that still starts at its first file.
    for (auto r = reports.rbegin(); r != reports.rend(); ++r) {
        const int status = btrieve::DeleteDataFile(dataFolder + "\\" + r->name);
        if (status != btrieve::StatusOk && status != btrieve::StatusFileNotFound) break;
    }
    return step;
}

}  // namespace

bool ConvertOldStacksAsNeeded(const std::string& dataFolder) {
    // The backup folder marks a data folder whose stacks were converted.
    const std::string backup = dataFolder + "\\BAKSTACK";
    if (fs::DirectoryExists(backup)) return true;
    const std::string staging = dataFolder + "\\" + kBackupsBeingMade;
    const std::vector<std::string> stacks = OldStacksToConvert(dataFolder);
    if (stacks.empty() && !fs::DirectoryExists(staging)) return true;
    const bool backups = fs::CreateDir(staging) || fs::DirectoryExists(staging);

    // Stack by stack, each in a transaction of its own: a failure keeps what was
    // converted before it and leaves the rest in the old form.
    int converted = 0;
    for (const std::string& base : stacks) {
        switch (ConvertOldStack(dataFolder, base, backups ? staging : std::string())) {
        case TStep::Converted: ++converted; break;
        case TStep::LeftAlone: break;
        case TStep::Refused: return false;
        case TStep::Failed:
            // Another workstation converting at the same time took its old files away.
            if (fs::FileExists(dataFolder + "\\" + base + ".X99")) break;
            Error(kConvertFailed);
            return true;
        }
    }
    if (converted > 0) Information("Quorvant has successfully converted your existing report stacks to the new format.");
    // No old stack is left, also of another workstation's converting: the backups become
    // the folder that says so.
    if (backups && OldStacksToConvert(dataFolder).empty()) {
        if (fs::FindFiles(staging + "\\*.*").empty())
            fs::RemoveDir(staging);
        else
            fs::RenameFile(staging, backup);
    }
    return true;
}

}  // namespace reports
