/*
 * Builds the tree of reports that can be stacked, checks what the user may add or run, reorders
 * and relabels grid rows, and loads a stacked entry back into the print settings. A node's number
 * carries the choice: ReportTreeNodes packs family and report number into it, and BeskFamilyOfNode
 * and ReportNumOfNode take it apart again. Rows are changed in memory only; nothing here writes
 * the stack file. To modify an entry, FindStackEntry fetches its data record, which
 * DoStackModifyPrintVariableSetup then spreads over the global print variables.
 */
#include "reports/StackGrid.h"

#include <array>
#include <utility>

#include "core/BtrFiles.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "reports/ReportTable.h"

std::string StackPath;
std::string StackName;
std::string StackEditMode;

namespace reports {

namespace {

void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

struct BeskFamily {
    const char* stem;
    int recordLength;
    int width;  // the distance of one entry from the next
};
// [family - 18]: cases, transactions, revenue allocation, docket calendar.
constexpr BeskFamily kFamilies[] = {
    {"\\BCSDAT", 71, 17}, {"\\BTRDAT", 71, 18}, {"\\BRADAT", 85, 18}, {"\\BDCDAT", 71, 17}};

// The index is taken unchecked, so family must be 18 to 21; 20 gives element 2, revenue
// allocation.
const BeskFamily& FamilyOf(int family) { return kFamilies[family - BeskFirstFamily]; }

// The record's characters from position (from 1), cut at its end.
std::string Chars(std::string_view record, std::size_t position, std::size_t length) {
    // A position past the end gives "" instead of the exception substr would throw, so a short
    // record reads as blank fields.
    if (position < 1 || position > record.size()) return "";
    return std::string(record.substr(position - 1, length));
}

// Stands at characters 5 to 7 of a directory record; it finds the first such record and also tells
// where the run of them ends.
constexpr std::string_view kDirectoryKey = "  0";

// Has to be declared before the slot is opened, so that an abort in a later call still closes it.
// IsFileOpen covers an open that failed. The abort is swallowed because an exception leaving a
// destructor ends the program.
struct SlotCloser {
    int slot;
    ~SlotCloser() {
        try {
            if (IsFileOpen(slot)) CloseBtrFile(slot);
        } catch (const rtl::ESilentAbort&) {
        }
    }
};

}  // namespace

std::string BeskDefinitionFile(int family, const std::string& dataFolder, const std::string& wsid) {
    return dataFolder + FamilyOf(family).stem + wsid + ".LF";
}

std::vector<TBeskReport> ReadBeskReportNames(int family) {
    // Kept outside the try block, so an abort midway still returns the reports collected up to
    // then.
    std::vector<TBeskReport> names;
    const std::string file = BeskDefinitionFile(family, DataPath, std::string(Wsid));
    if (!fs::FileExists(file)) return names;
    const BeskFamily& f = FamilyOf(family);
    try {
        SlotCloser closer{BeskSlot};
        OpenBtrFile(BeskSlot, file, 0);
        SetIndex(BeskSlot, 1);
        TDynCharArr buffer(static_cast<std::size_t>(f.recordLength));
        bool eof = false;
        bool found = FindRec(BeskSlot, std::string(kDirectoryKey), buffer, eof, SearchEqual);
        // GetNextRec walks on past the directory records, so the key is compared again on each
        // turn, not just the end of file.
        while (found && !eof && Chars(buffer.View(), 5, 3) == kDirectoryKey) {
            for (int i = 1; i <= 3; ++i) {
                // A record holds three places, each a 14-character name and a 3-character number.
                // With width 17 the names start at 8, 25 and 42 and the numbers at 22, 39 and 56;
                // with width 18 the names start at 8, 26 and 44 and the numbers at 23, 41 and 59.
                std::string name = Chars(buffer.View(), static_cast<std::size_t>(f.width * (i - 1) + 8), 14);
                // The report writer pads its cases and transactions names with code 255.
                if (family == 18 || family == 19)
                    for (char& c : name)
                        if (static_cast<unsigned char>(c) == 0xFF) c = ' ';
                name = rtl::Trim(name);
                // A blank name is an unused place, not the end of the list: the places and records
                // after it are still read.
                if (name.empty()) continue;
                const std::string number = Chars(buffer.View(), static_cast<std::size_t>(f.width * i + 5), 3);
                names.push_back({name, rtl::StrToIntDef(rtl::Trim(number), 0)});
            }
            GetNextRec(BeskSlot, buffer, eof, NoLock);
        }
    } catch (const rtl::ESilentAbort& e) {
        ui::MessageDlg("Quorvant was unable to open or access " + file + ". The following error was encountered:" +
                           "\r\r" + e.what() + "\r\r" + "The BESK reports in that file will not be available " +
                           "until this problem is corrected. " + ContactSuffix,
                       ui::mtError, {ui::mbOK});
    }
    return names;
}

std::vector<TReportNode> ReportTreeNodes() {
    std::vector<TReportNode> nodes;
    for (int n = 1; n <= BeskLastFamily; ++n) {
        if (n == 8 || (n >= 15 && n <= 17)) continue;
        const std::string& name = ReportNames[static_cast<std::size_t>(n)];
        if (n < BeskFirstFamily) {
            nodes.push_back({name, n, {}});
            continue;
        }
        const auto reports = ReadBeskReportNames(n);
        if (reports.empty()) continue;
        TReportNode family{name, 0, {}};
        // Report 12 of family 20 becomes 3012. The number is read from three characters, so it
        // stays below 1000 and cannot run into the next family's range. The heading itself carries
        // 0, which stands for no report.
        for (const TBeskReport& r : reports) family.children.push_back({r.name, (n - 17) * 1000 + r.number, {}});
        nodes.push_back(std::move(family));
    }
    return nodes;
}

int BeskFamilyOfNode(int number) {
    // Node numbers of report-writer reports are 1000 x (family - 17) plus the report's
    // number, which may be 0: 2000 is the transactions report number 0, not a case report.
    if (number < 1000 || number >= 5000) return 0;
    // 3012 gives 17 + 3 = 20, and the highest number let through, 4999, gives 21.
    return 17 + number / 1000;
}

int ReportNumOfNode(int number) {
    const int family = BeskFamilyOfNode(number);
    return family != 0 ? family : number;
}

std::string AddToStackQuestion(const TReportNode& node) {
    std::string n = node.text;
    // Only the first ampersand is doubled: "WIP & A/R" becomes "WIP && A/R".
    if (const std::size_t amp = n.find('&'); amp != std::string::npos) n.insert(amp, "&");
    static const char* const kFamilyNames[] = {"Cases", "Transactions", "Revenue Allocation", "Docket Calendar"};
    // Tested before the name, so a report-writer report that happens to be called Statements still
    // gets the BESK wording.
    if (const int family = BeskFamilyOfNode(node.number))
        return std::string("Add the BESK for ") + kFamilyNames[family - BeskFirstFamily] + " report  '" + n +
               "'  to the stack?";
    if (n == "Statements") return "Add Statements to the stack?";
    if (!n.empty() && (n[0] == 'A' || n[0] == 'a')) return "Add an  '" + n + "'  report to the stack?";
    return "Add a  '" + n + "'  report to the stack?";
}

// 19 entries leave room for one more, 20 do not. The message spells the limit out, so it has to
// change together with StackMaxEntries.
bool StackIsFull(int entryCount) {
    if (entryCount < StackMaxEntries) return false;
    Information("There is a maximum of 20 reports in a stack.");
    return true;
}

std::optional<std::string> StackPathOfChoice(const std::string& chosen) {
    const std::string name = rtl::UpperCase(chosen);
    const std::size_t folderEnd = name.find_last_of("\\/:");
    // The search starts after the folder, so a dot in a folder name is not taken for an extension:
    // "C:\MY.DIR\FEB" has none. From the first dot on everything counts, so "FEB.OLD.X99" is
    // refused, while "FEB." and "FEB.X99" both give "FEB".
    const std::size_t dot = name.find('.', folderEnd == std::string::npos ? 0 : folderEnd + 1);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    if (!extension.empty() && extension != "." && extension != ".X99") {
        ui::MessageDlg("Do not use file extensions other than .X99.", ui::mtWarning, {ui::mbOK});
        return std::nullopt;
    }
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int ReportNumOfRow(const TStackRow& row) {
    const std::string code = row.text.substr(0, std::min<std::size_t>(2, row.text.size()));
    for (int i = 1; i <= BeskLastFamily; ++i)
        if (ReportCodes[static_cast<std::size_t>(i)] == code) return i;
    return 0;
}

bool EntryRightRefused(const TStackRow& row) {
    const int report = ReportNumOfRow(row);
    // A code the stacker does not know is nobody's right.
    const int right = report == 0 ? 0 : ReportRightIndex[static_cast<std::size_t>(report)];
    if (!RightRefused(ReportRights, right)) return false;
    Information(NoAccessMsg + "\r\r" + rtl::Trim(row.reportName));
    return true;
}

// Stops at the first refusal, so the user sees one message at most, however many entries are
// barred.
bool StackRunRefused(const std::vector<TStackRow>& rows) {
    if (RightRefused(ReportRights, 32)) {
        Information(NoAccessMsg);
        return true;
    }
    for (const TStackRow& row : rows)
        if (EntryRightRefused(row)) return true;
    return false;
}

int MoveStackEntry(std::vector<TStackRow>& rows, int row, bool up) {
    const int count = static_cast<int>(rows.size());
    if (row < 1 || row > count) return row;
    const int other = up ? row - 1 : row + 1;
    if (other < 1 || other > count) return row;
    // Whole rows change places, so the position cell travels with its entry and still names the
    // place it was read from. That differs from the row's place in the grid until the file is
    // synchronised.
    std::swap(rows[static_cast<std::size_t>(row - 1)], rows[static_cast<std::size_t>(other - 1)]);
    return other;
}

void SetStackCopies(std::vector<TStackRow>& rows, int row, int copies) {
    if (row < 1 || row > static_cast<int>(rows.size())) return;
    TStackRow& r = rows[static_cast<std::size_t>(row - 1)];
    if (rtl::Trim(r.reportName).empty()) return;
    // 0 is stored like any other count; a run of the stack then passes over the entry.
    r.copies = std::to_string(copies);
}

int StackCopiesOf(const TStackRow& row) { return rtl::StrToIntDef(rtl::Trim(row.copies), 0); }

std::string StackReportLabel(const TStackRow& row) {
    std::string text = row.reportName;
    if (!rtl::Trim(row.beskName).empty()) text += " (" + row.beskName + ")";
    return text;
}

// ---- Modifying an entry ------------------------------------------------------------------------

std::optional<TReportDataRec> FindStackEntry(const std::string& stackFile, const std::string& position) {
    std::optional<TReportDataRec> found;
    try {
        SlotCloser closer{StackReadSlot};
        OpenBtrFile(StackReadSlot, stackFile, 0);
        SetIndex(StackReadSlot, 0);
        TDynCharArr buffer(StackRecordLength);
        bool eof = false;
        GetFirstRec(StackReadSlot, buffer, eof, NoLock);
        while (!eof && !found) {
            // Drops the 4-byte key, so the offsets below count within the 508 characters. The full
            // length matters: substr at 506 would throw on shorter text.
            const std::string data = Lj(buffer.View().size() > 4 ? buffer.View().substr(4) : "", StackTextLength);
            // "_1" in the last two characters picks the report data over the two copies, which
            // belong to the same entry. The position is compared as text, so it must come as two
            // digits, "07" and not "7".
            if (data.substr(506, 2) == "_1" && data.substr(6, 2) == position)
                found = TReportDataRec::FromData(std::string_view(data).substr(0, RdDataLength));
            else
                GetNextRec(StackReadSlot, buffer, eof, NoLock);
        }
    } catch (const rtl::ESilentAbort&) {
    }
    // An abort caught above ends here too: an unreadable file and a missing entry give the same
    // message.
    if (!found)
        ui::MessageDlg("Unable to locate the report you wish to modify in the stack file.", ui::mtError, {ui::mbOK});
    return found;
}

namespace {

// A bin that is not a number unsets both places of its table.
void SetBin(std::array<int, 3>& bin, int place, int value) {
    if (value < 0)
        bin[BinListPos] = bin[BinNumberPos] = -1;
    else
        bin[place] = value;
}

}  // namespace

// The length of the field tells its form. Two characters are list positions, one digit each: "13"
// sets 1 for the first page and 3 for the others. Seven or more are bin numbers in two columns of
// five: "  261  260" sets 261 and 260. Only trailing blanks are trimmed, since leading ones hold
// the columns in place.
void DoPaperBinSetup(const std::string& printerNameField) {
    const std::string f = rtl::TrimRight(printerNameField);
    if (f.size() == 2) {
        const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
        SetBin(FirstPageBin, BinListPos, digit(f[0]));
        SetBin(OtherPagesBin, BinListPos, digit(f[1]));
    } else if (f.size() >= 7) {
        const auto number = [](const std::string& part) {
            const std::string t = rtl::Trim(part);
            return t.empty() ? -1 : rtl::StrToIntDef(t, -1);
        };
        SetBin(FirstPageBin, BinNumberPos, number(f.substr(0, 5)));
        SetBin(OtherPagesBin, BinNumberPos, number(f.substr(5, 5)));
    } else {
        OtherPagesBin[BinListPos] = OtherPagesBin[BinNumberPos] = -1;
    }
}

// PrintDest must already be set for this entry, because it decides whether the file or the printer
// settings are filled in.
void DoStackModifyPrintVariableSetup(int report, const TStackRow& row, const TReportDataRec& rec) {
    if (PrintDest == 100) {
        if (row.text.find(ScreenFullName) != std::string::npos || rtl::Trim(rec[rdPrintFileNameS]) == ScreenFullName) {
            PrintToScreen = 1;
            PrintFilePath = DataPath;
            return;
        }
        PrintToScreen = 0;
        PrintFullName = "";
        // "C:\OUT\AGED.PDF" splits into the path "C:\OUT", without its closing backslash, and the
        // name "AGED.PDF". A name without a folder leaves the path empty.
        const std::string full = rtl::Trim(Chars(row.text, 81, 42));
        const std::size_t cut = full.find_last_of('\\');
        PrintFilePath = cut == std::string::npos ? "" : full.substr(0, cut);
        PrintFileName = rtl::Trim(cut == std::string::npos ? full : full.substr(cut + 1));
        return;
    }
    // A long printer name was kept in two fields of 42 characters.
    const std::string second = rtl::Trim(rec[rdPrintFileNameS]);
    // The first part is brought back to 42 characters before joining, so blanks lost from its end
    // do not pull the second part forward.
    PrinterName = rtl::TrimRight(second.empty() ? rec[rdPrintFileName] : Lj(rec[rdPrintFileName], 42) + second);
    PrintSizeCode = rtl::Trim(rec[rdPrintSize]);
    PrintPageLen = rtl::Trim(rec[rdPageLength]);
    // For report 1 this field holds the paper bins; the printer's name comes from rdPrintFileName
    // above.
    if (report == 1) DoPaperBinSetup(rec[rdPrinterName]);
    PrintToScreen = 0;
    // Clears what an earlier choice of file output may have left in these globals.
    PrintFileName = "";
    PrintFilePath = "";
    PrintFullName = "";
}

}  // namespace reports
