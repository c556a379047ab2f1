/*
 * Copies the report screen and the program's global switches into plain structures, so that the
 * run no longer reads the controls. ReportParamsOf takes the selection, RunOptionsOf the choices
 * that pick the program, and PostingParamsOf the extras for posting and unposting. Controls are
 * looked up by name, and the values are taken as they stand, without checking them against each
 * other.
 */
#include "reports/RunParams.h"

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "platform/rtl/SysUtils.h"
#include "reports/ReportScreen.h"

namespace reports {

namespace {

std::string FileDate(const TReportScreen& s, const char* name) { return DateToFileDate(s.Item(name).date, true); }
// Goes through the file date so that each date text has the same form; PostOk compares these texts
// for equality.
std::string DisplayDate(const TReportScreen& s, const char* name) {
    return FileDateToShortDisplayDate(FileDate(s, name), true);
}
// A check box the screen does not have counts as unchecked. The other reads call Item directly,
// without this test.
bool Checked(const TReportScreen& s, const char* name) { return s.Has(name) && s.Item(name).checked; }

}  // namespace

// Reads the same controls for every report and in both modes, without looking at the layout, so a
// field may hold a value the report does not use.
TReportParams ReportParamsOf(const TReportScreen& s, const std::string& listName, char listType) {
    TReportParams p;
    p.report = static_cast<int>(ReportNum);
    p.listMode = ListModeFlag == 1;
    p.listName = listName;
    p.listType = listType;
    p.sort = s.SortLetter();
    p.ra1 = rtl::Trim(s.Item("Ra1DBLC").text);
    p.cca = rtl::Trim(s.Item("CcaDBLC").text);
    p.clientBeg = rtl::Trim(s.Item("ClientBegEB").text);
    p.matterBeg = rtl::Trim(s.Item("MatterBegEB").text);
    p.clientEnd = rtl::Trim(s.Item("ClientEndEB").text);
    p.matterEnd = rtl::Trim(s.Item("MatterEndEB").text);
    p.tranStart = FileDate(s, "TransDateStartDTP");
    p.tranEnd = FileDate(s, "TransDateEndDTP");
    p.billStart = FileDate(s, "BillDateStDTP");
    p.billEnd = FileDate(s, "BillDateEndDTP");
    // Kept untrimmed here; Codes in the run trims it before use.
    p.bcc = s.Item("BccEB").text;
    p.bccExclude = s.Item("BccRG").itemIndex == 1;
    p.status = rtl::Trim(s.Item("StatusEB").text);
    p.minWipDollars = s.Item("MinWipDollarsSE").value;
    p.minWipAge = s.Item("MinWipAgeSE").value;
    p.minArDollars = s.Item("MinArDolSE").value;
    p.minArAge = s.Item("MinArAgeSE").value;
    p.invStart = s.Item("InvNumStSE").value;
    p.invEnd = s.Item("InvNumEndSE").value;
    p.currPeriod = Checked(s, "CurrPeriodCB");
    p.history = Checked(s, "HistoryCB");
    p.unbilled = Checked(s, "UnbilledCB");
    p.rateBreakdown = Checked(s, "RateBreakDwnCB");
    p.remind = Checked(s, "RemindStmtCB");
    p.totalsOnly = Checked(s, "TotalsOnlyCB");
    p.fees = Checked(s, "FeesCB");
    p.costs = Checked(s, "CostsCB");
    // Only item 1 turns this off, so an index of -1, nothing chosen, still means separate cases.
    p.separateCases = s.Item("SepOrMergeRG").itemIndex != 1;
    p.clientAdd = Checked(s, "ClientAddCB");
    p.subAdd = Checked(s, "SubAddCB");
    p.additAdd = Checked(s, "AdditAddCB");
    p.hiddenAdd = Checked(s, "HiddenAddCB");
    p.held = Checked(s, "HeldCB");
    p.nonHeld = Checked(s, "NonHeldCB");
    p.reports = s.Item("RepOrLabRG").itemIndex != 1;
    // The order is that of TReportParams::billTypes, and the loop is bounded by that array, so
    // both must keep the same length.
    const char* const billTypes[] = {"BillFeeCB", "BillDCostCB", "BillICostCB", "BillFCCB", "BillRetCB"};
    for (std::size_t i = 0; i < p.billTypes.size(); ++i) p.billTypes[i] = Checked(s, billTypes[i]);
    p.autoAge = Checked(s, "BGAutoAge1");
    p.groupCode = rtl::Trim(s.Item("GroupCodeEB").text);
    p.clientTot = Checked(s, "ClientTotCB");
    p.matterTot = Checked(s, "MatterTotCB");
    p.detailTot = Checked(s, "DetailTotCB");
    const int interval = s.Item("TimeIntervalRG").itemIndex;
    // The index picks the letter: 2 gives 'Q'. An index outside 0 to 3, such as -1 for no choice,
    // falls back to 'D'.
    p.timeInterval = "DMQY"[interval >= 0 && interval < 4 ? interval : 0];
    p.includeDeletedEmps = Checked(s, "CBIncludeDeletedEmps");
    p.useRa2 = Checked(s, "UseRA2inplaceofRA11");
    p.useRa3 = Checked(s, "UseRA3inplaceofRa11");
    p.includeHold = Checked(s, "IncHeldCB");
    p.billingDateOnTop = s.Item("UseSysOrBillDateRG").itemIndex == 1;
    return p;
}

TRunOptions RunOptionsOf(const TReportScreen& s, bool duplex) {
    TRunOptions o;
    o.statementTotals = Checked(s, "Statementtotals1");
    o.legacy = LegacyMode;
    // Has to be noted before the run, because RunTheReport empties the switch once its command is
    // built.
    o.krvInterrupt = !KrvInterruptSwitch.empty();
    o.duplex = duplex;
    // Courier1 wins when both items are checked. The letter ends up glued to the stem given to
    // Fendrel.exe.
    o.fontLetter = Checked(s, "Courier1") ? 'X' : Checked(s, "Consolata1") ? 'C' : 'U';
    return o;
}

TPostingParams PostingParamsOf(const TReportScreen& s) {
    TPostingParams post;
    post.unpost = UnpostMode;
    post.unattended = CmdPostRun || CmdUnpostRun;
    post.silent = CmdUnpostSilent;
    post.tranEndText = DisplayDate(s, "TransDateEndDTP");
    post.billStartText = DisplayDate(s, "BillDateStDTP");
    post.billEndText = DisplayDate(s, "BillDateEndDTP");
    // Converted the same way as the dates above, which lets PostOk find by plain comparison that
    // the range covers the working date alone.
    post.workingDateText = FileDateToShortDisplayDate(DateToFileDate(SysDate, true), true);
    post.includeBillings = Checked(s, "CheckBoxBillings");
    post.includePayments = Checked(s, "CheckBoxPAR");
    post.includeTrust = Checked(s, "CheckBoxTrust");
    post.billStartDate = s.Item("BillDateStDTP").date;
    post.billEndDate = s.Item("BillDateEndDTP").date;
    return post;
}

}  // namespace reports
