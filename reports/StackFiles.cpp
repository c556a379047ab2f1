#include "reports/StackFiles.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string_view>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/fs/Files.h"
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

// An entry's place as a file holds it, two decimal digits ("07"): characters 7-8 of a
// record, or an old stack file's extension after its "X". Nothing for anything else,
// which only a damaged file holds.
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

// Closes the slot on every way out.
struct TSlotCloser {
    int slot;
    ~TSlotCloser() {
        if (IsFileOpen(slot)) CloseBtrFile(slot);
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

bool IsOldStackName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() != dot + 4) return false;
    const std::string ext = rtl::UpperCase(name.substr(dot + 1));
    const std::optional<int> n = PositionNumber(std::string_view(ext).substr(1));
    return ext[0] == 'X' && n && *n >= 1 && *n <= StackMaxEntries;
}

}  // namespace

std::string EntryNumber(int n) { return n < 10 ? "0" + rtl::IntToStr(n) : rtl::IntToStr(n); }

bool CreateStackFile(const std::string& path) {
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
    if (!created)
        Error("The file " + path + " could not be created." + "\r\r" + message + "\r\r" + kCannotConvert + ContactSuffix);
    return created;
}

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

bool ConvertOldStacksAsNeeded(const std::string& dataFolder) {
    // The backup folder marks a data folder whose stacks were converted.
    const std::string backup = dataFolder + "\\BAKSTACK";
    if (fs::DirectoryExists(backup)) return true;
    const std::vector<fs::FoundFile> found = fs::FindFiles(dataFolder + "\\*.X01");
    if (found.empty()) return true;
    const bool backups = fs::CreateDir(backup);

    struct TOldStack {
        std::string base;
        std::string target;
        int slot = 0;
        std::vector<std::string> reports;  // the 258 characters after each old record's key
    };
    std::vector<TOldStack> stacks;
    // On any way out the new files are closed; on a failure they, and the backups of
    // this run, are removed again, so that the next opening converts afresh.
    bool done = false;
    auto cleanUp = [&]() {
        for (TOldStack& s : stacks)
            if (s.slot && IsFileOpen(s.slot)) CloseBtrFile(s.slot);
        if (done) return;
        for (const TOldStack& s : stacks) fs::DeleteFile(s.target);
        if (backups) {
            for (const fs::FoundFile& f : fs::FindFiles(backup + "\\*.*")) fs::DeleteFile(backup + "\\" + f.name);
            fs::RemoveDir(backup);
        }
    };
    struct TGuard {
        std::function<void()> f;
        ~TGuard() { f(); }
    } guard{cleanUp};

    for (const fs::FoundFile& f : found) {
        TOldStack s;
        s.base = f.name.substr(0, f.name.find('.'));
        s.target = dataFolder + "\\" + s.base + ".X99";
        // A stack of that name in the new form is kept as it is: creating it anew would
        // lose its entries. Its old files stay where they are.
        if (fs::FileExists(s.target)) continue;
        if (static_cast<int>(stacks.size()) == ConvertSlotCount) {
            Error(kConvertFailed);
            return true;
        }
        if (!CreateStackFile(s.target)) return false;
        s.slot = ConvertFirstSlot + static_cast<int>(stacks.size());
        stacks.push_back(s);
        TOldStack& added = stacks.back();
        try {
            OpenBtrFile(added.slot, added.target, 0);
        } catch (const rtl::ESilentAbort&) {
            Error("Unable to open the new stack file " + added.target + "." + "\r\r" + kCannotConvert + ContactSuffix);
            return false;
        }
        for (int n = 1; n <= StackMaxEntries; ++n) {
            const std::string old = dataFolder + "\\" + added.base + ".X" + EntryNumber(n);
            if (!fs::FileExists(old)) break;
            if (backups) fs::CopyFile(old, backup + "\\" + added.base + ".X" + EntryNumber(n), false);
            try {
                OpenBtrFile(OldStackSlot, old, 0);
                TSlotCloser closer{OldStackSlot};
                TDynCharArr buffer(RdRecordLength);
                bool eof = false;
                GetFirstRec(OldStackSlot, buffer, eof, NoLock);
                if (eof) throw rtl::ESilentAbort(old);
                added.reports.push_back(Lj(std::string(buffer.View().substr(4)), RdDataLength));
            } catch (const rtl::ESilentAbort&) {
                Error(kConvertFailed);
                return true;
            }
        }
    }
    if (stacks.empty()) return true;
    try {
        TRecordTransaction transaction;
        for (const TOldStack& s : stacks)
            for (std::size_t i = 0; i < s.reports.size(); ++i) {
                const std::string entry = EntryNumber(static_cast<int>(i + 1));
                const std::string first = Lj(WithPosition(s.reports[i], entry), 506) + "_1";
                for (const std::string& r : StackEntryRecords(first, entry, "1")) InsertRec(s.slot, r);
            }
        transaction.Commit();
    } catch (const rtl::ESilentAbort&) {
        Error(kConvertFailed);
        return true;
    }
    done = true;
    Information("Quorvant has successfully converted your existing report stacks to the new format.");
    // Only what was backed up and converted is removed; the backups stay.
    if (backups) {
        std::set<std::string> converted;
        for (const TOldStack& s : stacks) converted.insert(rtl::UpperCase(s.base));
        for (const fs::FoundFile& f : fs::FindFiles(backup + "\\*.*")) {
            if (!IsOldStackName(f.name) || !converted.contains(rtl::UpperCase(f.name.substr(0, f.name.find('.')))))
                continue;
            const std::string original = dataFolder + "\\" + f.name;
            if (fs::FileExists(original)) fs::DeleteFile(original);
        }
    }
    return true;
}

}  // namespace reports
