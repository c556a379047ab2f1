/*
 * Runs the screen on which a workstation's print settings, such as layout, page length, printer
 * and print-to-file destination, are shown in a grid, edited and saved. Each report has two
 * records in the print table, one with its settings and one whose DirPath holds the printer name;
 * ReadGrid joins them into one row of text cells. Typing, pop-up lists and copy commands change
 * the cells and the paper bin arrays in memory, and SaveBBClick writes them back. The pop-up
 * handlers act on popupRow_, so it has to be set before a pop-up is used. FormCreate opens the
 * table and fills the grid, and FirstActivation then loads the printers that CheckCell compares
 * with. Return values, FocusRequest, SelectRequest and CloseRequested tell the surrounding window
 * what to do next.
 */
#include "reports/ReportSetup.h"

#include <algorithm>
#include <exception>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "core/UserRights.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/print/PaperBins.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"

namespace repsetup {

// FormCreate copies these titles into row 0 as they stand, so their order has to match the Col
// constants used as column indexes.
const std::array<std::string, ColCount> ColumnTitles = {"  REPORT NAME", "  P/L", "  LEN", "  WINDOWS PRINTER",
                                                        "  YDN", "  PATH", "  FILE NAME"};

namespace {

// A row past the title is either a heading, with text and report number 0, or a report, with a
// number and empty heading text. The row tests below rely on that split.
struct RowMap {
    std::array<int, RowCount> report{};       // by row; 0 for the title and the headings
    std::array<std::string, RowCount> heading;  // by row
};

// The rows follow the file's order: a group's heading row comes before its first report.
const RowMap& Rows() {
    // Built once, on the first call. Row 0 is left for the title, and an entry with heading text
    // takes two rows: if it starts at row 5, the heading is in 5 and the report in 6. RowCount
    // must cover the title, the headings and the reports together, since the indexing is
    // unchecked.
    static const RowMap map = [] {
        RowMap m;
        int row = 1;
        for (const PrintReportRow& r : PrintReports) {
            if (*r.heading) m.heading[static_cast<std::size_t>(row++)] = r.heading;
            m.report[static_cast<std::size_t>(row++)] = r.reportNum;
        }
        return m;
    }();
    return map;
}

// Guards the lookups below, so a row outside the grid counts as neither heading nor report and
// needs no test by the caller.
bool InGrid(int row) { return row >= 0 && row < RowCount; }

}  // namespace

bool IsHeadingRow(int row) { return InGrid(row) && !Rows().heading[static_cast<std::size_t>(row)].empty(); }

std::string HeadingText(int row) { return InGrid(row) ? Rows().heading[static_cast<std::size_t>(row)] : ""; }

int RowReport(int row) { return InGrid(row) ? Rows().report[static_cast<std::size_t>(row)] : 0; }

// Searches by report number and gives -1 when no row has it. Pass a real report number: headings
// carry 0, so 0 would match a heading row instead of giving -1.
int ReportRow(int reportNum) {
    for (int row = 1; row < RowCount; ++row)
        if (RowReport(row) == reportNum) return row;
    return -1;
}

// The order of the letters matters, because CodeListClick uses the index of the chosen list item
// as a position in this string. For report 33, item 2 gives "D"; for report 38 it gives "R". The
// test is on the report number, not on the row.
std::string AllowedCodes(int row) {
    const int report = RowReport(row);
    if (report >= 31 && report <= 35) return "YND";
    if (report == 38 || report == 39) return "YNR";
    return "YN";
}

// Keep these texts in the same order as the letters of AllowedCodes; a new code needs an entry in
// both.
std::vector<std::string> CodeListItems(int row) {
    const std::string codes = AllowedCodes(row);
    if (codes == "YND") return {"Yes - Print to file", "No - Print to printer", "Print to file - Data only"};
    if (codes == "YNR") return {"Yes - Print to file", "No - Print to printer", "Required - Must print to file"};
    return {"Yes - Print to file", "No - Print to printer"};
}

// As with the codes, the letter's position is the list index: on report 2, item 2 of
// LayoutListItems is "D". The other reports have two choices.
std::string AllowedLayouts(int row) { return RowReport(row) == 2 ? "PLD" : "PL"; }

std::vector<std::string> LayoutListItems(int row) {
    if (RowReport(row) == 1) return {"10 cpi & 6 lpi", "12 cpi & 8 lpi"};
    if (RowReport(row) == 2) return {"Condensed portrait", "Condensed landscape", "10 pitch dot matrix"};
    return {"Portrait", "Landscape"};
}

std::string LayoutListHint(int row) {
    return RowReport(row) == 1 ? "cpi=characters per inch / lpi=lines per inch" : "Orientation of printing on the page";
}

// Turns the stored print size into the letter shown in the grid. Anything but "C" or "D", an empty
// field included, is shown as "P".
std::string LayoutOfPrintSize(const std::string& printSize) {
    const std::string s = rtl::Trim(printSize);
    if (s == "C") return "L";
    if (s == "D") return "D";
    return "P";
}

// The reverse of LayoutOfPrintSize, except that whatever is not "L" or "D" is stored as "R". A
// blank stored size is therefore shown as "P" and comes back from a save as "R".
std::string PrintSizeOfLayout(const std::string& layout) {
    const std::string s = rtl::UpperCase(rtl::Trim(layout));
    if (s == "L") return "C";
    if (s == "D") return "D";
    return "R";
}

}  // namespace repsetup

using namespace repsetup;

namespace {

// The one row whose layout cell shows "Fonts" in place of a letter and whose record also carries
// the paper bins; many special cases below hang on it.
constexpr int StatementsRow = 1;
const std::string kFontsCell = "Fonts";
const std::string kForbiddenNameChars =
    "File names must not contain the characters  / \\ : * ? \" < > | [ ] = , +";

void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
void Warn(const std::string& text) { ui::MessageDlg(text, ui::mtWarning, {ui::mbOK}); }
bool Ask(const std::string& text) { return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; }

bool ChangeRefused() { return RightRefused(FileRights, 27); }

// Leaves out the title and the headings, which have report number 0, as well as rows outside the
// grid. Handlers use it to check popupRow_ before they write to a cell.
bool IsReportRow(int row) { return row >= 1 && row < RowCount && RowReport(row) != 0; }

// The table is read from index 1 to 14; its element 0 is not consulted.
bool HasForbiddenChar(const std::string& s) {
    for (std::size_t i = 1; i <= 14; ++i)
        if (s.find(BadFileNameChars[i]) != std::string::npos) return true;
    return false;
}

// What the cell of a column shows for a value.
std::string CellText(int col, const std::string& value) {
    // The leading blanks are for display only. CellValue strips them before a cell is compared,
    // checked or saved, so the padding may differ without harm.
    switch (col) {
    case ColName:
    case ColPrinter:
    case ColPath:
    case ColFile: return "  " + value;
    case ColLength: return " " + value;
    default: return "   " + value;
    }
}

// On a false result, value may already hold a parsed number that is out of range, so callers have
// to use the result and not value alone.
bool PageLengthOk(const std::string& text, int& value) {
    return rtl::TryStrToInt(text, value) && value >= MinPageLength && value <= MaxPageLength;
}

}  // namespace

TReportSetup::TReportSetup() : folderCheck_(std::make_unique<TPrntDefLogic>()) {}

// Defined here, where the included headers make the held classes complete; a unique_ptr needs the
// complete type to delete its object.
TReportSetup::~TReportSetup() = default;

// Reads a cell without its display padding. Row and column are used unchecked, so callers pass
// valid ones.
std::string TReportSetup::CellValue(int row, int col) const {
    return rtl::Trim(Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
}

// ---- Opening ------------------------------------------------------------------------------

bool TReportSetup::FormCreate() {
    // Returns false when there is nothing to edit: the user declines to create the file, the
    // template is missing, the copy fails or the table does not open. A file that merely lacks
    // records still opens, after a warning.
    Caption = "Report Setup       " + DataPath + "       WSID = " + Wsid.str();
    for (auto& row : Cells) row.fill("");
    Cells[0] = ColumnTitles;

    // A workstation without its own print file can start from a copy of Print.clo in the program
    // folder, but only after the user agrees.
    const std::string file = PrintWsidFileName();
    if (!fs::FileExists(file)) {
        if (!Ask(file + " does not exist." + "\r\r" + "Do you want to create this file with default values?"))
            return false;
        if (!fs::FileExists(PgmPath + "\\Print.clo")) {
            ui::MessageDlg("The file " + PgmPath + "\\Print.clo is missing!" + ContactSuffix, ui::mtError, {ui::mbOK});
            return false;
        }
        if (!fs::CopyFile(PgmPath + "\\Print.clo", file, true)) {
            ui::MessageDlg("The " + file + " file cannot be created at this time." + ContactSuffix, ui::mtError,
                           {ui::mbOK});
            return false;
        }
    }
    if (!OpenTable("Unable to open ")) return false;
    if (!ReadGrid())
        Warn(rtl::TrimLeft(Caption) + "\r\r" + "Your PRINT" + Wsid.str() + ".LC file is incomplete!" + "\r\r" +
             "Please call Tamsel for help ");
    // Users without the right to change can still look at the grid; only saving is switched off
    // here, and the editing handlers ask for the right themselves.
    SaveEnabled = !ChangeRefused();
    return true;
}

// Either leaves table_ open with an index chosen, or reports the failure, drops the table and asks
// for the form to close. table_ is thus null whenever no table is usable, which SaveBBClick tests.
bool TReportSetup::OpenTable(const std::string& failureLead) {
    table_ = std::make_unique<titan::TTable>("ReportTB");
    table_->SetTableName(PrintWsidTableName());
    try {
        table_->Open();
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string(e.what()) + "\r\r" + failureLead + PrintWsidFileName() + ContactSuffix,
                       ui::mtError, {ui::mbOK});
        table_.reset();
        CloseRequested = true;
        return false;
    }
    try {
        // Setting the index here also shows early whether the indexes can be used. ReadGrid and
        // SaveBBClick switch to the report number index themselves, so they don't depend on this
        // choice.
        table_->SetIndexName(PrintDisplayNumIndex);
    } catch (const std::exception&) {
        ui::MessageDlg("Unable to access index 2 of ReportTB" + ContactSuffix, ui::mtError, {ui::mbOK});
        table_.reset();
        CloseRequested = true;
        return false;
    }
    return true;
}

// Each row is bound to its report's two records by their report numbers, not by their
// places in the file: a file that lacks some records (the printer records a workstation
// without printers never got, report 35's pair) still shows every report in its own row.
bool TReportSetup::ReadGrid() {
    // The rows are emptied first, so a report without a settings record shows a blank row and not
    // values from an earlier read. Row 0 keeps its titles.
    for (int row = 1; row < RowCount; ++row) {
        auto& cells = Cells[static_cast<std::size_t>(row)];
        cells.fill("");
        if (IsHeadingRow(row)) cells[ColName] = HeadingText(row);
    }
    // Cleared so that CopySource cannot use the print size of a previously read file when row 1's
    // record is absent.
    statementsPrintSize_.clear();
    bool complete = true;
    table_->SetIndexName(PrintReportNumIndex);
    for (int row = 1; row < RowCount; ++row) {
        if (!IsReportRow(row)) continue;
        const int report = RowReport(row);
        std::optional<TPrintRec> settings = FindPrintRec(*table_, report);
        const std::optional<TPrintRec> printer = FindPrintRec(*table_, PrinterRecordNum(report));
        // Judged before the next step fills in report 35, so the caller still warns about a file
        // that lacks that record.
        if (!settings || !printer) complete = false;
        // Report 35's settings are the program's own: Save adds them as shown.
        if (!settings && report == 35) settings = MakeReport35Settings();
        if (!settings) continue;
        auto& cells = Cells[static_cast<std::size_t>(row)];
        // These two tests are on rows, not report numbers. Only the displayed name is replaced: a
        // save never copies the name cell back into the record.
        std::string name = settings->RptName;
        if (row == 25) name = "Table/Emp/Security";
        if (row == 38) name = "Client, Matter, GL Control";
        cells[ColName] = CellText(ColName, name);
        // Row 1 shows a fixed word here, so its real print size is kept aside in
        // statementsPrintSize_ below.
        cells[ColLayout] =
            row == StatementsRow ? kFontsCell : CellText(ColLayout, LayoutOfPrintSize(settings->PrintSize));
        cells[ColLength] = CellText(ColLength, rtl::Trim(settings->PageLen));
        cells[ColCode] = CellText(ColCode, rtl::Trim(settings->PrntToFile));
        cells[ColPath] = CellText(ColPath, rtl::Trim(settings->DirPath));
        cells[ColFile] = CellText(ColFile, rtl::Trim(settings->FileName));
        // In the printer record, DirPath holds the printer's name. Without that record the cell
        // shows no printer, while the rest of the row is still filled.
        cells[ColPrinter] = CellText(ColPrinter, printer ? rtl::Trim(printer->DirPath) : std::string());
        if (row == StatementsRow) {
            statementsPrintSize_ = rtl::Trim(settings->PrintSize);
            ReadStatementsBins(*settings);
        }
    }
    return complete;
}

void TReportSetup::ReadStatementsBins(const TPrintRec& settings) {
    // Turns one stored bin field into a list position and a bin number. Both are set to 0 first,
    // so an empty or unreadable field leaves no bin chosen.
    const auto read = [&](const std::string& field, int which, std::array<int, 3>& bin) {
        const std::string f = rtl::Trim(field);
        bin[BinListPos] = 0;
        bin[BinNumberPos] = 0;
        if (f.empty()) return;
        if (f == "-") {
            // A bin beyond the ninth keeps "-" and is known by its number alone.
            const int number = StoredBinNumber(settings.Free, which);
            if (number > 0) {
                // Position -1 means that the number is known but its place in the list is not;
                // FillBins looks it up once the printer's bins are listed.
                bin[BinListPos] = -1;
                bin[BinNumberPos] = number;
            }
            return;
        }
        int position = 0;
        if (!rtl::TryStrToInt(f, position) || position < 0) return;
        // Free holds the two numbers in four characters each: the first page's from position 1,
        // the other pages' from position 5. With "3" in the field and "  12" in its four
        // characters, the result is position 3 and number 12. Blank characters give number 0, but
        // text that is not a number discards the position too.
        const std::string numberText = rtl::Trim(rtl::Copy(settings.Free, which * 4 + 1, 4));
        int number = 0;
        if (!numberText.empty() && !rtl::TryStrToInt(numberText, number)) return;
        bin[BinListPos] = position;
        bin[BinNumberPos] = number;
    };
    read(settings.PaperBinFirstPage, 0, FirstPageBin);
    read(settings.PaperBinOtherPages, 1, OtherPagesBin);
}

// Loads the printer list only if nothing has loaded it yet. The emptiness test is on PrinterList
// because PrinterItems has just been given an extra entry and can't be empty.
bool TReportSetup::FirstActivation() {
    FocusRequest = "ExitBB";
    if (!PrinterList) LoadPrinterList();
    PrinterItems = *PrinterList;
    PrinterItems.push_back(WhateverPrinter);
    if (PrinterList->empty()) {
        Inform("You have no windows printers.\r\rYou must have at least one printer to use this feature.");
        return false;
    }
    return true;
}

// Asks for the same right as ChangeRefused but also tells the user, so it suits commands.
// ReportSGKeyPress uses the silent form, which avoids a message at every key.
bool TReportSetup::ChangeAllowed() {
    if (!ChangeRefused()) return true;
    Inform(NoAccessMsg);
    return false;
}

bool TReportSetup::ReportSGEnter() {
    if (ChangeAllowed()) return true;
    FocusRequest = "ExitBB";
    return false;
}

void TReportSetup::FormClose() {
    table_.reset();
    folderCheck_ = std::make_unique<TPrntDefLogic>();  // the data-folder list is read again next time
}

// ---- Moving between cells --------------------------------------------------------------------

bool TReportSetup::ReportSGSelectCell(int row, int col) {
    // Returning false keeps the user in the cell being left. prevRow_ and prevCol_ move on only
    // after that cell has passed, so a bad cell is checked again at the next attempt.
    if (!ChangeAllowed()) {
        FocusRequest = "ExitBB";
        return false;
    }
    if (IsReportRow(prevRow_) && prevCol_ >= 1) {
        if (!CheckCell(prevRow_, prevCol_)) return false;
        // The path and file name are demanded together only when the row is left; within the row
        // the user can still move from one to the other to fill them in.
        if (row != prevRow_ && !CheckRowDestination(prevRow_)) return false;
    }
    HidePopup();
    prevRow_ = row;
    prevCol_ = col;
    return true;
}

// Checks the cell being left and may rewrite it, for example with capital letters. For a bad
// length, printer or code it sets the pop-up's row and column, opens the matching editor and tells
// the user, then returns false.
bool TReportSetup::CheckCell(int row, int col) {
    auto& cell = Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    const std::string value = CellValue(row, col);
    switch (col) {
    case ColLayout:
        // "Fonts" is left alone because CopySource and SaveBBClick recognise it by exact
        // comparison, which "FONTS" would fail.
        if (value != kFontsCell) cell = CellText(ColLayout, rtl::UpperCase(value));
        return true;
    case ColLength: {
        int length = 0;
        if (PageLengthOk(value, length)) return true;
        popupRow_ = row;
        popupCol_ = col;
        ShowLength(DefaultPageLength);
        Inform("Page Length must be between 48 and 255");
        return false;
    }
    case ColPrinter: {
        // The comparison is case-sensitive. While no printer list is loaded, no name counts as
        // known.
        const bool known = PrinterList && std::any_of(PrinterList->begin(), PrinterList->end(), [&](const auto& p) {
                               return rtl::Trim(p) == value;
                           });
        if (known) return true;
        popupRow_ = row;
        popupCol_ = col;
        ShowPrinters(row);
        Inform("Please choose a printer.");
        return false;
    }
    case ColCode: {
        const std::string code = rtl::UpperCase(value);
        cell = CellText(ColCode, code);
        const std::string allowed = AllowedCodes(row);
        // The length test is needed because find alone would also accept an empty cell, or "YN" as
        // part of "YND".
        if (code.size() == 1 && allowed.find(code) != std::string::npos) return true;
        popupRow_ = row;
        popupCol_ = col;
        ShowCodes(row);
        Inform(allowed == "YND"   ? "Entry must be Y,N or D"
               : allowed == "YNR" ? "Entry must be Y,N or R"
                                  : "Entry must be Y or N");
        return false;
    }
    case ColPath: return EditPath(row);
    case ColFile: return !IsFileNameBad(value);
    default: return true;
    }
}

// Only the code "N" excuses a row from having a destination; a blank code is treated like printing
// to file.
bool TReportSetup::CheckRowDestination(int row) {
    if (CellValue(row, ColCode) == "N") return true;
    if (!CellValue(row, ColPath).empty() && !CellValue(row, ColFile).empty()) return true;
    Inform("If you want to print to file you must enter a path and file name.");
    return false;
}

// ---- Typing -----------------------------------------------------------------------------------

bool TReportSetup::ReportSGKeyPress(int row, int col, char key) {
    // Returns true when the key has changed or been taken into the cell, false when it is refused.
    // Values typed piece by piece, such as lengths and paths, are judged as a whole only later, by
    // CheckCell.
    if (!IsReportRow(row) || col < ColLayout || ChangeRefused()) return false;
    auto& cell = Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    popupRow_ = row;
    popupCol_ = col;
    if (key == '\b') {
        // Layout and code are single letters, so backspace empties the whole cell. Elsewhere it
        // removes the last character and stops at the padding: "  AB" becomes "  A", then "  ",
        // and stays so.
        if (col == ColLayout || col == ColCode) {
            cell.clear();
        } else if (!rtl::Trim(cell).empty()) {
            cell.pop_back();
        }
        return true;
    }
    const char upper = rtl::UpCase(key);
    switch (col) {
    case ColLayout:
        if (AllowedLayouts(row).find(upper) == std::string::npos) {
            ShowLayouts(row);
            return false;
        }
        // The letter replaces the cell's content instead of being appended, so these cells hold no
        // more than one letter after typing. In row 1 this also replaces "Fonts".
        cell = CellText(ColLayout, std::string(1, upper));
        return true;
    case ColLength:
        if (key < '0' || key > '9') {
            Inform("Use numbers only for page length");
            int length = DefaultPageLength;
            ShowLength(PageLengthOk(CellValue(row, col), length) ? length : DefaultPageLength);
            return false;
        }
        break;
    case ColCode:
        if (AllowedCodes(row).find(upper) == std::string::npos) {
            ShowCodes(row);
            return false;
        }
        cell = CellText(ColCode, std::string(1, upper));
        return true;
    case ColFile:
        // "*" and "+" are let through because a name may begin with them; IsFileNameBad later
        // decides whether they stand in a permitted place.
        if (key != '*' && key != '+' && HasForbiddenChar(std::string(1, key))) {
            Inform("Do not use the characters  / \\ : ? \" < > |  in the print file name");
            return false;
        }
        break;
    default: break;
    }
    // An empty cell gets its column's padding before the first character. Typing 6 and 6 into an
    // empty length cell gives " 6" and then " 66".
    if (rtl::Trim(cell).empty()) cell = CellText(col, "");
    cell += key;
    return true;
}

// ---- The checks ------------------------------------------------------------------------------

bool TReportSetup::EditPath(int row) {
    // Completes the path, offers to create a missing folder and asks folderCheck_ whether the
    // folder may be used. Both CheckCell and SaveBBClick call it, so it can show dialogs and
    // create folders during a save as well.
    std::string path = CellValue(row, ColPath);
    if (CellValue(row, ColCode) != "N" && path.empty()) {
        // OK keeps the user at the cell; Cancel goes on with the empty path. CheckRowDestination
        // and SaveBBClick still stop such a row later.
        if (ui::MessageDlg("Please enter a path.", ui::mtInformation, ui::mbOKCancel) == ui::mrOk) return false;
    }
    if (!path.empty()) {
        // A path without a drive is put on the drive of the data folder: with data on D:,
        // "OUT\JAN" becomes "D:\OUT\JAN". The size test comes first so that path[1] exists.
        if (path.size() < 2 || path[1] != ':') path = fs::ExtractFileDrive(DataPath) + "\\" + path;
        std::replace(path.begin(), path.end(), '/', '\\');
        // The completed path goes into the cell before the folder tests, so the user sees it even
        // if one of them fails.
        Cells[static_cast<std::size_t>(row)][ColPath] = CellText(ColPath, path);
        if (!fs::DirectoryExists(path)) {
            popupRow_ = row;
            popupCol_ = ColPath;
            if (!Ask("This path," + path + "\r\r" + "does not exist.  Do you want to create it?")) {
                ShowFolders(fs::ExtractFileDrive(DataPath) + "\\");
                return false;
            }
            // Missing parent folders are created along with the last one.
            if (!fs::ForceDirectories(path)) {
                Inform("Unable to create the directory." + ContactSuffix);
                return false;
            }
        }
        if (!folderCheck_->IsFolderAccepted(rtl::UpperCase(rtl::Trim(path)))) {
            bool ok = true;
            TPrntDefLogic::NoPgmOrDataDir(ok);
            return false;
        }
    }
    if (Shown == Popup::Folder) HidePopup();
    return true;
}

// True means bad, and the user has already been told why. An empty name is not bad here; whether a
// name is required depends on the row's code and is tested by the callers' other checks.
bool TReportSetup::IsFileNameBad(const std::string& name) {
    if (name.find(' ') != std::string::npos) {
        Inform("The print-to-file name,  " + name + ", must not contain blanks.");
        return true;
    }
    const bool pattern = !name.empty() && (name[0] == '*' || name[0] == '+');
    if (!pattern) {
        if (!HasForbiddenChar(name)) return false;
        Inform("The print-to-file name,  " + name + ",  is not valid." + "\r" + kForbiddenNameChars);
        return true;
    }
    // A name beginning with both signs is accepted as it stands. With a single leading sign, only
    // what follows it is checked: for "*ABC" that is "ABC".
    if (name.rfind("*+", 0) == 0 || name.rfind("+*", 0) == 0) return false;
    const std::string rest = name.substr(1);
    if (!HasForbiddenChar(rest)) return false;
    Inform("The print-to-file name suffix,  " + rest + ",  is not valid." + "\r" + kForbiddenNameChars);
    return true;
}

// ---- Pop-up editors --------------------------------------------------------------------------

void TReportSetup::HidePopup() {
    // popupRow_ and popupCol_ are deliberately untouched here: WindowsPrintersLBClick still reads
    // popupRow_ after closing the pop-up.
    Shown = Popup::None;
    PopupItems.clear();
    PopupIndex = -1;
    PopupHint.clear();
}

void TReportSetup::ShowLayouts(int row) {
    Shown = Popup::Layout;
    PopupItems = LayoutListItems(row);
    PopupHint = LayoutListHint(row);
    const std::string current = CellValue(row, ColLayout);
    // Item 1, landscape in most lists, is also marked for a blank cell or "Fonts". "D" gets item 2
    // only where the list has a third item.
    PopupIndex = current == "P" ? 0 : current == "D" && PopupItems.size() > 2 ? 2 : 1;
}

void TReportSetup::ShowLength(int value) {
    Shown = Popup::Length;
    LengthValue = value;
}

void TReportSetup::ShowCodes(int row) {
    Shown = Popup::Codes;
    PopupItems = CodeListItems(row);
    // The letter's position is the list index. A letter not found becomes -1, no selection,
    // through the cast; the next line does the same for an empty cell, which find would report at
    // position 0.
    PopupIndex = static_cast<int>(AllowedCodes(row).find(CellValue(row, ColCode)));
    if (CellValue(row, ColCode).size() != 1) PopupIndex = -1;
}

void TReportSetup::ShowPrinters(int row) {
    Shown = Popup::Printer;
    PopupItems = PrinterItems;
    PopupIndex = -1;
    const std::string current = CellValue(row, ColPrinter);
    for (std::size_t i = 0; i < PopupItems.size(); ++i)
        if (rtl::Trim(PopupItems[i]) == current) PopupIndex = static_cast<int>(i);
}

void TReportSetup::ShowFolders(const std::string& folder) {
    Shown = Popup::Folder;
    FolderShown = folder;
}

// Returns true only for row 1's layout cell, which has no pop-up here, so that the caller can
// handle it. In the other cases the pop-up, if the column has one, is already open.
bool TReportSetup::ReportSGDblClick(int row, int col) {
    if (!IsReportRow(row)) return false;
    popupRow_ = row;
    popupCol_ = col;
    switch (col) {
    case ColLayout:
        if (row == StatementsRow) return true;
        ShowLayouts(row);
        break;
    case ColLength: {
        int length = DefaultPageLength;
        // The editor starts from the cell's length if it is valid, otherwise from the default, so
        // it never opens on an out-of-range number.
        ShowLength(PageLengthOk(CellValue(row, col), length) ? length : DefaultPageLength);
        break;
    }
    case ColPrinter: ShowPrinters(row); break;
    case ColCode: ShowCodes(row); break;
    case ColPath: {
        const std::string folder = CellValue(row, ColPath);
        // Starts in the row's own folder if that exists, otherwise at the root of the data drive.
        ShowFolders(!folder.empty() && fs::DirectoryExists(folder) ? folder : fs::ExtractFileDrive(DataPath) + "\\");
        break;
    }
    default: break;
    }
    return false;
}

void TReportSetup::ReportRCLBClick(int index) {
    // The lookup can come before the row test because a row outside the grid has report number 0
    // and simply gets "PL".
    const std::string layouts = AllowedLayouts(popupRow_);
    if (!IsReportRow(popupRow_) || index < 0 || index >= static_cast<int>(layouts.size())) return;
    Cells[static_cast<std::size_t>(popupRow_)][ColLayout] = CellText(ColLayout, layouts.substr(index, 1));
    HidePopup();
}

// The cell follows the editor at each change and the pop-up stays open, unlike the list choices,
// which close it.
void TReportSetup::ReportPlenSEChange(int value) {
    LengthValue = value;
    if (IsReportRow(popupRow_)) Cells[static_cast<std::size_t>(popupRow_)][ColLength] = " " + rtl::IntToStr(value);
}

void TReportSetup::CodeListClick(int index) {
    const std::string codes = AllowedCodes(popupRow_);
    if (!IsReportRow(popupRow_) || index < 0 || index >= static_cast<int>(codes.size())) return;
    // The padding differs between the two kinds of row, which has no effect on checks or saving
    // because CellValue trims it.
    Cells[static_cast<std::size_t>(popupRow_)][ColCode] =
        (codes == "YN" ? " " : "   ") + codes.substr(static_cast<std::size_t>(index), 1);
    HidePopup();
}

// Returns true only when the name was put into the cell. A name over MaxPrinterNameLength leaves
// the old printer and the open list in place.
bool TReportSetup::WindowsPrintersLBClick(int index) {
    if (!IsReportRow(popupRow_) || index < 0 || index >= static_cast<int>(PrinterItems.size())) return false;
    const std::string name = PrinterItems[static_cast<std::size_t>(index)];
    if (static_cast<int>(name.size()) > MaxPrinterNameLength) {
        Inform("Quorvant requires that the name of your default printer driver not exceed 42 characters.\r\r" + name +
               " is " + rtl::IntToStr(static_cast<int>(name.size())) + " characters long." + "\r" + "\r" +
               "Shorten it.");
        return false;
    }
    // Read before the cell is overwritten, so that row 1 can tell a new printer from the same one
    // chosen again.
    const std::string before = CellValue(popupRow_, ColPrinter);
    Cells[static_cast<std::size_t>(popupRow_)][ColPrinter] = CellText(ColPrinter, name);
    HidePopup();
    if (popupRow_ == StatementsRow) {
        // Bin positions and numbers belong to one printer, so another printer resets them;
        // choosing the same one keeps them. This has to happen before FillBins, which tries to
        // place any bin still at position -1.
        if (rtl::Trim(name) != before) {
            FirstPageBin[BinListPos] = FirstPageBin[BinNumberPos] = 0;
            OtherPagesBin[BinListPos] = OtherPagesBin[BinNumberPos] = 0;
        }
        FillBins(name);
    }
    return true;
}

void TReportSetup::FillBins(const std::string& printer) {
    BinItems.clear();
    PaperBinsShown = false;
    const auto bins = print::PaperBins(rtl::Trim(printer));
    if (!bins) {
        ui::MessageDlg("DevCap Error", ui::mtError, {ui::mbOK});
        return;
    }
    // Nameless bins are left out, so a list position counts only the named ones and may differ
    // from the bin's place in the driver's list. The number in brackets is what GetBinNumber reads
    // back from the text.
    for (const print::PaperBin& bin : *bins) {
        if (rtl::Trim(bin.name).empty()) continue;
        BinItems.push_back(bin.name + rtl::Format("     [%d]", bin.number));
    }
    // A bin known by its number alone takes its place in the list again.
    for (std::array<int, 3>* bin : {&FirstPageBin, &OtherPagesBin}) {
        // For number 260 and a list whose item 4 ends in "[260]", position -1 becomes 4. A number
        // that is not in the list ends at position 0.
        if ((*bin)[BinListPos] >= 0) continue;
        (*bin)[BinListPos] = 0;
        for (std::size_t i = 0; i < BinItems.size(); ++i)
            if (TPrntDefLogic::GetBinNumber(BinItems[i]) == (*bin)[BinNumberPos]) (*bin)[BinListPos] = static_cast<int>(i);
    }
    PaperBinsShown = true;
}

void TReportSetup::PaperBinFirstPageCBChange(int index) {
    // Position and number are changed together because a save stores both, and they must describe
    // the same bin.
    if (index < 0 || index >= static_cast<int>(BinItems.size())) return;
    FirstPageBin[BinListPos] = index;
    FirstPageBin[BinNumberPos] = TPrntDefLogic::GetBinNumber(BinItems[static_cast<std::size_t>(index)]);
}

void TReportSetup::PaperBinOtherPagesCBChange(int index) {
    if (index < 0 || index >= static_cast<int>(BinItems.size())) return;
    OtherPagesBin[BinListPos] = index;
    OtherPagesBin[BinNumberPos] = TPrntDefLogic::GetBinNumber(BinItems[static_cast<std::size_t>(index)]);
}

void TReportSetup::ReportSGClick() { PaperBinsShown = false; }

void TReportSetup::ReportDLBChange(const std::string& folder) { FolderShown = folder; }

// Copies the folder last reported by ReportDLBChange into the row. It is not checked here;
// EditPath does that when the cell is left or the grid saved.
void TReportSetup::ReportDLBClick() {
    if (!IsReportRow(popupRow_)) return;
    Cells[static_cast<std::size_t>(popupRow_)][ColPath] = CellText(ColPath, FolderShown);
}

void TReportSetup::ReportDLBExit() {
    if (Shown == Popup::Folder) HidePopup();
}

// ---- Copy commands -----------------------------------------------------------------------------

// Row 1's layout cell shows "Fonts", not a layout: its stored setting is what is copied.
std::string TReportSetup::CopySource(int col) const {
    const std::string value = CellValue(StatementsRow, col);
    // If the user has typed a letter over "Fonts", that letter is copied; otherwise the stored
    // size is translated, so "C" gives "L".
    if (col == ColLayout && (value.size() != 1 || AllowedLayouts(StatementsRow).find(value) == std::string::npos))
        return LayoutOfPrintSize(statementsPrintSize_);
    return value;
}

// Row 1 is the source and the report rows from 2 on are overwritten after one question. Names and
// file names take the default branch and are not copied.
void TReportSetup::CopyFirstToAllRows(int col) {
    if (!ChangeAllowed()) return;
    const char* lead = "";
    switch (col) {
    case ColLayout: lead = "All P/L (Portrait/Landscape) items will be set to  "; break;
    case ColLength: lead = "All Page Lengths will be set to  "; break;
    case ColPrinter: lead = "All printer names will be set to  "; break;
    case ColCode: lead = "All YDN items will be set to  "; break;
    case ColPath: lead = "All file paths will be set to  "; break;
    default: return;
    }
    const std::string value = CopySource(col);
    if (!Ask(lead + rtl::UpperCase(value) + " - Is this ok?")) return;
    // A printer name keeps its case because CheckCell compares it exactly; the other values are
    // stored in capitals.
    const std::string written = col == ColPrinter ? value : rtl::UpperCase(value);
    for (int row = 2; row < RowCount; ++row)
        if (IsReportRow(row)) Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = CellText(col, written);
}

void TReportSetup::CopyALL1Click() {
    if (!ChangeAllowed()) return;
    // Each column asks its own question, so refusing one leaves that column alone and the loop
    // goes on to the next.
    for (int col : {ColLayout, ColLength, ColPrinter, ColCode, ColPath}) CopyFirstToAllRows(col);
}

// ---- Saving --------------------------------------------------------------------------------------

bool TReportSetup::SaveBBClick() {
    // The table is absent after CloseForCopy or a failed open, and then there is nothing to write
    // to.
    if (!table_) return false;
    if (!ChangeAllowed()) return false;
    // Every row is checked before anything is written, and the rows are written in one
    // transaction: a refusal or a database error leaves the file as it was.
    for (int row = 1; row < RowCount; ++row) {
        if (!IsReportRow(row)) continue;
        // Besides checking, this completes the path in the cell, so the write loop below stores
        // the full path with its drive.
        if (!EditPath(row)) {
            SelectRequest = {row, ColPath};
            return false;
        }
        if (IsFileNameBad(CellValue(row, ColFile))) {
            SelectRequest = {row, ColFile};
            return false;
        }
        // Still needed after EditPath, which lets an empty path pass when the user answers Cancel,
        // and because IsFileNameBad accepts an empty name.
        if (CellValue(row, ColCode) != "N" && (CellValue(row, ColPath).empty() || CellValue(row, ColFile).empty())) {
            ui::MessageDlg("The print-to-file path and/or filename must not be blank", ui::mtError, {ui::mbOK});
            SelectRequest = {row, ColPath};
            return false;
        }
    }
    bool complete = true;
    try {
        // Declared inside the try block, so on an exception its destructor runs before the handler
        // below. Commit is reached only after all rows have been handled.
        TRecordTransaction transaction;
        table_->SetIndexName(PrintReportNumIndex);
        for (int row = 1; row < RowCount; ++row) {
            if (!IsReportRow(row)) continue;
            const int report = RowReport(row);
            std::optional<TPrintRec> settings = FindPrintRec(*table_, report);
            // A settings record the file lacks is made only where the program knows its
            // name (report 35); another one's row could not be shown and is not written.
            const bool newSettings = !settings && report == 35;
            if (newSettings) settings = MakeReport35Settings();
            // The row is skipped together with its printer record, but the other rows are still
            // written and committed. The user is then warned and the method returns false.
            if (!settings) {
                complete = false;
                continue;
            }
            // "Fonts" is not a layout, so it is passed on as an empty one, which PrintSizeOfLayout
            // turns into "R".
            const std::string layout = row == StatementsRow && CellValue(row, ColLayout) == kFontsCell
                                           ? std::string()
                                           : CellValue(row, ColLayout);
            settings->PrintSize = PrintSizeOfLayout(layout);
            settings->PageLen = CellValue(row, ColLength);
            settings->PrntToFile = rtl::UpperCase(CellValue(row, ColCode));
            settings->DirPath = rtl::UpperCase(CellValue(row, ColPath));
            settings->FileName = rtl::UpperCase(CellValue(row, ColFile));
            if (row == StatementsRow) {
                // The list positions go into two separate fields, while both bin numbers share
                // Free, where ReadStatementsBins finds them again.
                settings->PaperBinFirstPage = BinPositionField(FirstPageBin[BinListPos]);
                settings->PaperBinOtherPages = BinPositionField(OtherPagesBin[BinListPos]);
                settings->Free = BinNumbersField(FirstPageBin[BinNumberPos], OtherPagesBin[BinNumberPos]);
            } else {
                settings->PaperBinFirstPage = settings->PaperBinOtherPages = " ";
            }
            // Edit works on the record the table stands on, so no other lookup may come between
            // FindPrintRec and this step. That is why the printer record is looked up only after
            // the settings are posted.
            newSettings ? table_->Insert() : table_->Edit();
            WritePrintRec(*table_, *settings);
            table_->Post();
            // A missing printer record is added as the start-up check adds it.
            std::optional<TPrintRec> printer = FindPrintRec(*table_, PrinterRecordNum(report));
            const bool newPrinter = !printer;
            if (newPrinter) printer = MakePrinterRecord(report, "");
            // The name is set after the record is found or made, so both cases store the cell's
            // printer.
            printer->DirPath = CellValue(row, ColPrinter);
            newPrinter ? table_->Insert() : table_->Edit();
            WritePrintRec(*table_, *printer);
            table_->Post();
        }
        transaction.Commit();
    } catch (const std::exception&) {
        // An exception between Insert or Edit and Post leaves a change pending, which has to be
        // dropped before the form closes.
        if (table_->State() != titan::TDataSetState::dsBrowse) table_->Cancel();
        Warn(Caption + "\r\r" + "Unable to write to Print" + Wsid.str() + ".LC" + "\r\r" + "Please call Tamsel for help ");
        CloseRequested = true;
        return false;
    }
    if (!complete) {
        Warn(Caption + "\r\r" + "Writing to your PRINT" + Wsid.str() + ".LC file is incomplete!" + "\r\r" + ContactSuffix);
        return false;
    }
    // What was written is now the stored setting.
    statementsPrintSize_ = PrintSizeOfLayout(CellValue(StatementsRow, ColLayout) == kFontsCell
                                                 ? std::string()
                                                 : CellValue(StatementsRow, ColLayout));
    return true;
}

// ---- Copying between workstations -------------------------------------------------------------------

bool TReportSetup::CloseForCopy() {
    // Releases the table so that the print file is not held open while it is copied. Until
    // ReopenAfterCopy succeeds, SaveBBClick returns false.
    if (!ChangeAllowed()) return false;
    table_.reset();
    return true;
}

bool TReportSetup::ReopenAfterCopy(bool reread) {
    if (!OpenTable("Unable to re-open ")) return false;
    // With reread false the cells keep what they show, edits included; with true they are replaced
    // by the file's content, and a file lacking records only causes a warning.
    if (reread && !ReadGrid())
        Warn(rtl::TrimLeft(Caption) + "\r\r" + "Your PRINT" + Wsid.str() + ".LC file is incomplete!" + "\r\r" +
             "Please call Tamsel for help ");
    return true;
}
