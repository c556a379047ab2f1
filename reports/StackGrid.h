#pragma once
// The report stacker without its widgets: the stack chosen in the stack dialog, the tree
// of reports that can be stacked (with the report writer's reports read from its
// definition files), the checks and questions of adding an entry, the stack grid's
// re-ordering, copies and report-name label, the rights every entry needs, and the
// loading of an entry back for modifying it.
#include <optional>
#include <string>
#include <vector>

#include "reports/ReportData.h"
#include "reports/StackFiles.h"

// The open stack: its path without extension, its name without folder, and what the
// stacker is doing ("A" adding or waiting, "M" modifying, "D" deleting).
extern std::string StackPath;
extern std::string StackName;
extern std::string StackEditMode;

namespace reports {

inline constexpr int BeskSlot = 239;
inline constexpr int BeskFirstFamily = 18;
inline constexpr int BeskLastFamily = 21;

struct TBeskReport {
    std::string name;
    int number = 0;
};
// The definition file of a report-writer family (18-21) for the WSID.
std::string BeskDefinitionFile(int family, const std::string& dataFolder, const std::string& wsid);
// ReadBeskReportNames: the family's reports in file order; a file that cannot be read
// keeps the names read so far, after the message.
std::vector<TBeskReport> ReadBeskReportNames(int family);

struct TReportNode {
    std::string text;
    int number = 0;  // a report number 1-14, or (family - 17) x 1000 + the report's number
    std::vector<TReportNode> children;
};
// FillRptChoiceTreeView's nodes.
std::vector<TReportNode> ReportTreeNodes();

// The report-writer family (18-21) of a node number, 0 for a report of the table. One rule
// for the question and for the report number: the thousands give the family.
int BeskFamilyOfNode(int number);
// The ReportNum a tree node stands for.
int ReportNumOfNode(int number);
// The question asked before a node is added.
std::string AddToStackQuestion(const TReportNode& node);

// Adding is refused on a full stack (after the message).
bool StackIsFull(int entryCount);

// The stack dialog's choice: the path without extension, or nothing after the warning
// about another extension.
std::optional<std::string> StackPathOfChoice(const std::string& chosen);

// The report number (1-21) of a grid row's report code; 0 when none.
int ReportNumOfRow(const TStackRow& row);
// True when the user lacks the right of the row's report (after the message).
bool EntryRightRefused(const TStackRow& row);
// PrintTheStack's rights: report right 32 and every entry's own; true when refused.
bool StackRunRefused(const std::vector<TStackRow>& rows);

// UpDown1Click: moves the entry of row (from 1) one up or down; the row it is on after.
int MoveStackEntry(std::vector<TStackRow>& rows, int row, bool up);
// SpinEdit1Change: the row's copies; nothing for a row without a report.
void SetStackCopies(std::vector<TStackRow>& rows, int row, int copies);
// The copies a row's spin edit shows: 0 when the cell is not a number.
int StackCopiesOf(const TStackRow& row);
// SetReportNameLabel's text.
std::string StackReportLabel(const TStackRow& row);

// ---- Modifying an entry ------------------------------------------------------------------------
// The entry's record "_1" as the report-data table reads it, found by its position; nothing
// after "Unable to locate the report you wish to modify in the stack file.".
std::optional<TReportDataRec> FindStackEntry(const std::string& stackFile, const std::string& position);
// DoPaperBinSetup from the entry's PrinterName field.
void DoPaperBinSetup(const std::string& printerNameField);
// DoStackModifyPrintVariableSetup: the Printing Choices results from the entry.
void DoStackModifyPrintVariableSetup(int report, const TStackRow& row, const TReportDataRec& rec);

}  // namespace reports
