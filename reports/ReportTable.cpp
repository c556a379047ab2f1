/*
 * Holds the fixed data behind the report screen and the small lookups over it. A report number
 * picks a row of RangeLayout or ListLayout, and the numbers in that row are positions in
 * ParamControlTable, so these tables must be changed together. LayoutControls turns such a row
 * into a plain list. The codes, names and right indexes run to report 24, while the layouts stop
 * at 23. Nothing here changes at run time.
 */
#include "reports/ReportTable.h"

// Position is the report number, so an entry can't be inserted without shifting the rest.
// RunSingleReport begins a PDF name with this code: report 3 gives "BA".
const std::array<std::string, ReportCount + 1> ReportCodes = {
    "",   "BS", "BL", "BA", "AL", "AB", "AW", "AS", "AD", "LA", "LT", "LR", "TM",
    "TW", "TF", "CA", "BG", "PH", "BC", "BT", "BW", "BD", "BM", "RR", "UH"};

const std::array<std::string, ReportCount + 1> ReportNames = {
    "",
    "Statements",
    "Pre-Billing Ledgers",
    "A/R Aging",
    "Pre-Bill Case Totals",
    "A/R Balance",
    "Aged WIP by Case",
    "WIP & A/R Summary",
    "Delinquent Account",
    "A/R Ledger Card",
    "Trust Activity",
    "Retainer Activity",
    "Missing Time",
    "Aged WIP by Employee",
    "Fee Analysis",
    "Case Addresses",
    "Billing Generator",
    "Post to History",
    "BESK for Cases",
    "BESK for Transactions",
    "BESK for Revenue Allocation",
    "BESK for Docket Calendar",
    "BESK for Case Management",
    "Receptor Rounding Reconciliation",
    "Unpost from History"};

// Entries with 0, such as report 8 or 16, name no right; report 1 needs right 3 and report 2 right
// 2, so the order here is not the order of the rights.
const std::array<int, ReportCount + 1> ReportRightIndex = {0, 3,  2,  4,  5,  6,  7,  9,  0,  13, 14, 15, 11,
                                                           8, 12, 17, 0,  0,  19, 20, 21, 22, 23, 0,  0};

const std::array<std::string, 2> RangeListLetters = {"R", "L"};

// Several screen numbers differ from the Printing Choices numbers, and 16 and 23 share 40.
// RunSingleReport compares the result: 41 is how it recognises posting after this mapping.
int GetRptNo(int number) {
    switch (number) {
    case 15: return 37;
    case 16:
    case 23: return 40;
    case 17: return 41;
    case 24: return 42;
    default: return number;
    }
}

// An edit field and a label companion both get 32, so they line up on one row; None gets 0.
int KindOffset(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::DropDown:
    case ControlKind::Lookup:
    case ControlKind::DatePicker:
    case ControlKind::Label: return 32;
    case ControlKind::SpinEdit: return 30;
    case ControlKind::CheckBox: return 35;
    case ControlKind::RadioGroup: return 23;
    case ControlKind::None: break;
    }
    return 0;
}

namespace {
using K = ControlKind;
}  // namespace

// A control's position here is its number in the layouts: ClientBegEB is 4 and TimeIntervalRG is
// 32. Position 0 is a placeholder, which frees 0 to mean "no control". The names are also the keys
// by which ReportParamsOf reads the values, so renaming one here means renaming it there.
const std::array<ParamControlDef, ParamControlCount + 1> ParamControlTable = {{
    {"", K::None, "", 0, "", K::None, 0},
    {"SortByDBCB", K::DropDown, "SortByL", 300, "", K::None, 0},
    {"Ra1DBLC", K::Lookup, "Ra1L", 300, "Ra1NameL", K::Label, 370},
    {"CcaDBLC", K::Lookup, "CcaL", 300, "CcaNameL", K::Label, 370},
    {"ClientBegEB", K::Edit, "CltMatBegL", 300, "MatterBegEB", K::Edit, 402},
    {"ClientEndEB", K::Edit, "CltMatEndL", 300, "MatterEndEB", K::Edit, 402},
    {"TransDateStartDTP", K::DatePicker, "TransDateStL", 300, "", K::None, 0},
    {"TransDateEndDTP", K::DatePicker, "TransDateEndL", 300, "", K::None, 0},
    {"BccEB", K::Edit, "BccL", 300, "BccRG", K::RadioGroup, 426},
    {"StatusEB", K::Edit, "StatusL", 300, "", K::None, 0},
    {"MinWipDollarsSE", K::SpinEdit, "MinWipDollarsL", 300, "", K::None, 0},
    {"MinWipAgeSE", K::SpinEdit, "MinWipAgeL", 300, "", K::None, 0},
    {"CurrPeriodCB", K::CheckBox, "IncCurrentHistoryL", 300, "HistoryCB", K::CheckBox, 418},
    {"UnbilledCB", K::CheckBox, "", 161, "", K::None, 0},
    {"BillDateStDTP", K::DatePicker, "BillDateStL", 300, "", K::None, 0},
    {"BillDateEndDTP", K::DatePicker, "BillDateEndL", 300, "", K::None, 0},
    {"InvNumStSE", K::SpinEdit, "InvNumStL", 300, "", K::None, 0},
    {"InvNumEndSE", K::SpinEdit, "InvNumEndL", 300, "", K::None, 0},
    {"MinArDolSE", K::SpinEdit, "MinArDolL", 300, "", K::None, 0},
    {"MinArAgeSE", K::SpinEdit, "MinARAgeL", 300, "", K::None, 0},
    {"RemindStmtCB", K::CheckBox, "", 313, "", K::None, 0},
    {"RateBreakDwnCB", K::CheckBox, "", 184, "", K::None, 0},
    {"FeesCB", K::CheckBox, "IncFeeCostL", 300, "CostsCB", K::CheckBox, 370},
    {"TotalsOnlyCB", K::CheckBox, "", 313, "", K::None, 0},
    {"SepOrMergeRG", K::RadioGroup, "", 172, "", K::None, 0},
    {"ClientAddCB", K::CheckBox, "", 184, "", K::None, 0},
    {"SubAddCB", K::CheckBox, "", 160, "", K::None, 0},
    {"AdditAddCB", K::CheckBox, "", 160, "", K::None, 0},
    {"HeldCB", K::CheckBox, "IncHeldL", 300, "NonHeldCB", K::CheckBox, 370},
    {"BillFeeCB", K::CheckBox, "BillTypeL", 300, "BillDCostCB", K::CheckBox, 370},
    {"ClientTotCB", K::CheckBox, "ARTotOnlyL", 300, "MatterTotCB", K::CheckBox, 370},
    {"RepOrLabRG", K::RadioGroup, "", 224, "", K::None, 0},
    {"TimeIntervalRG", K::RadioGroup, "", 140, "", K::None, 0},
}};

namespace {
// Shared by reports 9, 10 and 11. The places not listed are filled with zeros, which end the row.
constexpr std::array<int, RangeLayoutMax> kArCard = {1, 2, 3, 4, 5, 6, 7, 8, 24};
// Shared by reports 17 and 23; a change for one of them changes the other.
constexpr std::array<int, RangeLayoutMax> kPosting = {2, 3, 4, 5, 7, 8, 14, 15, 16, 17};
constexpr std::array<int, RangeLayoutMax> kNone = {};
}  // namespace

// The order within a row is the order LayoutControls returns, not the numeric one: report 12
// begins with control 32. The longest rows hold 13 controls, one short of RangeLayoutMax.
const std::array<std::array<int, RangeLayoutMax>, 24> RangeLayout = {{
    kNone,
    {1, 2, 3, 4, 5, 7, 8, 12, 14, 15, 16, 17, 20},
    {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 22, 23},
    {1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 18, 19, 30},
    {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 22},
    {1, 2, 3, 4, 5, 6, 7, 8, 18, 23},
    {1, 2, 3, 4, 5, 7, 8, 10, 11, 28},
    {1, 2, 3, 4, 5, 6, 7, 8, 23},
    {1, 2, 3, 4, 5, 7, 8, 14, 15, 18, 19, 24},
    kArCard,
    kArCard,
    kArCard,
    {32, 6, 7, 2},
    {1, 7, 9, 28},
    {1, 2, 3, 4, 5, 6, 7, 8, 12, 21, 23, 24, 28},
    {1, 2, 3, 4, 5, 8, 9, 25, 26, 27, 31},
    {2, 3, 4, 5, 6, 7, 8, 29},
    kPosting,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kPosting,
}};

// In list mode few controls remain: report 2 keeps 12 and 23 (CurrPeriodCB and TotalsOnlyCB),
// report 16 keeps none.
const std::array<std::array<int, ListLayoutMax>, 24> ListLayout = {{
    {}, {12}, {12, 23}, {30}, {12}, {23}, {}, {23}, {}, {}, {}, {}, {}, {}, {12}, {31}, {}, {}, {}, {}, {}, {}, {}, {},
}};

// Layouts of 12 or 13 controls begin higher, at 15 or 10, than the shorter ones, which begin at
// 30; reports with an empty layout have 0. Check this entry when a range row grows.
const std::array<int, 24> LayoutStartTop = {0,  15, 15, 15, 15, 30, 30, 30, 10, 30, 30, 30,
                                            30, 30, 15, 30, 30, 30, 0,  0,  0,  0,  0,  30};

// A report outside 1 to 23, including 24, gives an empty list, and the check must come before the
// number is used as an index. Report 12 in range mode gives 32, 6, 7, 2.
std::vector<int> LayoutControls(int report, bool listMode) {
    std::vector<int> controls;
    if (report < 1 || report > 23) return controls;
    const auto u = static_cast<std::size_t>(report);
    if (listMode) {
        for (int n : ListLayout[u])
            if (n != 0) controls.push_back(n);
    } else {
        for (int n : RangeLayout[u]) {
            if (n == 0) break;
            controls.push_back(n);
        }
    }
    return controls;
}

// The lists are built once and live until the program ends, so the returned reference stays valid.
// The same letter means different things in the two lists: 'A' is the actual employee for report
// 13 and the client-matter code otherwise.
const std::vector<SortItem>& SortItems(int report) {
    static const std::vector<SortItem> byEmployee = {
        {"Actual employee", 'A'},        {"Billable employee", 'B'},      {"Responsible attorney 1", 'C'},
        {"Responsible attorney 2", 'D'}, {"Responsible attorney 3", 'E'}, {"Client coordinating attorney", 'F'}};
    static const std::vector<SortItem> byCase = {
        {"Client-matter code", 'A'},     {"Client last name", 'B'},       {"RA1/Client-matter code", 'C'},
        {"RA1/Client last name", 'D'},   {"RA2/Client-matter code", 'E'}, {"RA2/Client last name", 'F'},
        {"RA3/Client-matter code", 'G'}, {"RA3/Client last name", 'H'},   {"CCA/Client-matter code", 'I'},
        {"CCA/Client last name", 'J'},   {"Case suffix", 'K'},            {"Alternate identifier", 'L'}};
    return report == 13 ? byEmployee : byCase;
}

// Two more rows than there are entries: 6 employee orders give 8, 12 case orders give 14. Adding a
// sort order means raising this too.
int SortDropDownRows(int report) { return report == 13 ? 8 : 14; }
