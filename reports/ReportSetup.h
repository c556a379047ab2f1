#pragma once
// Report Setup without its widgets: this workstation's report settings file (Print +
// WSID + ".lc") as a grid of 43 rows, one per report and one per group heading, with the
// checks every cell keeps, the commands that copy row 1 to every report, and saving the
// grid back into its records.
//
// TReportSetup holds what the grid and its pop-up editors show as plain data; the form
// TRepSysF shows that state, hands every user action to the method of the same name and
// shows the state again. Messages and questions go through the ui seam.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/PrintWsid.h"

class TPrntDefLogic;

namespace titan {
class TTable;
}

namespace repsetup {

inline constexpr int RowCount = 43;
inline constexpr int ColCount = 7;
enum Column { ColName = 0, ColLayout, ColLength, ColPrinter, ColCode, ColPath, ColFile };
extern const std::array<std::string, ColCount> ColumnTitles;

// The first row of each group after the first rows, and its text.
bool IsHeadingRow(int row);
std::string HeadingText(int row);
// The report a row holds; 0 for the title row and the heading rows.
int RowReport(int row);
// The row of a report; -1 for a report the grid does not hold.
int ReportRow(int reportNum);

// The print-to-file codes a row accepts ("YN", "YND", "YNR") and the list offering them.
std::string AllowedCodes(int row);
std::vector<std::string> CodeListItems(int row);
// The layouts a row accepts ("PL", or "PLD" for Pre-Billing Ledgers) and the list
// offering them, with its hint.
std::string AllowedLayouts(int row);
std::vector<std::string> LayoutListItems(int row);
std::string LayoutListHint(int row);

// The grid's letter of a stored PrintSize ("C" L, "D" D, else P) and back ("R" for P).
std::string LayoutOfPrintSize(const std::string& printSize);
std::string PrintSizeOfLayout(const std::string& layout);

inline constexpr int MinPageLength = 48;
inline constexpr int MaxPageLength = 255;
inline constexpr int DefaultPageLength = 66;
// Printer names longer than this are refused when chosen.
inline constexpr int MaxPrinterNameLength = 42;

inline const std::string WhateverPrinter = "Whatever";

// The pop-up editor shown over the current cell.
enum class Popup { None, Layout, Length, Printer, Codes, Folder };

}  // namespace repsetup

class TReportSetup {
public:
    TReportSetup();
    ~TReportSetup();
    TReportSetup(const TReportSetup&) = delete;
    TReportSetup& operator=(const TReportSetup&) = delete;

    using Grid = std::array<std::array<std::string, repsetup::ColCount>, repsetup::RowCount>;
    // Every cell as shown, with its leading blanks.
    Grid Cells;
    std::string Caption;
    // Save may be used (the change right).
    bool SaveEnabled = true;
    // The form should close (an opening failure, a database error while saving).
    bool CloseRequested = false;
    // The control that should have the focus next ("ExitBB"); the form gives it the
    // focus and clears this.
    std::string FocusRequest;
    // A cell the form should make current ({row, column}), after a refused save.
    std::optional<std::pair<int, int>> SelectRequest;

    // ---- The pop-up editors ---------------------------------------------------------------
    repsetup::Popup Shown = repsetup::Popup::None;
    std::vector<std::string> PopupItems;  // the layout, code or printer list
    int PopupIndex = -1;
    std::string PopupHint;
    int LengthValue = repsetup::DefaultPageLength;
    std::string FolderShown;               // the folder list's folder
    std::vector<std::string> PrinterItems;  // PrinterList and "Whatever"
    // Statements' bins: the group beside the printer list and its two lists (one set of
    // entries); the chosen positions and numbers are FirstPageBin and OtherPagesBin.
    bool PaperBinsShown = false;
    std::vector<std::string> BinItems;

    // ---- Opening and closing -----------------------------------------------------------
    // Opens the table, reading the grid; false (the form is not shown) after its message.
    bool FormCreate();
    // The first activation: the printer list. False when there are no printers.
    bool FirstActivation();
    // The user enters the grid: false (and the focus to Exit) without the change right.
    bool ReportSGEnter();
    void FormClose();
    // The statement row's stored layout, which its cell does not show.
    const std::string& StatementsPrintSize() const { return statementsPrintSize_; }

    // ---- Moving and typing --------------------------------------------------------------------
    // A move to another cell; false refuses it (the current cell stays).
    bool ReportSGSelectCell(int row, int col);
    int PreviousRow() const { return prevRow_; }
    int PreviousCol() const { return prevCol_; }
    // A key typed in a cell: a key the cell takes is applied to it ("\b" removes the
    // last character). False when the key was dropped.
    bool ReportSGKeyPress(int row, int col, char key);
    // A double click: true when it asks for the statement fonts (row 1, column 1).
    bool ReportSGDblClick(int row, int col);

    // ---- The pop-up choices ---------------------------------------------------------------------
    void ReportRCLBClick(int index);  // the layout list
    void ReportPlenSEChange(int value);
    void CodeListClick(int index);    // YNLB, YNRLB, ReportYNDLB
    // False when the printer was refused (its name too long).
    bool WindowsPrintersLBClick(int index);
    void PaperBinFirstPageCBChange(int index);
    void PaperBinOtherPagesCBChange(int index);
    // The folder list: moved to another folder; that folder chosen into the cell; left.
    void ReportDLBChange(const std::string& folder);
    void ReportDLBClick();
    void ReportDLBExit();
    // A click elsewhere in the grid hides the bins.
    void ReportSGClick();
    void HidePopup();

    // ---- The checks ------------------------------------------------------------------------------
    bool EditPath(int row);
    // True when the name is bad (after its message).
    bool IsFileNameBad(const std::string& name);

    // ---- Commands ---------------------------------------------------------------------------------
    // Row 1's value of a column into every report row, after the question.
    void CopyFirstToAllRows(int col);
    void CopythefirstCRtoallrows1Click() { CopyFirstToAllRows(repsetup::ColLayout); }
    void CopythefirstPageLengthtoallrows1Click() { CopyFirstToAllRows(repsetup::ColLength); }
    void CopythefirstPrinternumbertoallrows1Click() { CopyFirstToAllRows(repsetup::ColPrinter); }
    void CopythefirstYNDtoallrows1Click() { CopyFirstToAllRows(repsetup::ColCode); }
    void Copythefirstfilepathtoallrows1Click() { CopyFirstToAllRows(repsetup::ColPath); }
    void CopyALL1Click();
    // True when every row was written.
    bool SaveBBClick();
    // The change right, with NoAccessMsg when it is refused.
    bool ChangeAllowed();

    // Copying the setup to or from another workstation: the table is closed while the
    // copy runs, then opened again. After a copy FROM another workstation the grid is read
    // again, so that what is shown (and what Save would write) is the copied setup.
    bool CloseForCopy();
    bool ReopenAfterCopy(bool reread);

private:
    bool OpenTable(const std::string& failureLead);
    // Fills the grid from the records; false when they ended before row 42.
    bool ReadGrid();
    void ReadStatementsBins(const TPrintRec& settings);
    bool CheckCell(int row, int col);
    bool CheckRowDestination(int row);
    void ShowPopupFor(int row, int col, bool selectCurrent);
    void ShowCodes(int row);
    void ShowLayouts(int row);
    void ShowLength(int value);
    void ShowPrinters(int row);
    void ShowFolders(const std::string& folder);
    void FillBins(const std::string& printer);
    std::string CellValue(int row, int col) const;  // trimmed
    std::string CopySource(int col) const;

    std::unique_ptr<titan::TTable> table_;
    std::unique_ptr<TPrntDefLogic> folderCheck_;
    std::string statementsPrintSize_;
    int prevRow_ = -1;
    int prevCol_ = -1;
    int popupRow_ = -1;
    int popupCol_ = -1;
};
