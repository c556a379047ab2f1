/*
 * Fixed tables describe the forty posting categories, the ledger packages and the allocation
 * choices, and small look-ups turn one numbering into another: category to group and kind, page
 * and slot to grid row, stored character to choice. They all rest on category order, 0 to 39, so
 * the field names, the group runs and the page bounds have to change together. The data module
 * after them holds the table components, and its open methods share one routine that names the
 * file, opens it and sets index 1. On a fresh data folder GL1 has to be opened first, because that
 * call brings the file into being.
 */
#include "ledger/GlControlFile.h"

#include <exception>

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/ui/Seam.h"
#include "tables/EmpLists.h"

namespace gl {

// The position is the category number and pairs with the same position in CategoryLetters: entry
// 12, "FeeBill", goes with the letter m. An entry moved or inserted here has to be matched in
// kGroups and FirstCategory.
const std::array<std::string, CategoryCount> CategoryFields = {
    "FeeAct",     "FeeWU",      "FeeWD",       "FeeBillable",    "DirCostAct", "DirCostWU",  "DirCostWD",
    "DirCostBillable", "IndCostAct", "IndCostWU", "IndCostWD",   "IndCostBillable", "FeeBill", "FeePay",
    "FeeAdj",     "FeeTransfer", "DCBill",     "DCPay",          "DCAdj",      "DCTransfer", "ICBill",
    "ICPay",      "ICAdj",      "ICTransfer",  "FinChgBill",     "FinChgPay",  "FinChgAdj",  "FinChgTransfer",
    "STaxBill",   "STaxPay",    "STaxAdj",     "STaxTransfer",   "RetainBill", "RetainPay",  "RetainAdj",
    "TrustCr",    "TrustDb",    "UnallocPay",  "UnallocAdj",     "UnallocTransfer"};

// Runs parallel to ChoiceChars: "Office" at position 4 is stored as D.
const std::array<std::string, ChoiceCount> ChoiceLabels = {
    "None",        "Clt coord atty", "Client type 1", "Client type 2", "Office",
    "Resp atty 1", "Resp atty 2",    "Resp atty 3",   "Case type 1",   "Case type 2",
    "Case type 3", "Department",     "Statement format", "Group code", "Working atty"};

int ChoiceOfLabel(std::string_view label) {
    for (int k = 0; k < ChoiceCount; ++k)
        if (ChoiceLabels[static_cast<std::size_t>(k)] == label) return k;
    // An unknown label reads the same as "None", so a caller cannot tell the two apart.
    return 0;
}

int ChoiceOfChar(char c) {
    // '0' gives 0 (posted, without allocation) and 'C' gives 3; a blank or a character outside the
    // list gives -1.
    const std::size_t at = ChoiceChars.find(c);
    return c == ' ' || at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The array position is the package number the other functions take, while glNum is the stored
// form: '6' is package 2. ColumnTitles tests for package 1 by number, so the order of the rows
// matters.
const std::array<Package, PackageCount>& Packages() {
    static const std::array<Package, PackageCount> packages = {{
        {"Libra", '1', 8, 3, false, true, false, false},
        {"Platinum", '2', 8, 2, false, false, false, false},
        {"Solomon ESI", '6', 6, 2, true, false, true, true},
        {"Solomon Consolidated", '7', 6, 2, true, false, true, false},
    }};
    return packages;
}

int PackageOfGlNum(char glNum) {
    for (int p = 0; p < PackageCount; ++p)
        if (Packages()[static_cast<std::size_t>(p)].glNum == glNum) return p;
    return -1;
}

namespace {

// The category groups in category order: the group's index, its first category and
// its categories' count.
struct Group {
    int index;
    int first, count;
};
// Groups 1 to 3 have two runs each, one within categories 0 to 11 and one within 12 to 23. The
// runs must follow each other without a gap up to category 39.
constexpr Group kGroups[] = {{1, 0, 4},  {2, 4, 4},  {3, 8, 4},  {1, 12, 4}, {2, 16, 4}, {3, 20, 4},
                             {4, 24, 4}, {5, 28, 4}, {6, 32, 3}, {7, 35, 2}, {8, 37, 3}};
constexpr std::string_view kGroupTypes = " FDIPARTX";  // by group index

const Group& GroupOf(int category) {
    // Category 17 passes over the first four runs and falls into {2, 16, 4}, the second run of
    // Direct Costs.
    for (const Group& g : kGroups)
        if (category >= g.first && category < g.first + g.count) return g;
    // A category outside 0 to 39 is taken for Fees instead of failing, so callers have to pass a
    // valid number.
    return kGroups[0];
}

const char* kGroupLabels[] = {"", "Fees", "Direct Costs", "Indirect Costs", "Finance charge", "Sales tax", "Retainer",
                              "Trust", "Unallocated"};

}  // namespace

const std::array<std::string, 9> GroupWords = {"",          "Fee",      "Direct Cost", "Indirect Cost", "Finance Charge",
                                               "Sales Tax", "Retainer", "Trust",       "Unallocated"};
const std::array<std::string, 11> KindWords = {"",        "Actual",     "Write-Up", "Write-down", "Billable", "Billing",
                                               "Payment", "Adjustment", "Transfer", "Credit",     "Debit"};

char GroupTypeOf(int category) { return kGroupTypes[static_cast<std::size_t>(GroupOf(category).index)]; }
int GroupIndexOf(int category) { return GroupOf(category).index; }

// The place within the run is shifted to where that group's kinds begin in KindWords. Category 38
// is the second of the run from 37, so 6 + 1 gives 7, "Adjustment".
int KindIndexOf(int category) {
    const Group& g = GroupOf(category);
    const int within = category - g.first;
    // The test is on the category because groups 1 to 3 have a run of kinds 1 to 4 and another of
    // kinds 5 to 8; the group alone would not tell them apart.
    if (category < 12) return 1 + within;
    if (g.index == 7) return 9 + within;
    // Unallocated has no billing kind, so its run starts at "Payment".
    if (g.index == 8) return 6 + within;
    return 5 + within;
}

int FirstCategory(int page) {
    // The entry for page 5 is only an end bound: it lets SlotCount and PageRows treat page 4 like
    // the others, with 40 - 35 = 5 slots.
    static const int first[] = {0, 0, 12, 24, 35, 40};
    return page >= 1 && page <= 5 ? first[page] : 0;
}

int SlotCount(int page) { return page >= 1 && page <= 4 ? FirstCategory(page + 1) - FirstCategory(page) : 0; }

const std::vector<PageRow>& PageRows(int page) {
    // Built once, at the first call. Entry 0 stays empty and is the answer for a page outside 1 to
    // 4.
    static const std::array<std::vector<PageRow>, 5> pages = [] {
        static const char* const kindRows[] = {"", "   actual", "   write up", "   write down", "   billable",
                                               "   billing", "   payment", "   adjustment", "   transfer",
                                               "   credit", "   debit"};
        std::array<std::vector<PageRow>, 5> made;
        for (int p = 1; p <= 4; ++p) {
            std::vector<PageRow>& rows = made[static_cast<std::size_t>(p)];
            rows.push_back({});  // the column titles
            int lastGroup = -1;
            for (int c = FirstCategory(p); c < FirstCategory(p + 1); ++c) {
                const Group& g = GroupOf(c);
                // A label row goes in whenever the run changes. On page 1 row 0 holds the titles,
                // row 1 "Fees", rows 2 to 5 categories 0 to 3, and row 6 the next label.
                if (g.first != lastGroup) {
                    rows.push_back({kGroupLabels[g.index], -1});
                    lastGroup = g.first;
                }
                rows.push_back({kindRows[KindIndexOf(c)], c});
            }
        }
        return made;
    }();
    return pages[static_cast<std::size_t>(page >= 1 && page <= 4 ? page : 0)];
}

int RowOfSlot(int page, int slot) {
    const std::vector<PageRow>& rows = PageRows(page);
    const int category = FirstCategory(page) + slot - 1;
    // Slot 5 of page 1 is category 4, found at row 7. Slot 0 there works out as category -1, which
    // would match the title row without the test on slot.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].category == category && slot >= 1) return static_cast<int>(r);
    return -1;
}

int SlotOfRow(int page, int row) {
    const std::vector<PageRow>& rows = PageRows(page);
    if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
    // Row 7 of page 2 holds category 16, and 16 - 12 + 1 gives slot 5.
    const int category = rows[static_cast<std::size_t>(row)].category;
    return category < 0 ? 0 : category - FirstCategory(page) + 1;
}

// Only choices at the end of the list are dropped, so a position in the result still equals the
// choice number: 13 entries on page 3, 14 on page 4.
std::vector<int> ChoicesOffered(int page) {
    std::vector<int> choices;
    for (int k = 0; k < ChoiceCount; ++k) {
        if (page == 3 && (k == GroupCodeChoice || k == WorkingAttyChoice)) continue;
        if (page == 4 && k == WorkingAttyChoice) continue;
        choices.push_back(k);
    }
    return choices;
}

int AllocColOf(int package, bool subAccounts) {
    // The test for a negative package comes first because it guards the index; with no package
    // chosen the answer is 4.
    return package >= 0 && Packages()[static_cast<std::size_t>(package)].asksSubAccounts && subAccounts ? 6 : 4;
}

// Title i, from 0, heads cell column i + 1, so the number of titles has to equal AllocColOf's
// answer.
std::vector<std::string> ColumnTitles(int package, bool subAccounts) {
    if (AllocColOf(package, subAccounts) == 6)
        return {" Db Acct #", " Db SubAcct #", " Cr Acct #", " Cr SubAcct #", " Journal", " Allocation"};
    if (package == 1) return {" Db Acct/Sub #", " Cr Acct/Sub #", " Journal", " Allocation"};
    return {" Debit Acct #", " Credit Acct #", " Journal", " Allocation"};
}

}  // namespace gl

namespace {

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

}  // namespace

TGLDM::TGLDM() {
    const struct {
        titan::TTable* table;
        const char* name;
    } tables[] = {{&GL1TB, "GL1TB"}, {&GL2TB, "GL2TB"},       {&GL3TB, "GL3TB"},
                  {&EmpTB, "EmpTB"}, {&SimpleTB, "SimpleTB"}, {&TscTB, "TscTB"}};
    for (const auto& t : tables) {
        t.table->Name = t.name;
        // The table name is left to Open, which builds it from DataPath at the time of opening.
        t.table->SetDatabaseName("QVWIN");
    }
    // The look-up files are only read, so they take no part in the lock handling attached below.
    EmpTB.ReadOnly = SimpleTB.ReadOnly = TscTB.ReadOnly = true;
    EmpTB.OnCalcFields = [](titan::TTable& employees) { emplists::EmployeeTBCalcFields(employees); };
    // A row another workstation holds is waited for, then asked about.
    for (titan::TTable* t : {&GL1TB, &GL2TB, &GL3TB}) locks_.Attach(*t);
}

TGLDM::~TGLDM() { CloseAll(); }

void TGLDM::CloseAll() {
    for (titan::TTable* t : {&GL1TB, &GL2TB, &GL3TB, &EmpTB, &SimpleTB, &TscTB}) {
        // Each table has its own try, so one that fails to close does not keep the rest open. The
        // destructor also relies on this: an exception leaving it would end the program.
        try {
            if (t->Active()) t->Close();
        } catch (const std::exception&) {
            // Closing has nobody left to tell.
        }
    }
}

bool TGLDM::Open(titan::TTable& table, const std::string& fileName, const std::string& resource,
                 const std::string& filePart) {
    // A table already open stays on the file it was opened with; a changed DataPath takes effect
    // only after a close.
    if (!table.Active()) {
        table.SetTableName(DataPath + "\\" + fileName + ";RES:" + resource);
        try {
            table.Open();
        } catch (const std::exception& e) {
            ui::MessageDlg("Unable to open " + DataPath + filePart + "\r" + e.what() + ContactSuffix, ui::mtCustom,
                           {ui::mbOK});
            return false;
        }
    }
    try {
        // Set on every call, so a table left on another index comes back to key order. If this
        // fails the table stays open, and the next call retries the index alone.
        table.SetIndexName("1");
    } catch (const std::exception& e) {
        Fail("Unable to open index 1 for " + DataPath + filePart + "\r" + e.what() + ContactSuffix);
        return false;
    }
    return true;
}

bool TGLDM::OpenGL1() {
    if (!GL1TB.Active() && !fs::FileExists(DataPath + "\\Gl.lc")) {
        const std::string templ = PgmPath + "\\Gl.clo";
        if (!fs::FileExists(templ)) {
            Fail("The file " + PgmPath + "\\gl.clo is missing.\r" + ContactSuffix);
            return false;
        }
        // A copy that does not take place is said by the open below.
        try {
            fs::CopyFile(templ, DataPath + "\\gl.lc", true);
        } catch (const std::exception&) {
            Fail("Unable to create file " + DataPath + "\\gl.lc\r" + ContactSuffix);
            return false;
        }
    }
    return Open(GL1TB, "Gl.lc", "GL1", "\\Gl.lc.");
}

bool TGLDM::OpenGL2() { return Open(GL2TB, "Gl.lc", "GL2", "\\Gl.lc (2)."); }
bool TGLDM::OpenGL3() { return Open(GL3TB, "Gl.lc", "GL3", "\\Gl.lc (3)."); }
bool TGLDM::OpenEmpTB() {
    // The calculated field is added while the table is closed, and FindField keeps a reopened
    // table from getting it twice.
    if (!EmpTB.Active() && EmpTB.FindField("LastCommaFirst") == nullptr)
        EmpTB.AddCalcField("LastCommaFirst", titan::TFieldType::ftString, 30);
    return Open(EmpTB, "YEMPL.LF", "EMP", "\\Yempl.lf.");
}
bool TGLDM::OpenSimpleTB() { return Open(SimpleTB, "YTABLE.LF", "SimpleCd", "\\Ytable.lf."); }
bool TGLDM::OpenTscTB() { return Open(TscTB, "TSC.LC", "STCHAR1", "\\Tsc.lc."); }

// The caller has already put the row into insert or edit state and filled its key and accounts.
// Each failure cancels the row, so the table does not stay in that state, and a false answer means
// nothing was written.
bool TGLDM::Gl3TBPost() {
    try {
        GL3TB.FieldByName("Free").SetAsString(std::string(80, ' '));
        GL3TB.Post();
        return true;
    } catch (const titan::EAbort&) {
        // An abort ends without a message, unlike the failures handled below.
        GL3TB.Cancel();
        return false;
    } catch (const std::exception& e) {
        GL3TB.Cancel();
        Fail(std::string(e.what()) + "\r\rUnable to write to file " + DataPath + "\\Gl.lc (3)" + ContactSuffix);
        return false;
    }
}

TGLDM& GLDM() {
    // Lives until the program ends; its screens close its tables when they close.
    static TGLDM* module = new TGLDM;
    return *module;
}
