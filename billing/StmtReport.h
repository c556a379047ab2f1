#pragma once
// The statement format report: the settings of the table being edited, as the editor
// shows them at that moment (unsaved changes too), one section per page of the editor,
// on the printer or in a text file. Its page heading, line advance and page breaks are
// its own: lines are not counted against a page length, and the only page breaks are
// the fixed ones between sections.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "billing/TscEditor.h"

namespace billing {

// The sections in the order of the report and of the selection dialog's items 1 to 14
// (item 0 is "None").
enum class TscSection {
    Letterhead = 1,
    Header,
    Spacing,
    ClientSummary,
    Matter,
    MatterDescription,
    TransactionDetail,
    BalanceForward,
    ColumnHeaders,
    FinChgSalesTaxSplit,
    FeeAnalysis,
    TailComments,
    ClientTotalCaptions,
    MatterTotalCaptions
};
const std::vector<std::string>& TscSectionItems();  // the dialog's fifteen items

// One line of a section: the text after the two blanks every line starts with, the empty
// lines after it, and whether only the printer gets it.
struct TscReportLine {
    std::string text;
    int blankAfter = 0;
    bool printerOnly = false;
};

// The text of a dunning message by its code; nothing when the code table has none.
using TscMessageLookup = std::function<std::optional<std::string>(const std::string& code)>;
// Looks the message up in YTable.lf through the record layer (opened when needed and
// closed afterwards).
std::optional<std::string> StatementMessage(const std::string& code);

// The lines of one section as the editor shows the table. Matter Total Captions gives
// its first half; MatterTotalsCaption2 the second.
std::vector<TscReportLine> SectionLines(TscSection section, const TTscEditor& editor, const TscMessageLookup& lookup);
std::vector<TscReportLine> MatterTotalsCaption2Lines(const TTscEditor& editor);

// "T" of the table line: the code and the description.
std::string TscTableTitle(const TTscEditor& editor);

// A whole run. section: nothing for Print All. askPrintingChoices is asked (mode 0,
// report 36) and leaves its answer in PrintDest and the rest of Printing Choices.
struct TscReportRun {
    std::optional<TscSection> section;
    std::function<void(int mode, int rptNum)> askPrintingChoices;
    TscMessageLookup lookup = StatementMessage;
};
// False when nothing was printed (no destination, the screen refused, no file).
bool PrintStmtFormatReport(const TTscEditor& editor, const TscReportRun& run);

}  // namespace billing
