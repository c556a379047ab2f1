/*
 * Builds and runs the dialog that edits tables of statement format settings, with modes for
 * copying and deleting a table and buttons that print it. The values live in Editor, chiefly in
 * its records R1 and R2; a list of bindings ties most controls to one field each, and the rest are
 * wired by hand. Data flows out through ShowTable, which redraws the controls from Editor, and
 * back through Changed, UnboundClick or a small handler, which must get a yes from BeginChange
 * before writing. While filling_ or Editor.Loading is set, handlers take a control's change as the
 * program's own and write nothing. Changing the table, the page or the mode, or closing, first
 * settles unsaved changes, and row_, lastPage_ and transShown_ remember the place to return to.
 */
#include "billing/forms/Tscu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "billing/forms/DecimalSE.h"
#include "billing/forms/TabSelU.h"
#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "core/forms/WSNamesu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

using billing::TscTrans;

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }

// A slot run through the one guard of event handlers, given the signal's arguments
// when it takes them.
template <class F>
auto Slot(F f) {
    // The choice is made at compile time: the handler gets either the signal's full argument list
    // or no arguments. A handler for clicked(bool) may therefore be written without parameters,
    // but one for currentCellChanged has to name all four integers, since a shorter list falls to
    // the empty call and does not compile.
    return [f = std::move(f)](auto&&... args) {
        ui::Guarded([&] {
            if constexpr (std::is_invocable_v<F, decltype(args)...>)
                f(args...);
            else
                f();
        });
    };
}
std::string S(const QString& s) { return rtl::FromQString(s); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
// Only mrYes counts as consent. The callers that ask about saving drop the changes on any other
// answer, so a new question must be worded so that not saying yes is the answer that discards.
bool Ask(const std::string& text) { return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; }

// The kind fixes which widget BuildPage makes, the suffix Name adds, and how ShowBound and Changed
// carry the value between widget and record. A new kind needs a case in all four places.
enum class Kind { Check, Radio, Edit, Spin, Number, Lookup };
using Items = std::vector<std::pair<char, const char*>>;

// The position in this list is the page number used by the bindings, by the switch in BuildPage
// and by TscTabIndex, so a caption cannot be moved alone. The doubled ampersand is Qt's way to
// show one ampersand in a tab instead of marking a shortcut key.
const char* const kPages[] = {"Letterhead",
                              "Header",
                              "Spacing",
                              "Client Summary",
                              "Matter",
                              "Matter Description",
                              "Transaction Details",
                              "Fee Analysis",
                              "Client Total Captions",
                              "Matter Totals Caption - 1",
                              "MatterTotals Caption - 2",
                              "Balance Forward",
                              "Column Headers ",
                              "Fin Chg, Sales Tax && Split",
                              "Tail Comments"};
// These three count from 0 in kPages and name the pages that need work when they are entered or
// left: page 6 resets its transaction type, page 2 has its margins checked, page 13 loads its
// messages.
constexpr int kDetailPage = 6;
constexpr int kSpacingPage = 2;
constexpr int kFinChgPage = 13;

// The index chosen here is kept in transShown_, cast straight to TscTrans, and used to index
// kTransPanel and detailOnly_. All of them must keep the same order.
const char* const kTransItems[] = {"Fees", "Costs", "Credits", "Retainers", "Trust"};
const char* const kTransPanel[] = {"Fees     Fees     Fees", "Costs     Costs     Costs",
                                   "Credits    Credits    Credits", "Retainers     Retainers     Retainers",
                                   "Trust     Trust     Trust"};

}  // namespace

// A control tied to one field of record 1 or 2.
struct TTscF::Bound {
    int page;
    Kind kind;
    // True places the field in Editor.R2, false in Editor.R1. RecordOf turns the flag into the
    // record itself.
    bool record2;
    std::string field;
    std::string caption;
    // For a radio group, the letter stored in the field and the caption of its button, in button
    // order. The other kinds leave it empty.
    Items items;
    int min = 0, max = 0;
    int decimals = 0;  // Number: the decimals its text takes
    // Null until BuildPage has made the page; ShowBound and Changed rely on it being set.
    QWidget* widget = nullptr;
    // The result becomes the widget's object name, by which other code finds it. LeftMargin as a
    // Spin gives LeftMarginDBSE, the name MarginsOk and the legacy margin switch look up, so a
    // changed kind or suffix breaks those look-ups.
    std::string Name() const {
        switch (kind) {
            case Kind::Check: return field + "DBCB";
            case Kind::Radio: return field + "DBRG";
            case Kind::Edit: return field + "DBE";
            case Kind::Lookup: return field + "LU";
            case Kind::Spin:
            case Kind::Number: return field + "DBSE";
        }
        // No listed kind gets here; the line gives the function a result on the path after the
        // switch.
        return field;
    }
};

namespace {

using B = std::vector<std::tuple<int, Kind, bool, std::string, std::string, Items, int, int, int>>;

// The tuple keeps the order of Bound's members from page to decimals, because Build unpacks it and
// hands the parts to Bound by position. Only Spin and Number use the range, and only Number uses
// decimals.
void Add(B& b, int page, Kind kind, bool r2, std::string field, std::string caption, Items items = {}, int min = 0,
         int max = 0, int decimals = 0) {
    b.emplace_back(page, kind, r2, std::move(field), std::move(caption), std::move(items), min, max, decimals);
}

// The order of the calls within a page is the order of its rows on the form. Field names are used
// as they are spelled, both to reach the record and to build the widget's name, so their uneven
// capitals have to stay.
B Bindings() {
    B b;
    const bool R1 = false, R2 = true;
    // 0 Letterhead
    const char* lh[] = {"LetterHead1", "LetterHead2", "LetterHead3", "LetterHead4", "Letterhead5"};
    for (int i = 0; i < 5; ++i) Add(b, 0, Kind::Edit, R1, lh[i], "Letterhead line " + std::to_string(i + 1));
    Add(b, 0, Kind::Spin, R1, "TopToLetterHead", "Space from top of page to letterhead", {}, 0, 999);
    Add(b, 0, Kind::Spin, R1, "OverStrikeLH", "Number of letterhead lines  to overstrike", {}, 0, 5);
    Add(b, 0, Kind::Spin, R1, "DetailLHLines", "Number of letterhead lines to appear on detail pages", {}, 0, 2);
    // 1 Header
    Add(b, 1, Kind::Radio, R1, "HeaderDateFmt", " Header date format ",
        {{'S', "Spelled out"}, {'N', "Numeric"}, {'O', "Omit"}});
    Add(b, 1, Kind::Check, R1, "IncludeClient", "Client matter code");
    Add(b, 1, Kind::Check, R1, "IncludeRA", "Responsible attorney 1");
    Add(b, 1, Kind::Check, R1, "IncludeCCA", "Client coordinating attorney");
    Add(b, 1, Kind::Check, R1, "IncludeInvNum", "Invoice number");
    Add(b, 1, Kind::Radio, R1, "DateFmt", " Date format ", {{'M', "MM/DD/YY"}, {'D', "DD/MM/YY"}});
    Add(b, 1, Kind::Radio, R1, "LanguageForMonth", "Language for month name",
        {{'E', "English"}, {'S', "Spanish"}, {'P', "Portuguese"}, {'F', "French"}, {'I', "Italian"}, {'G', "German"}});
    Add(b, 1, Kind::Edit, R1, "SymbolForMoney", "Symbol for money");
    Add(b, 1, Kind::Check, R1, "ReverseNameLine", "Reverse name lines");
    // The field name comes from a function that counts from 0, so comment 1 asks for index 0.
    // SaveBBClick calls the same function to find the control of a refused comment, which keeps
    // the two in step.
    for (int i = 1; i <= 12; ++i)
        Add(b, 1, Kind::Edit, R1, billing::TscHeadCommentField(i - 1), "Header Comment " + std::to_string(i));
    // 2 Spacing
    const std::pair<const char*, const char*> tops[] = {{"TopToCltName1", "Client's Name - 1st page"},
                                                        {"TopToCltName2", "Client's Name - other pages"},
                                                        {"TopToPageNum", "Page number"},
                                                        {"TopToReLine1", "Regarding lines -1st page"},
                                                        {"TopToReLine2", "Regarding lines - other pages"},
                                                        {"TopToDetail1", "Detail - 1st page"},
                                                        {"TopToDetail2", "Detail - other pages"}};
    // The page number's distance takes one digit, 0 to 9; the other distances in this list go up
    // to 999.
    for (const auto& [f, c] : tops) Add(b, 2, Kind::Spin, R1, f, c, {}, 0, std::string(f) == "TopToPageNum" ? 9 : 999);
    Add(b, 2, Kind::Spin, R1, "PageLength", "Page length", {}, 0, 999);
    Add(b, 2, Kind::Spin, R1, "BottomMargin", "Bottom ", {}, 0, 999);
    Add(b, 2, Kind::Spin, R1, "LeftMargin", "Left", {}, 0, 999);
    Add(b, 2, Kind::Spin, R1, "RightMargin", "Right ", {}, 0, 999);
    Add(b, 2, Kind::Spin, R1, "BlankSpaceBtwnACol", "Blank spaces between alpha columns", {}, 0, 999);
    // 3 Client Summary
    Add(b, 3, Kind::Radio, R1, "ClientSOML", " Client cover page format ",
        {{'S', "Summary"}, {'O', "One Line per Invoice"}, {'M', "Matter list"}, {'L', "Ledger"}});
    Add(b, 3, Kind::Radio, R1, "ClientSumPrint", " Print client summary ",
        {{'Y', "Yes - if more than 1 case "}, {'A', "Yes - even if only 1 case"}, {'N', "No"}, {'O', "Only"}});
    Add(b, 3, Kind::Check, R1, "CaseSeparatePage", "Start the statement for each matter on a separate page ");
    Add(b, 3, Kind::Check, R1, "CltSumSeparatePage", "Print client summary on separate page");
    Add(b, 3, Kind::Check, R1, "IncNonPrintData",
        "Include non-printing data from zero balance statements in client totals");
    Add(b, 3, Kind::Check, R1, "PrintAR", "Print aged receivables");
    Add(b, 3, Kind::Check, R1, "ShowYtdCtd", "Show YTD/CTD  - format as at case level");
    // 4 Matter
    Add(b, 4, Kind::Radio, R1, "SepCaseCoverPage", " Print separate cover page for each matter ",
        {{'Y', "Yes"}, {'N', "No "}, {'D', "Detail page only"}});
    Add(b, 4, Kind::Radio, R1, "OverstrikeTotals", "Over-strike totals",
        {{'A', "All"}, {'T', "Total due only"}, {'N', "None"}});
    Add(b, 4, Kind::Radio, R1, "TotCPChargeLine", " Include line for total current period charges (fees + costs) ",
        {{'Y', "Yes"}, {'N', "No"}, {'O', "Only total"}, {'S', "Include sales tax"}});
    Add(b, 4, Kind::Spin, R1, "AgingInterval", "Aging interval ", {}, 0, 99);
    Add(b, 4, Kind::Spin, R1, "AgingIntervalNum", "Aging interval number ", {}, 0, 9);
    Add(b, 4, Kind::Edit, R1, "AgingCaption", " Aging caption  ");
    Add(b, 4, Kind::Check, R1, "PrintZeroBalStmt", "Print zero balance statements(only payments && adjustments)");
    // 5 Matter Description
    for (int i = 1; i <= 20; ++i)
        Add(b, 5, Kind::Edit, R1, "CaseDescCaption" + std::to_string(i), "Caption " + std::to_string(i));
    // The limit of 20 is the number of caption fields made just above.
    Add(b, 5, Kind::Spin, R1, "CaseDescLines1", "Number of Matter descriptions to print on 1st page ", {}, 0, 20);
    Add(b, 5, Kind::Spin, R1, "CaseDescLines2", "On subsequent pages", {}, 0, 20);
    // 6 Transaction Details: the type-specific bound controls (the shared ones are rebound)
    const Items feeSorts = {{'D', "Date"}, {'E', "Employee"}, {'C', "Class"}, {'P', "Department"}, {'G', "Group"}};
    // Costs can be sorted by three of the five fee keys; the letters for employee and class are
    // not offered for them.
    const Items costSorts = {{'D', "Date"}, {'P', "Department"}, {'G', "Group"}};
    Add(b, 6, Kind::Radio, R2, "FeeSort1", " Primary sort ", feeSorts);
    Add(b, 6, Kind::Radio, R2, "FeeSort2", " Secondary sort ", feeSorts);
    Add(b, 6, Kind::Radio, R2, "FeeSort3", " Tertiary sort ", feeSorts);
    Add(b, 6, Kind::Check, R2, "FeeRepeatSort1", "Repeat primary sort datum if same as previous line");
    // This field lies in R1 while the other bound controls of the page lie in R2. Its name has no
    // type prefix either, so BuildPage names it outright to put it with the fee controls.
    Add(b, 6, Kind::Edit, R1, "NotUsed3", "Narrative description code for 'fees before discount' caption");
    Add(b, 6, Kind::Radio, R2, "CostSort1", "Primary sort", costSorts);
    Add(b, 6, Kind::Radio, R2, "CostSort2", "Secondary sort", costSorts);
    Add(b, 6, Kind::Radio, R2, "CostSort3", "Tertiary sort", costSorts);
    Add(b, 6, Kind::Check, R2, "RetPrintBalFwd", "Print retainer balance and retainer balance forward");
    Add(b, 6, Kind::Edit, R2, "RetNarrDesc", "Narrative description code for automatic retainer transfer");
    Add(b, 6, Kind::Check, R2, "TrustIncTrPastCo", "Include all trust transactions past cut-off date");
    Add(b, 6, Kind::Check, R2, "TrustPrintBalFwd", "Print trust balance and trust balance forward");
    // 7 Fee Analysis
    Add(b, 7, Kind::Radio, R2, "FeeAnalCatagory", " Fee analysis category ",
        {{'N', "Employee name"},
         {'C', "Employee code"},
         {'D', "Employee department"},
         {'L', "Employee class"},
         {'R', "Employee rate"}});
    Add(b, 7, Kind::Radio, R2, "FeeAnalWherePrint", " Where to print fee analysis ",
        {{'A', "Immediately after detail"}, {'E', "End of statement"}});
    // 8 Client Total Captions
    const std::pair<const char*, const char*> clt[] = {
        {"CltCapRe", "Re: summary of all cases"},
        {"CltCapBalFwd", "Balance forward"},
        {"CltCapNetBalFwd", "Net balance forward"},
        {"CltCapProfFees", "Professional fees"},
        {"CltCapCostAdvanced", "Costs advanced"},
        {"CltCapTotCurFC", "Total current fees && costs"},
        {"CltCapPayments", "Payments received"},
        {"CltCapLateCharges", "Late payment charges"},
        {"CltCapSalesTax", "Sales taxes"},
        {"CltCapRetBill", "Retainer billings"},
        {"CltCapTotalDue", "Total due"},
        {"CltCapRetBalFwd", "Retainer balance forward"},
        {"CltCapRetActivity", "Retainer activity"},
        {"CltCapCurRetbal", "Current retainer balance"},
        {"CltCapTrustBalFwd", "Trust balance forward"},
        {"CltCapTrustActivity", "Trust activity"},
        {"CltCapCurTrustBal", "Current trust balance"},
    };
    for (const auto& [f, c] : clt) Add(b, 8, Kind::Edit, R2, f, c);
    const char* cltCut[] = {"CltCapIncRA1",         "CltCapFeeCutOff",     "CltCapCostCutOff",     "CltCapTotFCCutOff",
                            "CltCapPayCutOff",      "CltCapLateChgCutOff", "CltCapSalesTaxCutOff", "CltCapRetCutOff",
                            "CltCapTotalDueCutOff", "CltCapRetActCutOff",  "CltCapRetBalCutOff",   "CltCapTrActCutOff",
                            "CltCapTrBalCutOff"};
    // The first name in the list is the one box here that is not a cut-off date, so it is picked
    // out by name to get its own caption.
    for (const char* f : cltCut)
        Add(b, 8, Kind::Check, R2, f, std::string(f) == "CltCapIncRA1" ? "RA1" : "Cut-off date");
    // 9 Matter Totals Caption - 1
    const std::pair<const char*, const char*> ca1[] = {
        {"CaCapOurFile", "Our file number"},
        {"CaCapRe", "Invoice No."},
        {"CaCapBalFwd", "Balance forward"},
        {"CaCapCreditApplied", "Credits applied"},
        {"CaCapNetBalFwd", "Net balance forward"},
        {"CaCapProfFee", "Professional fees"},
        {"CaCapTotShareFee", "Total sharable fees"},
        {"CaCapYourShareFee", "Your share of fees"},
        {"CaCapSaNSFees", "Shared && non-shared fees"},
        {"CaCapCostAdv", "Costs advanced"},
        {"CaCapShareCost", "Total sharable costs"},
        {"CaCapYourShareCost", "Your share of costs"},
        {"CaCapSaNSCost", "Shared && non-shared costs"},
        {"CaCapTotCurFC", "Total current fees and costs"},
    };
    for (const auto& [f, c] : ca1) Add(b, 9, Kind::Edit, R2, f, c);
    const char* ca1Cut[] = {"CaCapFeeCutOff",     "CaCapShareFeeCutOff", "CaCapPercentFee",
                            "CaCapSaNSFeeCutOff", "CaCapCostCutOff",     "CaCapShareCostCutOff",
                            "CaCapPercentCost",   "CaCapSaNSCostCutOFf", "CaCapTotFCCutOff"};
    // The caption follows from the field name: CaCapPercentFee and CaCapPercentCost contain
    // Percent and are captioned so, and the rest of the list becomes cut-off dates.
    for (const char* f : ca1Cut)
        Add(b, 9, Kind::Check, R2, f, std::string(f).find("Percent") != std::string::npos ? "Percent" : "Cut-off date");
    Add(b, 9, Kind::Edit, R1, "CaCapLessDisc", "Less write-down hours");
    // 10 Matter Totals Caption - 2
    const std::pair<const char*, const char*> ca2[] = {
        {"CaCapPayRecd", "Payments received"},
        {"CaCapLatePay", "Late payment charges"},
        {"CaCapST", "Sales tax"},
        {"CaCapRetBill", "Retainer billing"},
        {"CaCapTotDue", "Total due"},
        {"CaCapRetBalFwd", "Retainer balance forward"},
        {"CaCapRetAct", "Retainer activity"},
        {"CaCapCurrRetBal", "Current retainer balance"},
        {"CaCapTrBalFwd", "Trust balance forward"},
        {"CaCapTrAct", "Trust activity"},
        {"CaCapTrBal", "Current trust balance"},
        {"CaCapAccFeeBill", "Accumulated fee billings"},
        {"CaCapAccumCostBill", "Accumulated cost billings"},
        {"CaCapAccumFCBill", "Accumulated fee && cost billings"},
        {"CaCapAccumFeePay", "Accumulated fee  payments"},
        {"CaCapCostPay", "Accumulated cost payments"},
        {"CaCapAccumFCPay", "Accumulated fee && cost payments"},
    };
    for (const auto& [f, c] : ca2) Add(b, 10, Kind::Edit, R2, f, c);
    const char* ca2Cut[] = {"CaCapPayCutOff",     "CaCapLatePayCutOff", "CaCapSTCutOFf",
                            "CaCapRetBillCutOff", "CaCapTotDueCutOff",  "CaCapRetActCutOff",
                            "CaCapRetBalCutOFf",  "CaCapTrActCutOff",   "CaCapTrBalCutOff"};
    for (const char* f : ca2Cut) Add(b, 10, Kind::Check, R2, f, "Cut-off date");
    // 11 Balance Forward
    Add(b, 11, Kind::Check, R2, "BalFwdOmit", "Omit balance forward (also omits payments)");
    Add(b, 11, Kind::Check, R2, "BalFwdBuryReceipts", "Bury receipts in balance forward");
    Add(b, 11, Kind::Radio, R2, "BalFwdItemOrTot", " In balance forward ",
        {{'I', "Itemize invoices"}, {'T', "Total only"}});
    Add(b, 11, Kind::Radio, R2, "BalFwdWherePrint", " Where to print balance forward ",
        {{'B', "Before fee and cost charges"}, {'A', "After fee and cost charges"}});
    Add(b, 11, Kind::Radio, R2, "BalFwdPrintNet", " Print net balance forward line (balance foward less payments) ",
        {{'Y', "Yes"}, {'N', "No"}, {'D', "Only if different from original balance forward"}});
    // 12 Column Headers
    const char* heads[] = {"FeeColHeadDate",    "FeeColHeadAtty",     "FeeColHeadDesc",    "FeeColHeadHrs",
                           "FeeColHeadDcHrs",   "FeeColHeadRate",     "FeeColHeadAmt",     "FeeAnalColHeadCat",
                           "FeeAnanColHeadHrs", "FeeAnalColHeadRate", "FeeAnalColHeadAmt", "CostColHeadDate",
                           "CostColHeadAtty",   "CostColHeadDesc",    "CostColHeadAmt",    "RecColHeadDate",
                           "RecColHeadInv",     "RecColHeadDesc",     "RecColHeadAmt",     "OIColHeadInv",
                           "OIColHeadDate",     "OIColHeadPrev",      "OIColHeadCredits",  "OIColHeadNetBal",
                           "RetColHeadDate",    "RetColHeadDesc",     "RetColHeadAmt",     "TrColHeadDate",
                           "TrColHeadDesc",     "TrColHeadAmt",       "BillPayColHeadYTD", "BillPayColHeadCTD"};
    // The field name serves as the caption too, so these rows show the record's own names.
    for (const char* f : heads) Add(b, 12, Kind::Edit, R2, f, f);
    // These three headings are kept in R1, unlike the headings in the list above, which are in R2.
    for (const char* f : {"FeeAnalColHeadDcHrs", "FeeAnalColHeadDcAmt", "FeeAnalColHeadTotHrs"})
        Add(b, 12, Kind::Edit, R1, f, f);
    // 13 Fin Chg, Sales Tax & Split
    // Rates and the minimum amount keep their decimals: as many as the five characters of
    // the field leave room for, and cents for the amount.
    Add(b, 13, Kind::Number, R2, "FinChgRate", "Rate", {}, 0, 99999, 3);
    Add(b, 13, Kind::Number, R2, "FinChgMinAmt", "Minimum amount", {}, 0, 99999, 2);
    Add(b, 13, Kind::Spin, R2, "FinChgAgeOverDue", "Age overdue to apply in days", {}, 0, 999);
    Add(b, 13, Kind::Lookup, R2, "FinChg120DayMessage", "120 days");
    Add(b, 13, Kind::Lookup, R2, "FinChg90DayMessage", "90 days");
    Add(b, 13, Kind::Lookup, R2, "FinChg60DayMessage", "60 days");
    Add(b, 13, Kind::Lookup, R2, "FinChg30DayMessage", "30 days");
    Add(b, 13, Kind::Check, R2, "FinChgNoDunMessage", "Suppress dunning messages if current period payments exist");
    Add(b, 13, Kind::Check, R2, "FinChgWhenPrint", "Print dunning message even if no finance charge is assessed");
    // The sales tax rate may go below zero, while the finance charge rate starts at 0.
    Add(b, 13, Kind::Number, R2, "STRate", "Rate", {}, -99999, 99999, 3);
    Add(b, 13, Kind::Edit, R2, "STCombineCostGrp", "Cost grouping code with which to combine sales tax");
    Add(b, 13, Kind::Check, R2, "STShowAsCost", "Show sales tax as a cost item");
    // 14 Tail Comments
    for (int i = 1; i <= 12; ++i)
        Add(b, 14, Kind::Edit, R1, "TailComment" + std::to_string(i), "Tail Comment " + std::to_string(i));
    return b;
}

// Both records are handed out through their common base, so the code for bound controls works the
// same on either. The reference points into the editor and is good only as long as the editor is.
billing::TStCharRec& RecordOf(billing::TTscEditor& e, bool record2) {
    return record2 ? static_cast<billing::TStCharRec&>(e.R2) : static_cast<billing::TStCharRec&>(e.R1);
}

// A packed field is read as a number directly. Any other holds text, which is trimmed and parsed:
// " 12" gives 12, and a blank or unreadable text gives 0. Changed makes the same distinction when
// it writes.
int SpinValue(const billing::TStCharRec& r, const std::string& field) {
    if (r.F(field).packed) return r.Number(field);
    return rtl::StrToIntDef(rtl::Trim(r.Get(field)), 0);
}

// Only the first character of the stored value is compared. With the date format items M and D,
// "D" gives 1; an empty value or a letter not in the list gives -1, which ShowBound passes on as
// no choice.
int ItemOf(const Items& items, const std::string& value) {
    for (size_t i = 0; i < items.size(); ++i)
        if (!value.empty() && items[i].first == value[0]) return static_cast<int>(i);
    return -1;
}

QCheckBox* NewBox(const char* name, const char* caption, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

// ---- building --------------------------------------------------------------------------------

TTscF::TTscF(QWidget* owner) : QDialog(owner), Editor(DataPath) {
    setObjectName("TscF");
    setWindowTitle("Table of Statment Characteristics");
    // The controls have to exist before FillList and the mode choice below touch them. Building
    // also asks the records for field lengths, so those must be known before a table has been
    // opened.
    Build();
    // Held until the constructor is done, so that signals sent by controls being set up are not
    // taken for edits.
    Editor.Loading = true;
    // FormCreate: the form opens only on a data folder that has its tables.
    try {
        // When Open returns false or throws, FormInitOk is not set here, and FormActivate then
        // leaves the form unfilled.
        if (Editor.Open()) {
            FillList();
            TscChoiceRG->SetItemIndex(0);
            FormInitOk = true;
        }
    } catch (const rtl::ESilentAbort& e) {
        // An abort with an empty text shows no message; one with a text is shown with the name of
        // the table that could not be opened.
        if (*e.what())
            ui::MessageDlg(std::string(e.what()) + "\r\rUnable to open Table of statement characteristics (Tsc1TB)",
                           ui::mtError, {ui::mbOK});
    }
    Editor.Loading = false;
}

// findChildren also reaches the controls nested in the pages. Only connections that lead to this
// form are cut, so one between two children, such as the timer hiding the hint, stays until those
// children go.
TTscF::~TTscF() {
    // Deleting the controls takes the focus from the one that has it (a margin box says
    // its editing finished), after this part of the form is gone: nothing may answer.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void TTscF::Build() {
    auto* top = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    top->addLayout(upper);
    auto* left = new QVBoxLayout;
    upper->addLayout(left);
    FormatsL = new QLabel("Formats", this);
    left->addWidget(FormatsL);
    TableNameDBG = new QTableWidget(0, 1, this);
    TableNameDBG->setObjectName("TableNameDBG");
    TableNameDBG->setHorizontalHeaderLabels({"Name"});
    TableNameDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableNameDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableNameDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    TableNameDBG->verticalHeader()->hide();
    left->addWidget(TableNameDBG);
    // The table widget also reports moves made by the program. Those happen under filling_ and are
    // ignored, and so is a move to the row already recorded in row_, which keeps a redraw from
    // loading the table a second time.
    connect(TableNameDBG, &QTableWidget::currentCellChanged, this, Slot([this](int row, int, int, int) {
                if (!filling_ && row != row_) TSC1DSDataChange(row);
            }));

    auto* side = new QVBoxLayout;
    upper->addLayout(side, 1);
    TscChoiceRG =
        new forms::RadioGroup("TscChoiceRG", "Choose one",
                              {"Edit an existing table", "Create a new table", "Delete an existing table"}, this);
    side->addWidget(TscChoiceRG);
    connect(TscChoiceRG, &forms::RadioGroup::Clicked, this, Slot([this](int i) { TscChoiceRGClick(i); }));
    NewTableL = new QLabel("Enter the new table name", this);
    NewTableEB = new QLineEdit(this);
    NewTableEB->setObjectName("NewTableEB");
    NewTableEB->setMaxLength(3);
    NewTableEB->setToolTip("Enter a unique table name for the new statement characteristics table");
    // The signal used is sent for typing only, so putting back the upper-case text does not call
    // this handler again. The button's caption is then rebuilt, because it quotes the code being
    // typed.
    connect(NewTableEB, &QLineEdit::textEdited, this, Slot([this](const QString& t) {
                const QSignalBlocker block(NewTableEB);
                NewTableEB->setText(t.toUpper());
                NewTableEBChange();
            }));
    TscDescEB = new QLineEdit(this);
    TscDescEB->setObjectName("TscDescEB");
    TscDescEB->setMaxLength(30);
    CopyB = new QPushButton(this);
    CopyB->setObjectName("CopyB");
    CopyB->setToolTip("Click on this button to create a new table");
    connect(CopyB, &QPushButton::clicked, this, Slot([this] { CopyBClick(); }));
    for (QWidget* w : {static_cast<QWidget*>(NewTableL), static_cast<QWidget*>(NewTableEB),
                       static_cast<QWidget*>(new QLabel("Table Description", this)), static_cast<QWidget*>(TscDescEB),
                       static_cast<QWidget*>(CopyB)})
        side->addWidget(w);
    auto* descRow = new QHBoxLayout;
    side->addLayout(descRow);
    descRow->addWidget(new QLabel("Table Description ", this));
    TableDescEB = new QLineEdit(this);
    TableDescEB->setObjectName("TableDescEB");
    TableDescEB->setMaxLength(30);
    descRow->addWidget(TableDescEB);
    connect(TableDescEB, &QLineEdit::textEdited, this, Slot([this](const QString& t) {
                // On a refusal BeginChange has already put the stored description back in the box,
                // so the typed text must not reach Editor.
                if (!BeginChange()) return;
                Editor.DescEntry = S(t);
                UpdateButtons();
            }));
    auto* lookRow = new QHBoxLayout;
    side->addLayout(lookRow);
    lookRow->addWidget(new QLabel("Go to table for", this));
    ClientLkUp = new QLineEdit(this);
    ClientLkUp->setObjectName("ClientLkUp");
    ClientLkUp->setMaxLength(7);
    ClientLkUp->setPlaceholderText("Client code");
    MatterLkUp = new QComboBox(this);
    MatterLkUp->setObjectName("MatterLkUp");
    MatterLkUp->setEditable(true);
    MatterLkUp->setPlaceholderText("Case suffix");
    lookRow->addWidget(ClientLkUp);
    lookRow->addWidget(MatterLkUp);
    // Typing a client only refreshes the list of matters. The move to another table waits until
    // the entry is finished or a matter is picked, since that move may ask about unsaved changes.
    connect(ClientLkUp, &QLineEdit::textEdited, this, Slot([this](const QString&) { ClientLkUpChange(); }));
    connect(ClientLkUp, &QLineEdit::editingFinished, this, Slot([this] { LookUpExit(); }));
    connect(MatterLkUp, QOverload<int>::of(&QComboBox::activated), this, Slot([this](int) { LookUpExit(); }));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    top->addWidget(PageControl1, 1);
    // The whole list is in place before the first page is built. The handlers made there keep an
    // index into bound_ and look the entry up at each call, so they do not depend on the address
    // an entry had while the vector was growing.
    for (const auto& [page, kind, r2, field, caption, items, min, max, decimals] : Bindings())
        bound_.push_back(Bound{page, kind, r2, field, caption, items, min, max, decimals, nullptr});
    for (int p = 0; p < 15; ++p) PageControl1->addTab(BuildPage(p), QString::fromLatin1(kPages[p]));
    // Fifteen pages' tabs take two screens' width in one line: they stand in rows.
    top->insertWidget(top->indexOf(PageControl1), new forms::TabRows(*PageControl1, 5, this));
    // The signal arrives when the new tab is already in front, so a refusal cannot stop the change
    // and has to undo it. lastPage_ holds the page being left, and setting it back is done with
    // signals blocked so that the leaving checks do not run again.
    connect(PageControl1, &QTabWidget::currentChanged, this, Slot([this](int index) {
                if (filling_ || index == lastPage_) return;
                if (!PageControl1Changing()) {
                    // The leaving checks refused: the page stays.
                    const QSignalBlocker block(PageControl1);
                    PageControl1->setCurrentIndex(lastPage_);
                    return;
                }
                PageControl1Change();
            }));

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    const auto button = [&](QPushButton*& b, const char* name, const char* caption, const char* hint) {
        b = new QPushButton(caption, this);
        b->setObjectName(name);
        if (*hint) b->setToolTip(hint);
        buttons->addWidget(b);
    };
    button(SaveBB, "SaveBB", "Save", "Press to save any changes");
    button(CancelBB, "CancelBB", "Cancel", "Press to cancel any changes");
    button(PrintAllBB, "PrintAllBB", "Print All", "Print the current table");
    button(PrintOneBB, "PrintOneBB", "Print One", "Print the current table");
    button(HelpBB, "HelpBB", "Help", "");
    button(ExitBB, "ExitBB", "Exit", "Exit from Table of Statement Characteristics");
    connect(SaveBB, &QPushButton::clicked, this, Slot([this] { SaveBBClick(); }));
    connect(CancelBB, &QPushButton::clicked, this, Slot([this] { CancelBBClick(); }));
    // The argument tells the report what to cover: 0 prints without asking for a section, 1 first
    // lets the user choose one.
    connect(PrintAllBB, &QPushButton::clicked, this, Slot([this] { PrintBBClick(0); }));
    connect(PrintOneBB, &QPushButton::clicked, this, Slot([this] { PrintBBClick(1); }));
    connect(HelpBB, &QPushButton::clicked, this, Slot([] { ShowQuorvantHelp(); }));
    connect(ExitBB, &QPushButton::clicked, this, Slot([this] { ExitBBClick(); }));

    auto* status = new QHBoxLayout;
    top->addLayout(status);
    DataPathP = new QLabel(this);
    DataPathP->setObjectName("DataPathP");
    DataPathP->setToolTip("This is your data path");
    ReadingP = new QLabel(this);
    ReadingP->setObjectName("ReadingP");
    EditP = new QLabel(this);
    EditP->setObjectName("EditP");
    for (QLabel* l : {DataPathP, ReadingP, EditP}) status->addWidget(l);
    StaticText1 = new QLabel(this);
    StaticText1->setObjectName("StaticText1");
    StaticText1->setFrameShape(QFrame::Box);
    StaticText1->setAutoFillBackground(true);
    StaticText1->hide();
    // A single shot of three seconds hides the description hint. Each mouse move over a row with a
    // description starts it afresh, so the hint goes three seconds after the last such move.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, StaticText1, &QWidget::hide);
    // Without tracking, Qt reports mouse moves only while a button is held. The list's viewport is
    // watched to show the hint and the tab widget to hide it; eventFilter tells the two apart.
    TableNameDBG->viewport()->setMouseTracking(true);
    TableNameDBG->viewport()->installEventFilter(this);
    PageControl1->setMouseTracking(true);
    PageControl1->installEventFilter(this);
    forms::IgnoreMouseWheel(*this);
    // The form starts in edit mode, where the controls for a new table have no use.
    // TscChoiceRGClick shows them when the mode changes.
    for (QWidget* w : {static_cast<QWidget*>(NewTableL), static_cast<QWidget*>(NewTableEB),
                       static_cast<QWidget*>(TscDescEB), static_cast<QWidget*>(CopyB)})
        w->hide();
}

// Makes one page as a scrolled form in three steps: the shared controls of the transaction page if
// it is that page, then a row for each binding with this page number, then the controls with no
// single field behind them. Rows appear in the order they are added, so the steps also set the
// layout.
QWidget* TTscF::BuildPage(int page) {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QString("Page%1").arg(page));
    auto* form = new QFormLayout(inner);
    scroll->setWidget(inner);
    // Comes first so that the choice of transaction type and the boxes shared by the types stand
    // above the rows that belong to one type.
    if (page == kDetailPage) BuildDetailPage(inner);
    for (size_t i = 0; i < bound_.size(); ++i) {
        Bound& b = bound_[i];
        if (b.page != page) continue;
        const QString name = QString::fromStdString(b.Name());
        const QString caption = Q(b.caption);
        switch (b.kind) {
            case Kind::Check: {
                auto* box = new QCheckBox(caption, inner);
                b.widget = box;
                // clicked is sent for the user's action and not for setChecked, so redrawing the
                // box from the record does not write the record. The radio group and the text
                // boxes below are likewise tied to signals for user input.
                connect(box, &QCheckBox::clicked, this, Slot([this, i](bool) { Changed(bound_[i]); }));
                form->addRow(box);
                break;
            }
            case Kind::Radio: {
                std::vector<std::string> texts;
                for (const auto& item : b.items) texts.emplace_back(item.second);
                auto* group = new forms::RadioGroup(name, caption, texts, inner);
                b.widget = group;
                connect(group, &forms::RadioGroup::Clicked, this, Slot([this, i](int) { Changed(bound_[i]); }));
                form->addRow(group);
                break;
            }
            case Kind::Edit: {
                auto* edit = new QLineEdit(inner);
                b.widget = edit;
                // The limit is the field's own length in the record, so more than the field holds
                // cannot be typed.
                edit->setMaxLength(static_cast<int>(RecordOf(Editor, b.record2).F(b.field).length));
                connect(edit, &QLineEdit::textEdited, this, Slot([this, i](const QString&) { Changed(bound_[i]); }));
                form->addRow(caption, edit);
                break;
            }
            case Kind::Lookup: {
                // The code typed, or chosen from the messages listed with their texts.
                auto* combo = new QComboBox(inner);
                b.widget = combo;
                combo->setEditable(true);
                // Without this, pressing Enter on a typed code would add it to the list of
                // messages.
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->lineEdit()->setMaxLength(2);
                connect(combo, QOverload<int>::of(&QComboBox::activated), this, Slot([this, i, combo](int item) {
                            // Picking an item puts its whole text, code and description, in the
                            // edit line. The bare code from the item's data replaces it before
                            // Changed reads the line.
                            combo->setEditText(combo->itemData(item).toString());
                            Changed(bound_[i]);
                        }));
                connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                        Slot([this, i](const QString&) { Changed(bound_[i]); }));
                form->addRow(caption, combo);
                break;
            }
            case Kind::Spin: {
                auto* spin = new QSpinBox(inner);
                b.widget = spin;
                spin->setRange(b.min, b.max);
                // Unlike the signals used for boxes and text, valueChanged is also sent when the
                // program sets the value, so the handler has to check filling_.
                connect(spin, &QSpinBox::valueChanged, this, Slot([this, i](int) {
                            if (!filling_) Changed(bound_[i]);
                        }));
                form->addRow(caption, spin);
                break;
            }
            case Kind::Number: {
                auto* number = new TDecimalSE(
                    {b.decimals, b.min, b.max, RecordOf(Editor, b.record2).F(b.field).length}, inner);
                b.widget = number;
                // This control reports through a callback instead of a Qt signal, so it does not
                // pass through Slot and is wrapped in the same guard here.
                number->OnChange = [this, i] { ui::Guarded([&] { Changed(bound_[i]); }); };
                form->addRow(caption, number);
                break;
            }
        }
        b.widget->setObjectName(name);
        boundOf_[b.widget] = i;
        // The margins are checked when the user leaves either box or presses Enter in it, not on
        // each digit, because a half-typed number could fail the check.
        if (b.field == "LeftMargin" || b.field == "RightMargin")
            connect(static_cast<QSpinBox*>(b.widget), &QSpinBox::editingFinished, this, Slot([this] { MarginsOk(); }));
        if (page == kDetailPage) {
            const std::string& f = b.field;
            // The field's prefix tells which transaction type the row belongs to, as an index into
            // kTransItems. RetNarrDesc gives 3, retainers; a name that fits none of the tests
            // falls to 4, trust. No bound field goes to 2, whose rows are added in
            // BuildDetailPage.
            const int type = f.starts_with("Fee") || f == "NotUsed3" ? 0
                             : f.starts_with("Cost")                 ? 1
                             : f.starts_with("Ret")                  ? 3
                                                                     : 4;
            // A row made with a caption has a separate label, which must be hidden along with its
            // control, so both are listed. RetNarrDesc adds its label and its edit box;
            // RetPrintBalFwd is a check box without a label and adds only itself.
            detailOnly_[type].push_back(form->labelForField(b.widget) ? form->labelForField(b.widget) : b.widget);
            if (form->labelForField(b.widget)) detailOnly_[type].push_back(b.widget);
        }
    }
    // The unbound controls of the page.
    const auto box = [&](const char* name, const char* caption, const std::function<void(QCheckBox*)>& rule) {
        // Makes a box whose click goes through UnboundClick, so a rule passed here runs only after
        // the change has been allowed and begun. The rule can read the box's new state, and the
        // box is returned for callers that want to set more on it.
        QCheckBox* b = NewBox(name, caption, inner);
        connect(b, &QCheckBox::clicked, this, Slot([this, b, rule](bool) { UnboundClick(b, [b, rule] { rule(b); }); }));
        form->addRow(b);
        return b;
    };
    // Makes a text entry that writes to a string of Editor through the pointer kept in its
    // handler. That works because the string is a member of the editor and lives as long as the
    // form does.
    const auto entry = [&](const char* name, const char* caption, int length, std::string* target) {
        auto* e = new QLineEdit(inner);
        e->setObjectName(name);
        e->setMaxLength(length);
        connect(e, &QLineEdit::textEdited, this, Slot([this, e, target](const QString& t) {
                    if (Editor.Loading) return;
                    // When changes are not allowed, only this box is put back to the stored text,
                    // without starting an edit or redrawing the form. A refusal by BeginChange,
                    // further on, redraws everything.
                    if (!Editor.ChangeAllowed()) {
                        const QSignalBlocker block(e);
                        e->setText(Q(*target));
                        return;
                    }
                    if (!BeginChange()) return;
                    *target = S(t);
                    UpdateButtons();
                }));
        form->addRow(QString::fromLatin1(caption), e);
        return e;
    };
    switch (page) {
        case 0:
            for (auto [image, name, list, caption] :
                 {std::tuple{&Editor.FirstImage, "FirstImageCB", "FirstImageLB",
                             "Use image for letterhead (in lieu of text):     first page"},
                  std::tuple{&Editor.DetailImage, "DetailImageCB", "DetailImageLB",
                             "Use image for letterhead (in lieu of text): detail pages"}}) {
                auto* combo = new QComboBox(inner);
                combo->setObjectName(list);
                combo->setEditable(true);
                // The tick decides whether the file name can be entered. ShowUnbound, which runs
                // after the rule, sets the same enabled state again from the stored tick.
                box(name, caption, [this, image, combo](QCheckBox* b) {
                    image->ticked = b->isChecked();
                    combo->setEnabled(b->isChecked());
                });
                form->addRow("Name of jpg image file", combo);
                connect(combo, &QComboBox::currentTextChanged, this, [this, image, combo](const QString& t) {
                    // This signal comes for typing, for a pick from the list and for changes made
                    // by the program, so both flags are checked before it counts as an edit.
                    if (Editor.Loading || filling_) return;
                    const int chosen = combo->currentIndex();
                    if (!BeginChange()) return;
                    image->entry = S(t);
                    // entry keeps the text as it stands in the box, while selected gets the list's
                    // current item, or nothing when no item is current. ShowUnbound later uses
                    // selected to find the item again.
                    image->selected = chosen >= 0 ? S(combo->itemText(chosen)) : "";
                    UpdateButtons();
                });
            }
            break;
        case kSpacingPage:
            // These margins are shown in inches but stored in R1 as whole tenths, in fields whose
            // names speak of letterhead tabs. ShowUnbound divides by ten, so a stored 15 appears
            // as 1.5; the range of 0 to 2 inches matches 0 to 20 in the field.
            for (auto [name, caption, field] : {std::tuple{"BottomInchesSE", "Bottom ", "Letterhead2Tab"},
                                                std::tuple{"LeftInchesSE", "Left", "Letterhead3Tab"},
                                                std::tuple{"RightInchesSE", "Right ", "Letterhead4Tab"}}) {
                auto* spin = new QDoubleSpinBox(inner);
                spin->setObjectName(name);
                spin->setRange(0, 2);
                spin->setSingleStep(0.1);
                spin->setDecimals(1);
                form->addRow(QString(" Margins (inches) ") + caption, spin);
                const std::string f = field;
                connect(spin, &QDoubleSpinBox::valueChanged, this, Slot([this, f](double v) {
                            if (filling_ || Editor.Loading || !BeginChange()) return;
                            Editor.SetNumberField(false, f, billing::InchesToTenths(v));
                            UpdateButtons();
                        }));
            }
            // A click enables one set of margin boxes and disables the other, so the older and the
            // inch margins are not both open to entry. The rule writes no field, yet the click
            // passes through UnboundClick and so begins an edit like any other.
            box("InchesCB", "change legacy settings", [this](QCheckBox* b) {
                for (const char* n : {"BottomMarginDBSE", "LeftMarginDBSE", "RightMarginDBSE"})
                    if (auto* w = Control<QWidget>(n)) w->setEnabled(b->isChecked());
                for (const char* n : {"BottomInchesSE", "LeftInchesSE", "RightInchesSE"})
                    if (auto* w = Control<QWidget>(n)) w->setEnabled(!b->isChecked());
            });
            break;
        case 4: {
            const char* names[4][2] = {{"YTDFeeBillCB", "YTDCostBillCB"},
                                       {"YTDFeePayCB", "YTDCostPayCB"},
                                       {"CTDFeeBillCB", "CTDCostBillCB"},
                                       {"CTDFeePayCB", "CTDCostPayCB"}};
            const char* captions[4][2] = {{"Fee billings", "Cost billings"},
                                          {"Fee payments", "Cost payments"},
                                          {"Fee billings", "Cost billings"},
                                          {"Fee payments", "Cost payments"}};
            // The four rows of names, captions and fields follow the order of Editor.YtdCtd, since
            // one index p is used for all of them; k is 0 for fees and 1 for costs.
            const char* fields[] = {"ShowYTDBillings", "ShowYTDPayments", "ShowCTDBillings", "ShowCTDPayments"};
            for (size_t p = 0; p < 4; ++p)
                for (size_t k = 0; k < 2; ++k)
                    box(names[p][k], captions[p][k], [this, p, k, fields](QCheckBox* b) {
                        (k == 0 ? Editor.YtdCtd[p].fee : Editor.YtdCtd[p].cost) = b->isChecked();
                        // The fee tick and the cost tick of a pair share one letter in the record,
                        // so after a click on either the letter is worked out again from both.
                        Editor.R1.Set(fields[p], std::string(1, billing::PairLetter(Editor.YtdCtd[p])));
                    });
            break;
        }
        case 7: {
            // The client and matter ticks are stored together in FeeAnalPrint. Both rules
            // therefore update their own tick first and then derive the field from the whole
            // group.
            box("FeeAnalCltCB", "Client", [this](QCheckBox* b) {
                Editor.FeeAnal.Client.ticked = b->isChecked();
                Editor.R2.Set("FeeAnalPrint", std::string(1, billing::FeeAnalPrintOf(Editor.FeeAnal)));
            });
            box("FeeAnalMatCB", "Matter", [this](QCheckBox* b) {
                Editor.FeeAnal.Matter.ticked = b->isChecked();
                Editor.R2.Set("FeeAnalPrint", std::string(1, billing::FeeAnalPrintOf(Editor.FeeAnal)));
            });
            for (auto [name, caption, member, field, letter] :
                 {std::tuple{"FeeAnalCatCB", "Category", &billing::TscFeeAnal::Cat, "FeeAnalCatCol", 'C'},
                  std::tuple{"FeeAnalHrsCB", "Hours", &billing::TscFeeAnal::Hours, "FeeAnalHoursCol", 'H'},
                  std::tuple{"FeeAnalRateCB", "Rate", &billing::TscFeeAnal::Rate, "FeeAnalRateCol", 'R'},
                  std::tuple{"FeeAnalAmtCB", "Amount", &billing::TscFeeAnal::Amount, "FeeAnalAmtCol", 'A'}})
                box(name, caption, [this, member, field, letter](QCheckBox* b) {
                    (Editor.FeeAnal.*member).ticked = b->isChecked();
                    // A ticked column is stored as its own letter and an unticked one as a blank,
                    // not as Y and N: ticking Hours writes H in FeeAnalHoursCol.
                    Editor.R2.Set(field, b->isChecked() ? std::string(1, letter) : " ");
                });
            box("FeeAnalWhenPrintCB", "Print fee analysis only if fee amount equals fee billing amount",
                [this](QCheckBox* b) {
                    Editor.FeeAnal.WhenPrint.ticked = b->isChecked();
                    Editor.R2.Set("FeeAnalWhenPrint", b->isChecked() ? "Y" : "N");
                });
            // Both boxes are kept in the single field FeeAnalWCN, so the letter depends on the
            // pair and on which of the two was clicked last.
            for (bool wd : {true, false})
                box(wd ? "FeeAnalWDCB" : "FeeAnalCumCB", wd ? "Write-down hours" : "Cumulative",
                    [this, wd](QCheckBox* b) {
                        (wd ? Editor.FeeAnal.WdHrs : Editor.FeeAnal.Cumulative).ticked = b->isChecked();
                        Editor.R2.Set("FeeAnalWCN", std::string(1, billing::FeeAnalWcnAfterClick(Editor.FeeAnal, wd)));
                        ShowUnbound();
                    });
            break;
        }
        case 9: entry("GrossHrsEB", "Gross hours", 35, &Editor.GrossHrs); break;
        case 12:
            entry("CumHoursEB", "cumulative hours", 8, &Editor.CumHours);
            entry("CumAmountEB", "cumulative amount", 10, &Editor.CumAmount);
            break;
        case kFinChgPage:
            box("CompoundCB", "Compound interest", [this](QCheckBox* b) {
                billing::SetCompoundInterest(Editor.R2, b->isChecked());
                Editor.CompoundInterest.ticked = b->isChecked();
            });
            box("RoundRecepCB", "Round receptor hours to nearest tenth", [this](QCheckBox* b) {
                Editor.RoundRecep.ticked = b->isChecked();
                // FormReady is true from the end of FormActivate until CloseAll, so the notice is
                // confined to that time.
                if (b->isChecked() && Editor.FormReady)
                    Inform("Please read the documentation or contact Tamsel before using this feature!");
            })->setToolTip("Please read the documentation or Contact Tamsel before using this feature! ");
            box("ShowRecepFeesCB", "Show receptor's post-split fees in detail",
                [this](QCheckBox* b) { Editor.ShowRecepFees.ticked = b->isChecked(); });
            break;
        default: break;
    }
    return scroll;
}

// One set of controls serves all five transaction types. transShown_ says which type is on show,
// and DetailFieldsOf gives the fields of that type in R2, so each handler looks up its field at
// the moment of the click and not when the page is built.
void TTscF::BuildDetailPage(QWidget* page) {
    auto* form = static_cast<QFormLayout*>(page->layout());
    std::vector<std::string> items(std::begin(kTransItems), std::end(kTransItems));
    TranDetChoiceRG = new forms::RadioGroup("TranDetChoiceRG", " Choose transaction type ", items, page);
    connect(TranDetChoiceRG, &forms::RadioGroup::Clicked, this, Slot([this](int i) { TranDetChoiceRGClick(i); }));
    form->addRow(TranDetChoiceRG);
    auto* panel = new QLabel(page);
    panel->setObjectName("TransPanel");
    form->addRow(panel);
    // The shared boxes: each click writes the shown type's field, then the rules.
    const auto shared = [&](const char* name, const char* caption, int which) {
        QCheckBox* b = NewBox(name, caption, page);
        form->addRow(b);
        connect(b, &QCheckBox::clicked, this, Slot([this, b, which](bool ticked) {
                    // With no type chosen there is no field to write to, so the click is ignored.
                    if (Editor.Loading || transShown_ < 0) return;
                    const auto type = static_cast<TscTrans>(transShown_);
                    const billing::TscDetailFields& f = billing::DetailFieldsOf(type);
                    // The number given to each box picks its field from this list. With Costs on
                    // show, a click on Amount, number 4, writes the amount field of costs. Places
                    // 2 and 3 are empty because the two hours boxes are kept in Editor.FeeHours.
                    const std::string_view fields[] = {f.Date, f.Atty, {}, {}, f.Amt, f.Rate, f.Desc, f.Blank};
                    if (which == 2 || which == 3) {  // the fee hours boxes hold no field
                        UnboundClick(b, [this, which, ticked] {
                            (which == 2 ? Editor.FeeHours.Hrs : Editor.FeeHours.WdHrs).ticked = ticked;
                            if (which == 2) {
                                // The rules work on this local set of boxes, so what they change
                                // has to be carried back by hand: the write-down box to FeeHours,
                                // the rate and the description to R2. Leaving one out would lose
                                // its change at the redraw below.
                                billing::TscDetailBoxes d = billing::ShownDetail(Editor, TscTrans::Fee);
                                d.Hrs.ticked = ticked;
                                billing::IncFeeWDYN(d, false);
                                Editor.FeeHours.WdHrs = d.WdHrs;
                                billing::IncRateYN(d, false);
                                Editor.R2.Set("FeeIncRate", d.Rate.ticked ? "Y" : "N");
                                if (billing::IncDescYN(TscTrans::Fee, d)) Editor.R2.Set("FeeDesc", "Y");
                            }
                        });
                        // UnboundClick redraws through ShowUnbound, which does not cover the
                        // shared boxes, so they are redrawn here. This also happens when the
                        // change was refused.
                        ShowDetail();
                        return;
                    }
                    if (!BeginChange()) return;
                    Editor.SetField(true, fields[which], ticked ? "Y" : "N");
                    // Read after the field has been written, so the rules see the state with the
                    // new click in it.
                    billing::TscDetailBoxes d = billing::ShownDetail(Editor, type);
                    // Only date, attorney and amount set off these rules. They can force the
                    // description to Y, and for fees they also settle the rate again; a click on
                    // rate, description or blank column is stored as it is.
                    if (which == 0 || which == 1 || which == 4) {
                        if (billing::IncDescYN(type, d)) Editor.R2.Set(f.Desc, "Y");
                        if (type == TscTrans::Fee) {
                            billing::IncRateYN(d, false);
                            Editor.R2.Set(f.Rate, d.Rate.ticked ? "Y" : "N");
                        }
                    }
                    // A click on the amount can rule out the blank column that stands in for it,
                    // and the field is then set to N.
                    if (which == 4 && billing::IncBlnkColYN(d)) Editor.R2.Set(f.Blank, "N");
                    ShowDetail();
                    UpdateButtons();
                }));
        return b;
    };
    shared("IncDateCB", "Date ", 0);
    shared("IncAttyCB", "Attorney", 1);
    shared("IncHrsCB", "Hours", 2);
    shared("IncWDHrsCB", "Write-down hours ", 3);
    shared("IncAmtCB", "Amount", 4);
    shared("IncRateCB", "Rate", 5);
    shared("IncDescCB", "Description", 6);
    shared("BlankColCB", "Blank column for amount", 7);
    auto* lines = new QSpinBox(page);
    lines->setObjectName("BlankLinesSE");
    lines->setRange(0, 3);
    form->addRow("Number of blank lines between transactions ", lines);
    // valueChanged also fires when ShowDetail sets the number for another type. Without the
    // filling_ check, merely looking at a type would begin an edit.
    connect(lines, &QSpinBox::valueChanged, this, Slot([this](int v) {
                if (filling_ || Editor.Loading || transShown_ < 0 || !BeginChange()) return;
                Editor.SetField(true, billing::DetailFieldsOf(static_cast<TscTrans>(transShown_)).BlankLines,
                                std::to_string(v));
                UpdateButtons();
            }));
    auto* zero =
        new forms::RadioGroup("ZeroFormatRG", "Zero format for no charge items  ", {"0.00", "Blank", "N/C"}, page);
    form->addRow(zero);
    connect(zero, &forms::RadioGroup::Clicked, this, Slot([this](int i) {
                if (Editor.Loading || transShown_ < 0 || !BeginChange()) return;
                // The button's position picks the letter: 0 gives Z, 1 gives B and 2 gives N.
                // ShowDetail turns the letters back into positions, so the two must be changed
                // together.
                Editor.SetField(true, billing::DetailFieldsOf(static_cast<TscTrans>(transShown_)).ZeroFormat,
                                std::string(1, "ZBN"[i]));
                UpdateButtons();
            }));
    // Fees: stringing and the credit balance code; Credits: the quick payment discount.
    const auto unbound = [&](const char* name, const char* caption, int type, billing::TscBox* target) {
        QCheckBox* b = NewBox(name, caption, page);
        form->addRow(b);
        detailOnly_[type].push_back(b);
        connect(b, &QCheckBox::clicked, this, Slot([this, b, target](bool) {
                    UnboundClick(b, [this, b, target] {
                        target->ticked = b->isChecked();
                        // Stringing and showing hours depend on each other, so the rule is run
                        // over the pair after either is clicked. UnboundClick then redraws both
                        // boxes.
                        billing::FeeSplit(Editor.StringEntries, Editor.StringShowHours, false);
                    });
                }));
    };
    unbound("StringEntriesCB", "String entries for same timekeeper on same day", 0, &Editor.StringEntries);
    unbound("StringShowHoursCB", "Show hours after each entry", 0, &Editor.StringShowHours);
    // Makes an entry for one transaction type: its label and box both go into detailOnly_, so that
    // ShowDetail hides them for the other types. The text goes to Editor.Entries as typed, and a
    // refusal of its content comes only at saving, which SaveBBClick answers by moving the focus.
    const auto r3 = [&](const char* name, const char* caption, int length, int type, std::string* target) {
        auto* e = new QLineEdit(page);
        e->setObjectName(name);
        e->setMaxLength(length);
        form->addRow(QString::fromLatin1(caption), e);
        detailOnly_[type].push_back(form->labelForField(e));
        detailOnly_[type].push_back(e);
        connect(e, &QLineEdit::textEdited, this, Slot([this, target](const QString& t) {
                    if (Editor.Loading || !BeginChange()) return;
                    *target = S(t);
                    UpdateButtons();
                }));
    };
    r3("CreditBalNarrEB", "Narrative description code for credit balance caption", 3, 0, &Editor.Entries.CreditBalNarr);
    r3("DiscDaysEB", "Number of days to qualify for discount", 3, 2, &Editor.Entries.DiscDays);
    r3("DiscPercentEB", "Percent of discount", 2, 2, &Editor.Entries.DiscPercent);
    r3("DiscGroupEB", "Grouping code for the adjustment transaction", 2, 2, &Editor.Entries.DiscGroup);
    r3("DiscNarrEB", "Narrative code for the adjustment description", 3, 2, &Editor.Entries.DiscNarr);
    Control<QLineEdit>("DiscDaysEB")->setToolTip("1-999");
    Control<QLineEdit>("DiscPercentEB")->setToolTip("1-99");
}

// ---- showing ---------------------------------------------------------------------------------

QCheckBox* TTscF::Box(const char* name) const { return findChild<QCheckBox*>(name); }

void TTscF::FillList() {
    // Changing the number of rows can move the current cell, which would otherwise look like the
    // user choosing a table. The flag is cleared at the end whatever it was before, so this is to
    // be called outside another fill.
    filling_ = true;
    TableNameDBG->setRowCount(static_cast<int>(Editor.Codes.size()));
    for (size_t i = 0; i < Editor.Codes.size(); ++i)
        TableNameDBG->setItem(static_cast<int>(i), 0, new QTableWidgetItem(Q(Editor.Codes[i])));
    filling_ = false;
}

// Copies one field to its widget. The caller has to hold filling_ for this, since setting a spin
// box sends the same signal as a user's change and would begin an edit.
void TTscF::ShowBound(const Bound& b) {
    const billing::TStCharRec& r = RecordOf(Editor, b.record2);
    switch (b.kind) {
        case Kind::Check: static_cast<QCheckBox*>(b.widget)->setChecked(billing::FieldBoxTicked(r, b.field)); break;
        case Kind::Radio:
            static_cast<forms::RadioGroup*>(b.widget)->SetItemIndex(ItemOf(b.items, r.Get(b.field)));
            break;
        case Kind::Edit: static_cast<QLineEdit*>(b.widget)->setText(Q(r.Get(b.field))); break;
        case Kind::Lookup: static_cast<QComboBox*>(b.widget)->setEditText(Q(r.Get(b.field))); break;
        case Kind::Spin: static_cast<QSpinBox*>(b.widget)->setValue(SpinValue(r, b.field)); break;
        case Kind::Number: static_cast<TDecimalSE*>(b.widget)->SetStored(r.Get(b.field)); break;
    }
}

// Redraws the whole form from Editor and is to be called whenever the editor's content was
// replaced: another table shown, a change cancelled, a copy made. It ends with filling_ off, so it
// must not be called in the middle of another fill; Editor.Loading is put back as found.
void TTscF::ShowTable() {
    filling_ = true;
    const bool wasLoading = Editor.Loading;
    Editor.Loading = true;
    for (const Bound& b : bound_) ShowBound(b);
    ShowUnbound();
    ShowDetail();
    TableDescEB->setText(Q(Editor.DescEntry));
    // The row is found by the table's code, because its position can change when the list is
    // filled again. The move happens under filling_, so it does not load the table once more.
    const int row = Editor.IndexOf(Editor.Code);
    if (row >= 0 && row != TableNameDBG->currentRow()) TableNameDBG->setCurrentCell(row, 0);
    // Becomes -1 when the code is not in the list; ListCode then falls back to the editor's own
    // code.
    row_ = row;
    Editor.Loading = wasLoading;
    filling_ = false;
    UpdateButtons();
}

void TTscF::ShowUnbound() {
    // The earlier value is restored at the end because ShowTable calls this in the middle of its
    // own fill. Clearing the flag here would let the rest of that fill count as edits.
    const bool was = filling_;
    filling_ = true;
    const auto set = [this](const char* name, const billing::TscBox& b) {
        if (QCheckBox* box = Box(name)) {
            box->setChecked(b.ticked);
            box->setEnabled(b.enabled);
        }
    };
    const billing::TscFeeAnal& f = Editor.FeeAnal;
    set("FeeAnalCltCB", f.Client);
    set("FeeAnalMatCB", f.Matter);
    set("FeeAnalCatCB", f.Cat);
    set("FeeAnalHrsCB", f.Hours);
    set("FeeAnalRateCB", f.Rate);
    set("FeeAnalAmtCB", f.Amount);
    set("FeeAnalWhenPrintCB", f.WhenPrint);
    set("FeeAnalWDCB", f.WdHrs);
    set("FeeAnalCumCB", f.Cumulative);
    const char* ytd[4][2] = {{"YTDFeeBillCB", "YTDCostBillCB"},
                             {"YTDFeePayCB", "YTDCostPayCB"},
                             {"CTDFeeBillCB", "CTDCostBillCB"},
                             {"CTDFeePayCB", "CTDCostPayCB"}};
    // These boxes have no rule that disables them, so they are passed on as enabled.
    for (size_t p = 0; p < 4; ++p) {
        set(ytd[p][0], {Editor.YtdCtd[p].fee, true});
        set(ytd[p][1], {Editor.YtdCtd[p].cost, true});
    }
    set("StringEntriesCB", Editor.StringEntries);
    set("StringShowHoursCB", Editor.StringShowHours);
    set("RoundRecepCB", Editor.RoundRecep);
    set("ShowRecepFeesCB", Editor.ShowRecepFees);
    set("CompoundCB", Editor.CompoundInterest);
    Control<QLineEdit>("GrossHrsEB")->setText(Q(Editor.GrossHrs));
    Control<QLineEdit>("CumHoursEB")->setText(Q(Editor.CumHours));
    Control<QLineEdit>("CumAmountEB")->setText(Q(Editor.CumAmount));
    const std::pair<const char*, std::string> r3[] = {{"CreditBalNarrEB", Editor.Entries.CreditBalNarr},
                                                      {"DiscDaysEB", Editor.Entries.DiscDays},
                                                      {"DiscPercentEB", Editor.Entries.DiscPercent},
                                                      {"DiscGroupEB", Editor.Entries.DiscGroup},
                                                      {"DiscNarrEB", Editor.Entries.DiscNarr}};
    // Trailing blanks are cut for display so that they do not use up the few characters the boxes
    // take.
    for (const auto& [name, value] : r3) Control<QLineEdit>(name)->setText(Q(rtl::TrimRight(value)));
    for (auto [image, name, list] : {std::tuple{&Editor.FirstImage, "FirstImageCB", "FirstImageLB"},
                                     std::tuple{&Editor.DetailImage, "DetailImageCB", "DetailImageLB"}}) {
        auto* combo = Control<QComboBox>(list);
        // Emptying and refilling the list changes the combo's text several times; blocking its
        // signals keeps those changes from its handler.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const std::string& j : Editor.Jpegs) combo->addItem(Q(j));
        // When the selected name is not among the images listed, findText gives -1 and the combo
        // is left without a current item.
        combo->setCurrentIndex(combo->findText(Q(image->selected)));
        combo->setEnabled(image->ticked);
        Box(name)->setChecked(image->ticked);
    }
    for (auto [name, field] :
         {std::pair{"BottomInchesSE", "Letterhead2Tab"}, std::pair{"LeftInchesSE", "Letterhead3Tab"},
          std::pair{"RightInchesSE", "Letterhead4Tab"}})
        Control<QDoubleSpinBox>(name)->setValue(Editor.R1.Number(field) / 10.0);
    filling_ = was;
}

void TTscF::ShowDetail() {
    const bool was = filling_;
    filling_ = true;
    // Before a type has been chosen the page shows the fee fields, but the type group is still
    // given -1, so no choice is shown as made.
    const int type = transShown_ < 0 ? 0 : transShown_;
    const auto t = static_cast<TscTrans>(type);
    const billing::TscDetailBoxes d = billing::ShownDetail(Editor, t);
    const std::pair<const char*, billing::TscBox> boxes[] = {
        {"IncDateCB", d.Date}, {"IncAttyCB", d.Atty}, {"IncHrsCB", d.Hrs},   {"IncWDHrsCB", d.WdHrs},
        {"IncAmtCB", d.Amt},   {"IncRateCB", d.Rate}, {"IncDescCB", d.Desc}, {"BlankColCB", d.Blank}};
    for (const auto& [name, b] : boxes) {
        Box(name)->setChecked(b.ticked);
        Box(name)->setEnabled(b.enabled);
    }
    Box("IncWDHrsCB")->setVisible(t == TscTrans::Fee);
    const billing::TscDetailFields& f = billing::DetailFieldsOf(t);
    Control<QSpinBox>("BlankLinesSE")->setValue(rtl::StrToIntDef(rtl::Trim(Editor.R2.Get(f.BlankLines)), 0));
    auto* zero = Control<forms::RadioGroup>("ZeroFormatRG");
    // Types without a zero format field get no such group. Its handler relies on this, as it uses
    // the field without checking for an empty name.
    zero->setVisible(!f.ZeroFormat.empty());
    if (!f.ZeroFormat.empty()) {
        const std::string z = Editor.R2.Get(f.ZeroFormat);
        // A stored value other than the three letters selects no button, so it shows as unset and
        // stays in the record until the user picks one.
        zero->SetItemIndex(z == "Z" ? 0 : z == "B" ? 1 : z == "N" ? 2 : -1);
    }
    // Each row that belongs to one type is visible only while that type is on show; the shared
    // controls are not in these lists.
    for (int k = 0; k < 5; ++k)
        for (QWidget* w : detailOnly_[k])
            if (w) w->setVisible(k == type);
    Control<QLabel>("TransPanel")->setText(QString::fromLatin1(kTransPanel[type]));
    TranDetChoiceRG->SetItemIndex(transShown_);
    filling_ = was;
}

void TTscF::UpdateButtons() {
    // Save and Cancel follow the editor's state alone, so this must be called after each step that
    // may begin or end an edit. Otherwise the buttons and the status text would lag behind.
    SaveBB->setEnabled(Editor.Editing());
    CancelBB->setEnabled(Editor.Editing());
    EditP->setText(Editor.Editing() ? "  Edit table " : "");
}

// The number says when the caption is set: 0 at opening, 1 on return to edit mode, 2 after another
// table was shown or a change was refused, 3 after a save. Any other number, such as the 4 used
// for copying and deleting, clears the status text.
void TTscF::Caption(int occasion) {
    const std::string c = Editor.Code, d = Editor.Description;
    switch (occasion) {
        case 0:
            setWindowTitle(Q("  Table of Statement Characteristics     Reading table: " + c + " - " + d));
            ReadingP->setText(Q("  Reading table: " + c + " - " + d));
            break;
        case 1:
            setWindowTitle(Q("  Table of Statement Characteristics     -    Reading Table:  " + c + " " + d));
            ReadingP->setText(Q("  Reading table: " + c + " " + d));
            break;
        case 2:
            setWindowTitle(Q("  Table of Statement Characteristics     -    Reading Table:  " + c + "  " + d));
            ReadingP->setText(Q("  Reading table: " + c));
            break;
        case 3:
            setWindowTitle(Q(" Table of Statement Characteristics  -  Reading Table:  " + c + " - " + d));
            ReadingP->setText(Q("  Reading table: " + c + " - " + d));
            break;
        default:
            setWindowTitle("Table of Statment Characteristics");
            ReadingP->clear();
            break;
    }
}

// ---- life cycle ------------------------------------------------------------------------------

void TTscF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the window appears again. Only the first may load data, or a
    // later one could replace changes in progress.
    if (!activated_) {
        activated_ = true;
        ui::Guarded([this] { FormActivate(); });
    }
}

void TTscF::FormActivate() {
    // Goes on only when the constructor managed to open the tables; the flag is then used up, so
    // the start-up work is done once.
    if (!FormInitOk) return;
    FormInitOk = false;
    Editor.Loading = true;
    const int first = Editor.Codes.empty() ? -1 : 0;
    std::string code = first < 0 ? "" : Editor.Codes[0];
    // A table asked for by the caller takes precedence over the first in the list. If it is no
    // longer there, the user is told and the first one is shown.
    if (!RequestedTscTable.empty()) {
        if (Editor.IndexOf(RequestedTscTable) >= 0)
            code = RequestedTscTable;
        else
            ui::MessageDlg("The requested format table no longer exists. The default table will be shown.", ui::mtError,
                           {ui::mbOK});
    }
    Editor.Loading = false;
    // With an empty list the code stays empty and no table is loaded.
    if (!code.empty()) Editor.Show(code);
    // The legacy margins are changed only through "change legacy settings"; the compound
    // interest box waits for its page.
    for (const char* n : {"BottomMarginDBSE", "LeftMarginDBSE", "RightMarginDBSE"})
        Control<QWidget>(n)->setEnabled(false);
    Editor.CompoundInterest.enabled = false;
    if (TscTabIndex >= 0 && TscTabIndex < PageControl1->count()) {
        // Blocking the signal skips both the leaving checks and PageControl1Change, so the type to
        // show and lastPage_ are set by hand here.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(TscTabIndex);
        // Takes up the transaction type that CloseAll remembered; a negative value means none was
        // kept and gives Fees.
        if (TscTabIndex == kDetailPage) transShown_ = TscTransDetailChoice < 0 ? 0 : TscTransDetailChoice;
    }
    lastPage_ = PageControl1->currentIndex();
    DataPathP->setText(Q("  Data directory:  " + DataPath));
    ShowTable();
    Caption(0);
    // Set last, so that nothing done while the form was being filled counts as work on a ready
    // form.
    Editor.FormReady = true;
}

// Answers the choice of another row. In edit mode it settles unsaved changes and loads the table;
// in the two other modes it only records the row and renames the button, so that Editor.Code and
// the chosen row may differ.
void TTscF::TSC1DSDataChange(int row) {
    if (row < 0 || row >= static_cast<int>(Editor.Codes.size())) return;
    const std::string code = rtl::TrimRight(Editor.Codes[static_cast<size_t>(row)]);
    const int mode = TscChoiceRG->ItemIndex();
    // Creating and deleting work on the row chosen; the table shown stays as it is.
    if (mode == 1) {
        row_ = row;
        NewTableEBChange();
        return;
    }
    if (mode == 2) {
        row_ = row;
        CopyB->setText(Q("Delete Table " + code));
        return;
    }
    if (!AskSaveBeforeLeaving()) {
        filling_ = true;
        // The list has already moved to the new row, so after a refused save it is put back to the
        // row of the table still being edited. filling_ keeps this move from being taken as a new
        // choice.
        TableNameDBG->setCurrentCell(row_, 0);
        filling_ = false;
        return;
    }
    if (!Editor.Show(code)) {
        NewTableL->setStyleSheet("color: red");
        row_ = row;
        return;
    }
    ShowTable();
    Caption(2);
}

// Gives the code of the chosen row, the one to copy or delete, and not that of the table loaded.
// If row_ is out of range, the loaded table's code is used instead.
std::string TTscF::ListCode() const {
    if (row_ < 0 || row_ >= static_cast<int>(Editor.Codes.size())) return Editor.Code;
    return rtl::TrimRight(Editor.Codes[static_cast<size_t>(row_)]);
}

// Returns true when nothing is left to lose: there was no edit, it was saved, or it was dropped.
// False means the save was refused for a reason the user can mend, and the caller must then stay
// where it is. The controls are not redrawn here.
bool TTscF::AskSaveBeforeLeaving() {
    if (!Editor.Editing()) return true;
    if (Ask("Do you want to save the changes you've made in the " + Editor.Code + " table?")) {
        if (!Editor.Post()) {
            // Refused with its reason said: the changes stay for the user to mend. A user
            // who may not change the table has nothing that could be kept.
            if (!billing::TTscEditor::PostRefusedByRight()) {
                UpdateButtons();
                return false;
            }
            // Ends the edit, as a user without the right could never save it and would otherwise
            // be unable to leave the table.
            Editor.Cancel();
        }
        // setChecked does not send clicked, so clearing this box starts no new edit.
        if (auto* legacy = Box("InchesCB")) legacy->setChecked(false);
    } else {
        Editor.Cancel();
    }
    UpdateButtons();
    return true;
}

void TTscF::TscChoiceRGClick(int item) {
    // Creating and deleting are guarded by separate rights. When one is missing, the mode falls
    // back to editing and the method carries on with item 0, so the controls are set for that mode
    // as well.
    if ((item == 1 && RightRefused(FileRights, 24)) || (item == 2 && RightRefused(FileRights, 25))) {
        Inform(NoAccessMsg);
        TscChoiceRG->SetItemIndex(0);
        item = 0;
    }
    // The pages go while another table is copied or deleted: the changes shown on them
    // are saved or given up first.
    if (item != 0 && !AskSaveBeforeLeaving()) {
        TscChoiceRG->SetItemIndex(0);
        return;
    }
    // After a Cancel in the question above the controls still hold the dropped values, so they are
    // redrawn before the pages are hidden.
    if (item != 0) ShowTable();
    const bool edit = item == 0;
    // Hides what differs between the modes, and each branch below then shows what it needs. A
    // control added to one mode has to be put in this list too, or it stays visible in the others.
    for (QWidget* w : {static_cast<QWidget*>(CopyB), static_cast<QWidget*>(SaveBB), static_cast<QWidget*>(CancelBB),
                       static_cast<QWidget*>(PrintAllBB), static_cast<QWidget*>(PrintOneBB),
                       static_cast<QWidget*>(NewTableL), static_cast<QWidget*>(PageControl1)})
        w->setVisible(false);
    NewTableEB->setVisible(item == 1);
    TscDescEB->setVisible(item == 1);
    TableDescEB->setVisible(edit);
    ClientLkUp->setVisible(edit);
    MatterLkUp->setVisible(edit);
    if (edit) {
        FormatsL->setText("Formats");
        for (QWidget* w :
             {static_cast<QWidget*>(SaveBB), static_cast<QWidget*>(CancelBB), static_cast<QWidget*>(PrintAllBB),
              static_cast<QWidget*>(PrintOneBB), static_cast<QWidget*>(PageControl1)})
            w->setVisible(true);
        UpdateButtons();
        Caption(1);
        // The list may have moved while no table was shown.
        if (ListCode() != Editor.Code && Editor.Show(ListCode())) ShowTable();
        return;
    }
    // No table is being read in these modes, so the caption goes back to its plain form.
    Caption(4);
    CopyB->setVisible(true);
    if (item == 1) {
        FormatsL->setText("Choose an existing table to copy");
        NewTableL->setVisible(true);
        NewTableEB->setFocus();
        NewTableEBChange();
    } else {
        FormatsL->setText("Choose an existing table to delete");
        CopyB->setText(Q("Delete table " + ListCode()));
        CopyB->setToolTip(Q("Press button to delete Table " + ListCode()));
    }
}

void TTscF::NewTableEBChange() {
    const std::string n = billing::TscCode(S(NewTableEB->text()));
    // Shows a question mark until a usable code is typed: with table A chosen and the entry empty,
    // the button reads "Copy Table A to Table ?".
    const std::string target = n.empty() ? "?" : n;
    CopyB->setText(Q("Copy Table " + ListCode() + " to Table " + target));
    CopyB->setToolTip(Q("Press button to copy Table " + ListCode() + " to Table " + target));
}

// One button does the work of two modes, and the mode chosen at the time of the click decides
// between them. In edit mode it is hidden and does nothing.
void TTscF::CopyBClick() {
    if (TscChoiceRG->ItemIndex() == 1) {
        const std::string n = billing::TscCode(S(NewTableEB->text()));
        if (n.empty()) {
            NewTableEB->setFocus();
            NewTableL->setStyleSheet("color: red");
            return;
        }
        NewTableL->setStyleSheet("");
        const std::string desc = S(TscDescEB->text());
        // The source is the row chosen in the list, which need not be the table last shown. On
        // failure the label turns red and the typed code stays so that it can be corrected.
        if (!Editor.Copy(ListCode(), n, desc)) {
            NewTableL->setStyleSheet("color: red");
            NewTableEB->setFocus();
            return;
        }
        // The list is refilled before the redraw, because ShowTable looks for the current table's
        // row in it.
        FillList();
        ShowTable();
        CopyB->setText(Q("Copy Table " + n + " to Table    "));
        // Clearing the entry by program does not send textEdited, so the caption just set on the
        // button is not overwritten.
        NewTableEB->clear();
        TscDescEB->clear();
        NewTableEB->setFocus();
        return;
    }
    if (TscChoiceRG->ItemIndex() == 2) {
        // Kept in a variable because the list is refilled and row_ moves before the last message
        // is made; ListCode would by then name another table.
        const std::string deleted = ListCode();
        if (!Editor.Delete(deleted)) return;
        FillList();
        ShowTable();
        CopyB->setText(Q(deleted + " table deleted"));
    }
}

// A save can end in three ways. If an entry was refused, the focus goes to it and the edit goes
// on; if no edit is open any more, the list and the table are shown as they are now; on success
// the form is redrawn with the stored values.
void TTscF::SaveBBClick() {
    if (!Editor.Save()) {
        if (Editor.LastRefusal) {
            using E = billing::TscRefusal::Entry;
            const billing::TscRefusal& r = *Editor.LastRefusal;
            // Stays null if the refusal concerns an entry not listed below, and the focus then
            // does not move.
            QWidget* focus = nullptr;
            switch (r.entry) {
                case E::DiscDays: focus = Control<QWidget>("DiscDaysEB"); break;
                case E::DiscPercent: focus = Control<QWidget>("DiscPercentEB"); break;
                case E::HeadComment:
                    focus = Control<QWidget>((billing::TscHeadCommentField(r.line) + "DBE").c_str());
                    break;
                case E::TailComment:
                    focus = Control<QWidget>(("TailComment" + std::to_string(r.line + 1) + "DBE").c_str());
                    break;
                case E::FirstImage: focus = Control<QWidget>("FirstImageLB"); break;
                case E::DetailImage: focus = Control<QWidget>("DetailImageLB"); break;
            }
            if (focus) focus->setFocus();
        } else if (!Editor.Editing()) {
            // The change could not begin: the table is shown as it is now.
            FillList();
            ShowTable();
        }
        UpdateButtons();
        return;
    }
    // The switch for the older margins holds for one edit only and is cleared once that edit is
    // saved.
    if (auto* legacy = Box("InchesCB")) legacy->setChecked(false);
    ShowTable();
    Caption(3);
}

void TTscF::CancelBBClick() {
    Editor.Cancel();
    // Cancel acts on the editor; the controls keep the dropped entries until they are redrawn.
    ShowTable();
}

// Exit and every other way of closing end in done(), which asks about changes once.
void TTscF::ExitBBClick() { accept(); }

// Returning without calling the base class keeps the dialog open, which is how a refused save
// stops the closing.
void TTscF::done(int result) {
    if (!closing_) {
        // A save refused on the way out keeps the form open on the changes it refused.
        if (!AskSaveBeforeLeaving()) return;
        // Set before CloseAll so that another call to done does not ask again or close the files
        // twice.
        closing_ = true;
        CloseAll();
    }
    QDialog::done(result);
}

// The events are only observed and then passed on, so the list and the tabs still handle their own
// mouse moves. A move over the tab widget hides the hint that belongs to the list.
bool TTscF::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == TableNameDBG->viewport())
            TableNameDBGMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint().y());
        else
            StaticText1->hide();
    }
    return QDialog::eventFilter(watched, event);
}

void TTscF::TableNameDBGMouseMove(int y) {
    // Below the last row this gives -1, which leads to an empty text and hides the hint. The row
    // also serves as the index into Editor.TscDescList, so that list has to keep the order of the
    // rows.
    const int row = TableNameDBG->rowAt(y);
    const std::string entry = row >= 0 && row < static_cast<int>(Editor.TscDescList.size())
                                  ? Editor.TscDescList[static_cast<size_t>(row)]
                                  : "";
    // An entry starts with the code in a fixed width, and the description follows it. An entry no
    // longer than the code has no description; of a longer one at most 50 characters are shown.
    const std::string text = entry.size() > billing::kTscCodeLength ? entry.substr(billing::kTscCodeLength, 50) : "";
    if (rtl::Trim(text).empty()) {
        StaticText1->hide();
        return;
    }
    StaticText1->setText(Q(text));
    StaticText1->adjustSize();
    // The hint is a child of the form, not of the list, so the row's place is converted to the
    // form's coordinates. It sits two pixels below the top of the row.
    const QPoint at = TableNameDBG->viewport()->mapTo(this, QPoint(0, TableNameDBG->rowViewportPosition(row) + 2));
    StaticText1->move(at);
    StaticText1->raise();
    StaticText1->show();
    Timer1->start();
}

void TTscF::keyPressEvent(QKeyEvent* event) {
    // Escape takes the same way as the Exit button. The base class would reject the dialog
    // instead, and the caller would see a different result.
    if (event->key() == Qt::Key_Escape) {
        ui::Guarded([this] { ExitBBClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTscF::CloseAll() {
    Editor.FormReady = false;
    // Remembers the transaction type only when its page is in front, so that closing from another
    // page leaves the earlier choice alone.
    if (PageControl1->currentIndex() == kDetailPage) TscTransDetailChoice = transShown_;
    // Each file is closed in a try of its own, so a failure with the first does not leave the
    // second open.
    for (int slot : {TscNum, YTableNum}) try {
            CloseBtrFile(slot);
        } catch (const rtl::ESilentAbort&) {
            // Nothing is left to write; the form closes whatever the layer says.
        }
}

// ---- pages -----------------------------------------------------------------------------------

bool TTscF::MarginsOk() {
    // Works on the values in the two boxes, not on the record, so it also judges a margin that has
    // not been saved yet.
    if (billing::MarginsOk(Control<QSpinBox>("LeftMarginDBSE")->value(), Control<QSpinBox>("RightMarginDBSE")->value()))
        return true;
    ui::MessageDlg(billing::MarginsMsg, ui::mtError, {ui::mbOK});
    Control<QWidget>("RightMarginDBSE")->setFocus();
    return false;
}

bool TTscF::PageControl1Changing() {
    // The tab widget is already on the new page here, so the page being left is taken from
    // lastPage_. The margins are checked before the question about saving, and even when nothing
    // was edited.
    if (lastPage_ == kSpacingPage && !MarginsOk()) return false;
    if (Editor.Editing()) {
        if (Ask("Save Changes?")) {
            // A refused save keeps the page with the changes it refused.
            if (!Editor.Post()) {
                if (!billing::TTscEditor::PostRefusedByRight()) return false;
                Editor.Cancel();
            }
        } else {
            Editor.Cancel();
        }
        // Needed after both answers: the controls may still show entries that were dropped, or
        // differ from what was stored.
        ShowTable();
    }
    if (auto* legacy = Box("InchesCB")) legacy->setChecked(false);
    UpdateButtons();
    return true;
}

void TTscF::PageControl1Change() {
    const int page = PageControl1->currentIndex();
    lastPage_ = page;
    if (page == kDetailPage) {
        // TranDetChoiceRGClick ignores a choice equal to the one on show. Setting -1 first makes
        // the call take effect, so each entry to the page starts with Fees.
        transShown_ = -1;
        TranDetChoiceRGClick(0);
    }
    if (page == kFinChgPage) {
        // FormActivate switches this box off; it becomes usable once its page has been entered.
        Editor.CompoundInterest.enabled = true;
        ShowUnbound();
        FillMessageLookups();
    }
}

void TTscF::FillMessageLookups() {
    // The flag is set only after the messages have been read. A missing or unreadable file is thus
    // reported and tried again at the next visit, while a good list is read once.
    if (messagesListed_) return;
    if (!fs::FileExists(DataPath + "\\Ytable.lf")) {
        ui::MessageDlg("File  " + DataPath + "\\Ytable.lf is missing." + ContactSuffix, ui::mtError, {ui::mbOK});
        return;
    }
    std::vector<billing::TscMessageItem> messages;
    try {
        messages = billing::StatementMessages(DataPath);
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string(e.what()) + "\r\rFile  " + DataPath +
                           "\\YTable.lf (Simple Codes Table) cannot be opened at this time." + ContactSuffix,
                       ui::mtError, {ui::mbOK});
        return;
    }
    messagesListed_ = true;
    const bool was = filling_;
    filling_ = true;
    for (const Bound& b : bound_) {
        if (b.kind != Kind::Lookup) continue;
        auto* combo = static_cast<QComboBox*>(b.widget);
        // Emptying the combo also empties its edit line, so the code is saved first and put back
        // after the list is filled. Without that the field would look blank while the record still
        // holds a code.
        const QString code = combo->currentText();
        combo->clear();
        // The item shows code and description together but carries the bare code as its data,
        // which is the part taken when the item is picked.
        for (const billing::TscMessageItem& m : messages) combo->addItem(Q(m.code + "  " + m.description), Q(m.code));
        combo->setEditText(code);
    }
    filling_ = was;
}

void TTscF::TranDetChoiceRGClick(int item) {
    if (item == transShown_) return;
    // Showing another type sets many controls; with this flag up their handlers treat the changes
    // as loading and write nothing to the newly chosen type.
    Editor.Loading = true;
    transShown_ = item;
    ShowDetail();
    Editor.Loading = false;
}

void TTscF::ClientLkUpChange() {
    MatterLkUp->clear();
    const std::string client = rtl::UpperCase(S(ClientLkUp->text()));
    {
        const QSignalBlocker block(ClientLkUp);
        ClientLkUp->setText(Q(client));
    }
    for (const billing::TscMatterItem& m : billing::MattersOfClient(DataPath, client))
        MatterLkUp->addItem(Q(m.caseSuffix + "  " + m.description), Q(m.caseSuffix));
    // Leaves no matter chosen until the user picks or types one, so the first matter in the list
    // is not taken by accident.
    MatterLkUp->setCurrentIndex(-1);
}

void TTscF::LookUpExit() {
    // The client box also finishes its editing when the user goes to press Exit. Jumping to
    // another table at that moment would get in the way of closing.
    if (ExitBB->hasFocus()) return;
    const std::string client = rtl::Trim(S(ClientLkUp->text()));
    if (client.empty()) return;
    const int i = MatterLkUp->currentIndex();
    // A matter picked from the list gives its suffix from the item's data, since the visible text
    // has the description added. With no item current, the typed text is used.
    const std::string suffix = i >= 0 ? S(MatterLkUp->itemData(i).toString()) : rtl::Trim(S(MatterLkUp->currentText()));
    const std::optional<std::string> table = billing::TscTableFor(client, suffix);
    if (!table || table->empty()) return;
    const int row = Editor.IndexOf(*table);
    // The move goes through the list on purpose, with filling_ off, so it follows the same path as
    // a click on the row, including the question about unsaved changes. If that row is already the
    // current one, nothing happens.
    if (row >= 0) TableNameDBG->setCurrentCell(row, 0);
}

// Carries a user's change from a bound control to its field, and then applies the rules that tie
// certain fields to others. The control's value is read after BeginChange has agreed, because a
// refusal redraws the controls with the stored values.
void TTscF::Changed(const Bound& b) {
    if (filling_ || Editor.Loading || !BeginChange()) return;
    std::string value;
    switch (b.kind) {
        case Kind::Check: value = static_cast<QCheckBox*>(b.widget)->isChecked() ? "Y" : "N"; break;
        case Kind::Radio: {
            const int i = static_cast<forms::RadioGroup*>(b.widget)->ItemIndex();
            // No button chosen is stored as a blank, which ItemOf will again show as no choice if
            // no item uses a blank.
            value = i < 0 ? " " : std::string(1, b.items[static_cast<size_t>(i)].first);
            break;
        }
        case Kind::Edit: value = S(static_cast<QLineEdit*>(b.widget)->text()); break;
        case Kind::Lookup: value = S(static_cast<QComboBox*>(b.widget)->currentText()).substr(0, 2); break;
        case Kind::Number: value = static_cast<TDecimalSE*>(b.widget)->Stored(); break;
        case Kind::Spin: {
            const int v = static_cast<QSpinBox*>(b.widget)->value();
            // A packed field takes the number itself, as SpinValue expects to read it, and is
            // finished here. For other spin fields the value goes on as text, 12 becoming "12",
            // through the common path below.
            if (RecordOf(Editor, b.record2).F(b.field).packed) {
                Editor.SetNumberField(b.record2, b.field, v);
                UpdateButtons();
                return;
            }
            value = std::to_string(v);
            break;
        }
    }
    // The money symbol and the four message codes are stored in upper case whatever was typed. The
    // box keeps the user's letters until it is next redrawn.
    if (b.field == "SymbolForMoney" || b.field.find("DayMessage") != std::string::npos) value = rtl::UpperCase(value);
    Editor.SetField(b.record2, b.field, value);
    // The client summary's boxes follow each other.
    if (b.field == "ClientSumPrint" || b.field == "CaseSeparatePage" || b.field == "SepCaseCoverPage") {
        const auto letter = [this](const char* f) {
            const std::string v = Editor.R1.Text(Editor.R1.F(f));
            return v[0];
        };
        // The rules work on this copy of the four letters and the enabled state. The rule of the
        // changed field may alter the others, so all four are written back afterwards.
        billing::TscClientSummary s{letter("ClientSumPrint"), letter("CaseSeparatePage"), letter("CltSumSeparatePage"),
                                    Control<QWidget>("CltSumSeparatePageDBCB")->isEnabled(),
                                    letter("SepCaseCoverPage")};
        if (b.field == "ClientSumPrint") billing::ClientSumPrintChanged(s);
        if (b.field == "CaseSeparatePage") billing::CaseSeparatePageClicked(s);
        if (b.field == "SepCaseCoverPage") billing::SepCaseCoverPageChanged(s);
        for (auto [f, v] :
             {std::pair{"ClientSumPrint", s.clientSumPrint}, std::pair{"CaseSeparatePage", s.caseSeparatePage},
              std::pair{"CltSumSeparatePage", s.cltSumSeparatePage}, std::pair{"SepCaseCoverPage", s.sepCaseCoverPage}})
            Editor.R1.Set(f, std::string(1, v));
        // The fields lie on pages 3 and 4, so both are redrawn. The flag keeps this from calling
        // Changed again for each control that moves.
        filling_ = true;
        for (const Bound& other : bound_)
            if (other.page == 3 || other.page == 4) ShowBound(other);
        filling_ = false;
        // Whether this box is enabled is stored only in the widget itself, from which the next
        // change reads it when it fills the copy.
        Control<QWidget>("CltSumSeparatePageDBCB")->setEnabled(s.cltSumSepEnabled);
    }
    if (b.field == "FeeAnalCatagory") {
        billing::FeeAnalCategoryChosen(Editor.FeeAnal, value == "R");
        // Analysis by employee rate fixes the layout: category and rate columns on, hours and
        // amount blank, and the print condition set to N. The fields are set here to match the
        // boxes, which ShowUnbound then redraws.
        if (value == "R")
            for (auto [f, v] :
                 {std::pair{"FeeAnalCatCol", "C"}, std::pair{"FeeAnalHoursCol", " "}, std::pair{"FeeAnalRateCol", "R"},
                  std::pair{"FeeAnalAmtCol", " "}, std::pair{"FeeAnalWhenPrint", "N"}})
                Editor.R2.Set(f, v);
        ShowUnbound();
    }
    if (b.field == "OverStrikeLH") {
        const int n = static_cast<QSpinBox*>(b.widget)->value();
        const char* lh[] = {"LetterHead1DBE", "LetterHead2DBE", "LetterHead3DBE", "LetterHead4DBE", "Letterhead5DBE"};
        for (int k = 0; k < 5; ++k) {
            auto* e = Control<QWidget>(lh[k]);
            QFont font = e->font();
            font.setBold(k < n);
            e->setFont(font);
        }
    }
    UpdateButtons();
}

// Common path for clicks on boxes that have no binding. The caller passes only what the click
// means; the checks before it and the redraw after it are done here, and the redraw shows any
// other box the rule has changed.
void TTscF::UnboundClick(QCheckBox* box, const std::function<void()>& rule) {
    if (filling_ || Editor.Loading) return;
    if (!Editor.ChangeAllowed()) {
        // The box goes back; the click that does so changes nothing.
        const QSignalBlocker block(box);
        // The click has already turned the box, so turning it once more restores its former state.
        box->setChecked(!box->isChecked());
        return;
    }
    if (!BeginChange()) return;
    // Up to here nothing has been redrawn, so the rule still finds the box as the user left it.
    rule();
    ShowUnbound();
    UpdateButtons();
}

// To be called before a change is written to the editor. On false the form has already been
// redrawn from the editor, so the caller has only to return; writing afterwards would change a
// record that is not being edited.
bool TTscF::BeginChange() {
    if (Editor.BeginEdit()) return true;
    // Refused, or the table read again as it lies now: the controls show what is.
    FillList();
    ShowTable();
    Caption(2);
    return false;
}

// ---- the report -------------------------------------------------------------------------------

void TTscF::PrintBBClick(int tag) {
    // Every page is prepared as if entered, so the report reads what each would show.
    const int page = PageControl1->currentIndex();
    // Visiting the transaction page below resets the type to Fees, so the one on show is
    // remembered here and put back with ShowDetail after the round.
    const int shown = transShown_;
    // The signal is blocked and PageControl1Change called directly, so the round asks no questions
    // about saving or margins. Entering page 13 loads the dunning messages, which means a missing
    // code file is reported when printing as well.
    for (int p = 0; p < PageControl1->count(); ++p) {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(p);
        PageControl1Change();
    }
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(page);
    }
    // The round has left this at the last page. Without putting it back, the next change of page
    // would be checked as if that page were being left.
    lastPage_ = page;
    transShown_ = shown;
    ShowDetail();
    billing::TscReportRun run;
    if (tag == 1) {
        TTabSelF select(this);
        ui::ShowModal(select);
        // Leaving the section dialog without a choice prints nothing.
        if (!select.TabSelChosen) return;
        // The position chosen in the dialog is cast directly, so its order has to match that of
        // TscSection.
        run.section = static_cast<billing::TscSection>(select.Chosen());
    }
    // A handler set from outside takes precedence. Otherwise the shared printer form is asked, and
    // if that form does not exist the step is passed over.
    run.askPrintingChoices = AskPrintingChoices ? AskPrintingChoices : [](int mode, int rptNum) {
        if (PrntDefF) PrntDefF->GetPrinterInfo(mode, rptNum);
    };
    billing::PrintStmtFormatReport(Editor, run);
}
