/*
 * Describes the main menu and the button popups as one flat list of rows, and answers which rights
 * an item is tied to and what it opens. A row has a menu path with its parts joined by "|", a
 * caption, a component name, a tag and an act. Build fills the list through helpers shared by the
 * main menu and the popups, and MenuItems hands it out. ItemRights goes by act and tag, TargetOf
 * by the act alone. ShortcutLists refers to popup items by component name, and ShortcutEntry turns
 * a saved value into a position in such a list.
 */
#include "mainwin/MenuTable.h"

#include <utility>

namespace {

using R = RightArray;

struct Row {
    const char* caption;
    int tag;
    Act act;
    const char* name = "";
};

// Collects rows in the order of the calls, so a separator lands between the items added before and
// after it. Rows of different menus may be mixed, because every row carries its own path.
class Table {
public:
    void Add(const std::string& menu, const Row& r) { rows_.push_back({menu, r.caption, r.name, r.tag, r.act}); }
    void Add(const std::string& menu, std::initializer_list<Row> rows) {
        for (const Row& r : rows) Add(menu, r);
    }
    // The act is a filler here, since a row must have one. The caption "-" tells a separator from
    // the real Install Upgrade item, whose act is the same.
    void Separator(const std::string& menu) { rows_.push_back({menu, "-", "", 0, Act::InstallUpgrade}); }
    std::vector<MenuItemDef> rows_;
};

// The ten kinds of transaction; the popup's items carry their own component names.
void Transactions(Table& t, const char* menu, bool popup) {
    // Both arrays run in tag order: index i gets tag i + 1, so "Payment" at index 3 has tag 4.
    // ItemRights picks the rights by that tag, so moving a caption would give it the rights of
    // another transaction.
    const char* names[] = {"Fees2", "Directcost2", "Indirectcost1", "Payment1", "Adjustment1",
                           "Trustcredit1", "Trustdebit4", "Retainertransfer5", "Retainerbilling3", "Billing5"};
    const char* captions[] = {"Fee",          "Direct cost",  "Indirect cost",     "Payment",          "Adjustment",
                              "Trust credit", "Trust debit",  "Retainer transfer", "Retainer billing", "Alter billing"};
    for (int i = 0; i < 10; ++i) t.Add(menu, {captions[i], i + 1, Act::Transaction, popup ? names[i] : ""});
}

void BillingCycle(Table& t, const char* menu, const char* transactions, bool popup) {
    // The submenu gets no component names even in the popup. TransactionPU holds the same ten
    // items with their names, so each of those names occurs once in the list.
    Transactions(t, transactions, false);
    // Statements has no name in either menu; the Billing Cycle shortcut refers to StmtMI, which
    // Reports puts in its own popup. The ledgers item shares act and tag with LedgerMI there, but
    // has a name of its own.
    t.Add(menu, {{"Pre-Billing Ledgers", 2, Act::Report, popup ? "PreBillingLedgers2" : ""},
                 {"Billing Generator", 16, Act::Report, popup ? "BillingGenerator2" : ""},
                 {"Statements", 1, Act::Report}});
    t.Separator(menu);
    // Both rows have tag 17, so the act alone separates them: ItemRights gives SpecFunc 3 for the
    // Post and SpecFunc 4 for the Unpost, while TargetOf sends both to TReportF.
    t.Add(menu, {{"Post to History", 17, Act::Report, popup ? "PosttoHistory2" : ""},
                 {"Unpost History", 17, Act::Unpost, popup ? "UnpostfromHistory2" : ""}});
}

// The popup captions four reports its own way, and its items are the shortcuts' targets.
void Reports(Table& t, const char* menu, bool popup) {
    auto n = [popup](const char* name) { return popup ? name : ""; };
    t.Add(menu, {{"Statements", 1, Act::Report, n("StmtMI")},
                 {"Pre-Billing Ledgers", 2, Act::Report, n("LedgerMI")},
                 {"A/R Aging", 3, Act::Report, n("ARAgeMI")}});
    t.Separator(menu);
    // These tags count within Act::Besk and are not report numbers: tag 1 is BESK for Cases here,
    // but Statements under Act::Report.
    t.Add(menu, {{"BESK for Cases", 1, Act::Besk, n("BESKforCase1")},
                 {"BESK for Transactions", 2, Act::Besk, n("BESKforTransactions1")},
                 {"BESK for Revenue Allocation", 3, Act::Besk, n("BESKforRevenueAllocation1")},
                 {"BESK for Calendar", 4, Act::Besk, n("BESKforCalendar1")},
                 {"BESK for Case Management", 5, Act::Besk, n("BESKforCaseManager1")}});
    t.Separator(menu);
    t.Add(menu, {{"Pre-Bill Case Totals", 4, Act::Report, n("PreBillCaseTotals1")},
                 {popup ? "A/R Balancing" : "A/R Balance", 5, Act::Report, n("ARBalancing1")},
                 {"Aged WIP by Case", 6, Act::Report, n("AgedWIPbyCase1")},
                 {popup ? "WIP && A/R" : "WIP && A/R Summary", 7, Act::Report, n("WIPAR1")}});
    t.Separator(menu);
    t.Add(menu, {{"A/R Ledger Card", 9, Act::Report, n("ARLedgerCard2")},
                 {popup ? "Trust Activity Ledger Card" : "Trust Activity", 10, Act::Report,
                  n("TrustActivityLedgerCard1")},
                 {popup ? "Retainer Activity Ledger Card" : "Retainer Activity", 11, Act::Report,
                  n("RetainerActivityLedgerCard1")}});
    t.Separator(menu);
    t.Add(menu, {{"Missing Time", 12, Act::Report, n("MissingTime1")},
                 {"Aged WIP by Employee", 13, Act::Report, n("AgedWIPbyEmployee1")},
                 {"Fee Analysis", 14, Act::Report, n("FeeAnalysis1")},
                 {"Case Addresses", 15, Act::Report, n("CaseAddresses1")}});
    t.Separator(menu);
    t.Add(menu, {"Report Stacker", 99, Act::Report, n("ReportStacker1")});
}

void Interfaces(Table& t, const char* menu, bool popup) {
    auto n = [popup](const char* name) { return popup ? name : ""; };
    t.Add(menu, {{"General Ledger", 0, Act::GenLedger, n("GenLedgerMenuItem")},
                 {"Generic Import", 0, Act::GenericImport, n("GenericImport1")},
                 {"Remote Data Utility", 0, Act::RemoteData, n("RemoteDataUtility2")}});
    t.Separator(menu);
    t.Add(menu, {{"Electronic Billing Upload", 0, Act::ElectronicBilling, n("ECFUpload2")},
                 {"Equitrac Validation Upload", 0, Act::Equitrac, n("EquitracValidationUpload1")},
                 {popup ? "Import Matters" : "Import Matter", 0, Act::ImportMatters, n("ImportMatters2")},
                 {"Import Clients", 0, Act::ImportClients, n("ImportClients1")}});
    t.Separator(menu);
    t.Add(menu, {{"Harbrook Import Matters", 0, Act::HBImportMatters, popup ? "HBImportMatters2" : "HBImportMatters1"},
                 {"Harbrook Merge Databases", 0, Act::MergeDatabases, popup ? "MergeDatabases2" : "MergeDatabases1"}});
}

// The fourteen code tables by their Tags, captioned as the main menu or the popup has them.
void CodeTables(Table& t, const char* menu, bool popup) {
    // The position in this array is the tag: Narrative Description is 1, Task Code Substitution
    // 14. Inserting a table in the middle shifts the tags after it, and with them the calendar
    // rights that ItemRights ties to tags 9 and 10. The popup names are also used by TableRequests
    // in MainMessages.cpp and by the Tables shortcuts, so a rename has to be made there as well.
    const struct {
        const char* caption;
        const char* popupCaption;
        const char* popupName;
    } tables[] = {
        {"Narrative Description", "Narrative Descriptions", "NarrDescMI"},
        {"Statement Messages", "Statement Messages", "StmtMessMI"},
        {"Employee Class", "Employee Class", "EmpClassMI"},
        {"Client Type", "Client Types", "CltTypeMI"},
        {"Matter Type", "Matter Types", "CaseTypeMI"},
        {"Groups", "Groups", "GroupMI"},
        {"Department", "Departments", "DeptMI"},
        {"Office", "Offices", "OfficeMI"},
        {"Calendar Item", "Calendar Items", "CalItemsMI"},
        {"Calendar Place", "Calendar Places", "CalPlaceMI"},
        {"Task Codes", "Task Codes", "TaskCodes1"},
        {"Activity Codes", "Activity Codes", "ActivityCodes1"},
        {"Expense Codes", "Expense Codes", "ExpenseCodes1"},
        {"Task Code Substitution", "Task Code Substitution", "TaskCodeSub1"},
    };
    // Lines up with the tables by tag - 1: the ten empty names at the front cover tags 1 to 10,
    // and TaskCodes2 belongs to tag 11. It needs one entry per table, or the lookup below reads
    // past its end.
    const char* mainNames[] = {"", "", "", "", "", "", "", "", "", "", "TaskCodes2", "ActivityCodes2", "ExpenseCodes2", ""};
    int tag = 0;
    for (const auto& c : tables) {
        ++tag;
        // The main menu splits the tables into 1-3, 4-8, 9-10 and 11-14; the popup lists them in
        // one run.
        if (!popup && (tag == 4 || tag == 9 || tag == 11)) t.Separator(menu);
        t.Add(menu, {popup ? c.popupCaption : c.caption, tag, Act::CodeTable,
                     popup ? c.popupName : mainNames[tag - 1]});
    }
}

void FileUtilities(Table& t, const std::string& menu, bool popup) {
    const std::string& m = menu;
    t.Add(menu, {{"Backup", 1, Act::BackupRestore, popup ? "Backup2" : "Backup1"},
                 {"Restore", 2, Act::BackupRestore, popup ? "Restore2" : "Restore1"}});
    t.Separator(menu);
    // A submenu exists by its path alone. The rows below are filed under
    // "FileUtilPU|Compress|Transaction files", for example, and no row is added for the submenu
    // itself.
    const std::string compress = m + "|Compress";
    t.Add(compress, {"All Files", 1, Act::Compress});
    const std::string transactions = m + "|Compress|Transaction files";
    // Tags do not follow the listing order: the current period bill has 23 and stands before the
    // history fee with 22. Keep each tag with its caption when moving rows.
    t.Add(transactions, {{"All transaction files", 20, Act::Compress},
                         {"Current period fee (Fee.lf)", 21, Act::Compress},
                         {"Current period bill (Bill.lf)", 23, Act::Compress},
                         {"History fee (HFee.lf)", 22, Act::Compress},
                         {"History bill (HBill.lf)", 24, Act::Compress},
                         {"Transaction description (Trdesc.lf)", 25, Act::Compress}});
    const std::string clients = m + "|Compress|Client, Matter && Tables";
    t.Add(clients, {{"All Client, Matter && Table files", 30, Act::Compress},
                    {"All Matter files", 31, Act::Compress},
                    {"All Table files", 32, Act::Compress},
                    {"Client file (Yclient.lf)", 33, Act::Compress},
                    {"Matter file (Ycase.lf)", 34, Act::Compress},
                    {"Matter description (Cdesc.lf)", 35, Act::Compress},
                    {"Matter address (Caseaddr.lf)", 36, Act::Compress},
                    {"Fee split (Fsplit.lf)", 37, Act::Compress},
                    {"Employee files (Yempl.lf && Yemrt.lf)", 38, Act::Compress},
                    {"Group rate (Grate.lf)", 40, Act::Compress},
                    {"Simple tables", 41, Act::Compress},
                    {"Statement characteristics (Tsc.lc)", 42, Act::Compress},
                    {"Security (Sec.lc)", 43, Act::Compress}});
    t.Add(compress, {{"Conflict of Interest", 50, Act::Compress},
                     {"Calendar", 60, Act::Compress},
                     {"General Ledger", 70, Act::Compress}});
    t.Separator(menu);
    t.Add(menu, {{popup ? "Old-Item Cleanup" : "Old Item Cleanup", 0, Act::OldItemCleanup},
                 {"Case/History Reconciliation", 0, Act::CaseHistRecon}});
    t.Separator(menu);
    const std::string erase = m + "|Erase data";
    t.Add(erase, {{"Clients && Cases", 1, Act::Erase},
                  {"Tables", 2, Act::Erase},
                  {"Transactions", 3, Act::Erase},
                  {"Conflict of Interest", 4, Act::Erase},
                  {"General Ledger", 5, Act::Erase},
                  {"Calendar", 6, Act::Erase},
                  {"Erase all files", 7, Act::Erase}});
    const std::string change = m + "|Global Change";
    t.Add(change, {{"Clients && Cases", 1, Act::GlobalChange, popup ? "GlobCCMI" : ""},
                   {"Employee", 2, Act::GlobalChange},
                   {"Transactions", 3, Act::GlobalChange},
                   {"Tables", 4, Act::GlobalChange},
                   {"Calendar", 5, Act::GlobalChange},
                   {"Conflict of Interest Relationship codes", 6, Act::GlobalChange}});
    t.Separator(menu);
    // The rounding reconciliation is a report by its act. With tag 23 it gets SpecFunc 2, like the
    // Billing Generator, and opens the report form although it is listed among the utilities.
    t.Add(menu, {{"Lconfig", 0, Act::Lconfig},
                 {popup ? "Install Upgrades" : "Install Upgrade", 0, Act::InstallUpgrade},
                 {"Convert data from QV97", 0, Act::Conversion},
                 {"Special Options", 0, Act::SpecialOptions},
                 {"Receptor Rounding Reconciliation", 23, Act::Report, popup ? "Receptorroundingreconciliation1" : ""},
                 {popup ? "Invoice Search and Repair" : "Invoice Search && Repair", 0, Act::InvoiceRepair,
                  popup ? "InvoiceSearchandRepair1" : ""}});
    if (popup) t.Add(menu, {"Delete Unbilled History - Fees && Costs", 0, Act::DeleteUnbilled});
}

// Fills the main menu first and then the six button popups, telling the shared helpers which of
// the two they are building. Conflict of Interest has no popup here, and its entries in
// ShortcutLists carry no component names.
std::vector<MenuItemDef> Build() {
    Table t;
    BillingCycle(t, "Main Menu|Billing Cycle", "Main Menu|Billing Cycle|Input/Alter Transactions", false);
    t.Separator("Main Menu");
    t.Add("Main Menu", {{"Clients", 0, Act::Clients}, {"Matters", 0, Act::Matters}, {"Account Status", 0, Act::AccountStatus}});
    Transactions(t, "Main Menu|Input/Alter Transactions", false);
    Reports(t, "Main Menu|Reports", false);
    Interfaces(t, "Main Menu|Interfaces", false);
    t.Add("Main Menu|Tables", {"Statement Characteristics", 0, Act::StmtChar});
    t.Separator("Main Menu|Tables");
    t.Add("Main Menu|Tables|System Options", {{"System Options", 0, Act::SysOp},
                                              {"Report Setup", 0, Act::ReportSetup},
                                              {"Generic Import", 0, Act::GenericImportSetup}});
    t.Add("Main Menu|Tables", {{"Employees and Rates", 0, Act::Employees}, {"Group Rate", 0, Act::GroupRate}});
    t.Separator("Main Menu|Tables");
    CodeTables(t, "Main Menu|Tables", false);
    FileUtilities(t, "Main Menu|File Utilities", false);
    t.Separator("Main Menu");
    t.Add("Main Menu", {{"Conflict of Interest", 0, Act::Conflict},
                        {"Docket Calendar", 0, Act::Docket},
                        {"Case Management", 0, Act::CaseManagement}});

    BillingCycle(t, "BillingCyclePU", "BillingCyclePU|Input/Alter Transactions", true);
    Transactions(t, "TransactionPU", true);
    Reports(t, "ReportPU", true);
    t.Add("TablePU", {{"Employees and Rates", 0, Act::Employees, "EmpMI"},
                      {"Group Rates", 0, Act::GroupRate, "GrpRateMI"},
                      {"Statement Characteristics", 0, Act::StmtChar, "StmtCharMI"},
                      {"System Options", 0, Act::SysOp, "SysOpMI"},
                      {"Report Setup", 0, Act::ReportSetup, "ReportSetup2"},
                      {"Generic Import Setup", 0, Act::GenericImportSetup, "PrinterSetup1"}});
    t.Separator("TablePU");
    CodeTables(t, "TablePU", true);
    t.Separator("TablePU");
    t.Add("TablePU", {"Budget Phases", 0, Act::BudgetPhases, "BudgetPhases1"});
    Interfaces(t, "InterfacePU", true);
    FileUtilities(t, "FileUtilPU", true);
    // rows_ is a member of a local object, which a plain return would copy; std::move hands the
    // vector over instead.
    return std::move(t.rows_);
}

// Lists FirstScreen 2 and then the File rights from first to last inclusive. Range(80, 83) gives
// five references: FirstScreen 2 and File 80, 81, 82 and 83. With first above last, FirstScreen 2
// alone is left.
std::vector<RightRef> Range(int first, int last) {
    std::vector<RightRef> rights{{R::FirstScreen, 2}};
    for (int i = first; i <= last; ++i) rights.push_back({R::File, i});
    return rights;
}

}  // namespace

const std::vector<MenuItemDef>& MenuItems() {
    // Built on the first call and kept until the program ends, so a reference to the list or to
    // one of its rows stays valid between calls.
    static const std::vector<MenuItemDef> items = Build();
    return items;
}

// Lists the rights tied to an item; whether one of them is enough or all are needed is not settled
// here. Several acts, such as Report and Besk, also depend on the tag, so it must be the one from
// the item's own row. An empty list means that no right is tied to the item.
std::vector<RightRef> ItemRights(Act act, int tag) {
    switch (act) {
    case Act::Transaction:
        // The two costs share a range, as do the trust pair 6 and 7 and the retainer pair 8 and 9.
        // Alter billing, tag 10, takes the default, and so would a tag outside 1-10.
        switch (tag) {
        case 1: return Range(52, 63);
        case 2:
        case 3: return Range(64, 75);
        case 4: return Range(80, 83);
        case 5: return Range(84, 87);
        case 6:
        case 7: return Range(92, 95);
        case 8:
        case 9: return Range(88, 91);
        default: return Range(76, 79);
        }
    case Act::Report: {
        // The numbers above 15 are settled first, because the array below ends there. The Report
        // Stacker's 99 is the one report number that lists two rights.
        if (tag == 99) return {{R::Report, 31}, {R::Report, 32}};
        if (tag == 16 || tag == 23) return {{R::SpecFunc, 2}};
        if (tag == 17) return {{R::SpecFunc, 3}};
        // The report rights by report number.
        const int byReport[] = {0, 3, 2, 4, 5, 6, 7, 9, 0, 13, 14, 15, 11, 8, 12, 17};
        // The tag is checked before it indexes the array. A/R Ledger Card, tag 9, becomes Report
        // 13; entry 8 holds 0 and leads to the empty list, as an unknown number does.
        if (tag >= 1 && tag <= 15 && byReport[tag] != 0) return {{R::Report, byReport[tag]}};
        return {};
    }
    case Act::Unpost: return {{R::SpecFunc, 4}};
    case Act::Clients: return {{R::File, 6}, {R::File, 8}};
    case Act::Matters: return {{R::File, 1}, {R::File, 3}};
    case Act::AccountStatus: return {{R::SpecFunc, 5}};
    case Act::Besk: {
        // Case management shares the cases' rights.
        const int family = tag == 5 ? 1 : tag;
        // Tag 3 gives FirstScreen 4, Report 21 and Report 25. Tag 5 counts as family 1 and gives
        // 19 and 23, the same as tag 1; taken as it is, it would give 23 and 27 and collide with
        // the second group.
        return {{R::FirstScreen, 4}, {R::Report, 18 + family}, {R::Report, 22 + family}};
    }
    case Act::GenLedger: return {{R::File, 32}, {R::File, 36}, {R::File, 38}};
    case Act::GenericImport:
    case Act::RemoteData:
    case Act::ImportRemoteBatch:
    case Act::ElectronicBilling:
    case Act::ImportMatters:
    case Act::ImportClients:
    case Act::HBImportMatters:
    case Act::CaseManagement: return {{R::SpecFunc, 1}};
    case Act::MergeDatabases:
    case Act::GlobalChange:
    case Act::SpecialOptions:
    // The repairs that rewrite billing and history records are guarded as the others are.
    case Act::InvoiceRepair:
    case Act::DeleteUnbilled: return {{R::SpecFunc, 19}};
    case Act::StmtChar: return {{R::File, 22}};
    case Act::SysOp:
    case Act::ReportSetup:
    case Act::GenericImportSetup: return {{R::File, 26}};
    case Act::Employees: return {{R::File, 10}};
    case Act::GroupRate: return {{R::File, 14}};
    // Tags 9 and 10 are the calendar items and calendar places of CodeTables. They take File 28,
    // which Docket lists too, while the other code tables share File 18.
    case Act::CodeTable: return {{R::File, tag == 9 || tag == 10 ? 28 : 18}};
    case Act::Conflict: return {{R::File, 40}};
    case Act::Docket: return {{R::File, 28}, {R::File, 30}};
    case Act::BackupRestore: return {{R::FirstScreen, 3}, {R::SpecFunc, tag == 1 ? 14 : 15}};
    case Act::Compress: return {{R::SpecFunc, 16}};
    case Act::OldItemCleanup: return {{R::SpecFunc, 20}};
    case Act::CaseHistRecon: return {{R::SpecFunc, 17}};
    case Act::Erase:
    case Act::Conversion: return {{R::SpecFunc, 18}};
    case Act::Lconfig: return {{R::SpecFunc, 22}};
    case Act::InstallUpgrade: return {{R::FirstScreen, 1}};
    case Act::Equitrac:
    case Act::BudgetPhases: return {};
    }
    return {};
}

// Items that differ only in their tag share a target, as the ten transactions and the fourteen
// code tables do, so the tag is still needed to tell them apart afterwards. InstallUpgrade yields
// Nothing with an empty name, so look at the kind before using the name.
ItemTarget TargetOf(Act act) {
    switch (act) {
    case Act::Transaction: return {TargetKind::Program, "Entrovo.exe"};
    case Act::Report:
    case Act::Unpost: return {TargetKind::Form, "TReportF"};
    case Act::Clients: return {TargetKind::Program, "Patronet.exe"};
    case Act::Matters:
    case Act::Docket: return {TargetKind::Program, "Dossiel.exe"};
    case Act::AccountStatus: return {TargetKind::Program, "Kestral.exe"};
    case Act::Besk: return {TargetKind::Program, "Besks.exe"};
    case Act::GenLedger: return {TargetKind::Form, "TGlF"};
    case Act::GenericImport: return {TargetKind::Program, "Ingestra.exe"};
    case Act::RemoteData:
    case Act::ImportRemoteBatch: return {TargetKind::Program, "Farlink.exe"};
    case Act::ElectronicBilling: return {TargetKind::Program, "Vorlink.exe"};
    case Act::Equitrac: return {TargetKind::Form, "TEquiTrkF"};
    case Act::ImportMatters: return {TargetKind::Form, "TCaseImpF"};
    case Act::ImportClients: return {TargetKind::Form, "TCltImpF"};
    case Act::HBImportMatters: return {TargetKind::Form, "THBCaseImpF"};
    case Act::MergeDatabases: return {TargetKind::Form, "TMergeDBF"};
    case Act::StmtChar: return {TargetKind::Form, "TTscF"};
    case Act::SysOp: return {TargetKind::Form, "TSysOpF"};
    case Act::ReportSetup: return {TargetKind::Form, "TRepSysF"};
    case Act::GenericImportSetup: return {TargetKind::Form, "TSysGenF"};
    case Act::Employees: return {TargetKind::Form, "TEmpTableF"};
    case Act::GroupRate: return {TargetKind::Form, "TGrpRateF"};
    case Act::CodeTable: return {TargetKind::Form, "TTableF"};
    case Act::BudgetPhases: return {TargetKind::Program, "Orvinne.exe"};
    case Act::Conflict: return {TargetKind::Form, "TConfF"};
    case Act::CaseManagement: return {TargetKind::Program, "Dossmark.exe"};
    case Act::BackupRestore: return {TargetKind::Form, "TBakResF"};
    case Act::Compress: return {TargetKind::Form, "TCompressF"};
    case Act::OldItemCleanup: return {TargetKind::Form, "TOiClnF"};
    case Act::CaseHistRecon: return {TargetKind::Form, "TCaseHistReconF"};
    case Act::Erase: return {TargetKind::Form, "TEraseDataF"};
    case Act::GlobalChange: return {TargetKind::Program, "Swapall.exe"};
    case Act::Lconfig: return {TargetKind::Program, "KRV"};
    case Act::InstallUpgrade: return {TargetKind::Nothing, ""};
    case Act::Conversion: return {TargetKind::Program, "Portavo.exe"};
    case Act::SpecialOptions: return {TargetKind::Form, "TSpOptF"};
    case Act::InvoiceRepair: return {TargetKind::Form, "TInvoiceRepairF"};
    case Act::DeleteUnbilled: return {TargetKind::Form, "TDelUnBillF"};
    }
    return {TargetKind::Nothing, ""};
}

// ---- Button shortcuts -----------------------------------------------------------------------

const std::vector<ShortcutList>& ShortcutLists() {
    // The shortcuts dialog saves the position of an entry, so inserting or moving one changes the
    // meaning of values already stored. The flag before the entries admits two-digit codes and
    // letters; it is true for the two lists with more than ten entries, Reports with 20 and Tables
    // with 21. Letters end at K, position 20, which Budget Phases takes in Tables. An entry's
    // second text is a component name from the popups. The conflict entries leave it empty and
    // follow the numbering of ConflictOpenChoice, 0 to 3.
    static const std::vector<ShortcutList> lists = {
        {"BillingCycleSB", "SCBillingCycle", "Billing Cycle", "ComboBoxBillingCycle", false,
         {{"Statements", "StmtMI"},
          {"Pre-Billing Ledgers", "PreBillingLedgers2"},
          {"Billing Generator", "BillingGenerator2"},
          {"Post to History", "PosttoHistory2"},
          {"Unpost from History", "UnpostfromHistory2"}}},
        {"TransactionSB", "SCTrans", "Transactions", "ComboBoxTransactions", false,
         {{"Fee", "Fees2"},
          {"Direct cost", "Directcost2"},
          {"Indirect cost", "Indirectcost1"},
          {"Payment", "Payment1"},
          {"Adjustment", "Adjustment1"},
          {"Trust credit", "Trustcredit1"},
          {"Trust debit", "Trustdebit4"},
          {"Retainer transfer", "Retainertransfer5"},
          {"Retainer billing", "Retainerbilling3"},
          {"Alter billing", "Billing5"}}},
        {"ReportsSB", "SCReports", "Reports", "ComboBoxReports", true,
         {{"Statements", "StmtMI"},
          {"Pre-billing Ledgers", "LedgerMI"},
          {"A/R Aging", "ARAgeMI"},
          {"BESK for Cases", "BESKforCase1"},
          {"BESK for Transactions", "BESKforTransactions1"},
          {"BESK for Revenue Allocation", "BESKforRevenueAllocation1"},
          {"BESK for Calendar", "BESKforCalendar1"},
          {"BESK for Case Management", "BESKforCaseManager1"},
          {"Pre-bill Case Totals", "PreBillCaseTotals1"},
          {"A/R Balancing", "ARBalancing1"},
          {"Aged WIP by Case", "AgedWIPbyCase1"},
          {"WIP and A/R", "WIPAR1"},
          {"A/R Ledger Card", "ARLedgerCard2"},
          {"Trust Activity Ledger Card", "TrustActivityLedgerCard1"},
          {"Retainer Activity Ledger Card", "RetainerActivityLedgerCard1"},
          {"Missing Time", "MissingTime1"},
          {"Aged WIP by Employee", "AgedWIPbyEmployee1"},
          {"Fee Analysis", "FeeAnalysis1"},
          {"Case Addresses", "CaseAddresses1"},
          {"Report Stacker", "ReportStacker1"}}},
        {"TablesSB", "SCTables", "Tables", "ComboBoxTables", true,
         {{"Statement Characteristics", "StmtCharMI"},
          {"Employees and Rates", "EmpMI"},
          {"Group Rates", "GrpRateMI"},
          {"System Options", "SysOpMI"},
          {"Report Setup", "ReportSetup2"},
          {"Generic Import Setup", "PrinterSetup1"},
          {"Narrative Descriptions", "NarrDescMI"},
          {"Statement Messages", "StmtMessMI"},
          {"Employee Class", "EmpClassMI"},
          {"Client Types", "CltTypeMI"},
          {"Case Types", "CaseTypeMI"},
          {"Groups", "GroupMI"},
          {"Departments", "DeptMI"},
          {"Offices", "OfficeMI"},
          {"Calendar Items", "CalItemsMI"},
          {"Calendar Places", "CalPlaceMI"},
          {"Task Codes", "TaskCodes1"},
          {"Activity Codes", "ActivityCodes1"},
          {"Expense Codes", "ExpenseCodes1"},
          {"Task Code Substitution", "TaskCodeSub1"},
          {"Budget Phases", "BudgetPhases1"}}},
        {"ConflictsSB", "SCConflicts", "Conflict of Interest", "ComboBoxConflictsOfInterest", false,
         {{"Conflicts Check", ""}, {"Data Maintenance", ""}, {"List Report", ""}, {"Relationship File", ""}}},
        {"InterfacesSB", "SCInterfaces", "Interfaces", "ComboBoxInterfaces", false,
         {{"Remote Data Utility", "RemoteDataUtility2"},
          {"General Ledger", "GenLedgerMenuItem"},
          {"Generic Import", "GenericImport1"},
          {"Electronic Billing Upload", "ECFUpload2"},
          {"Equitrac Validation Upload", "EquitracValidationUpload1"},
          {"Import Matters", "ImportMatters2"},
          {"Import Clients", "ImportClients1"}}},
        {"FileUtilitesSB", "SCUtilities", "Utilities", "ComboBoxUtilities", false,
         {{"Global Change of Clients/Cases", "GlobCCMI"},
          {"Invoice Search and Repair", "InvoiceSearchandRepair1"},
          {"Receptor Rounding Reconciliation", "Receptorroundingreconciliation1"}}},
    };
    return lists;
}

// Turns a saved two-digit position into the letter that ShortcutEntry works with: "10" gives A,
// "13" gives D and "20" gives K. Other input, such as "05", "21" or an empty text, gives an empty
// string.
std::string ShortcutCodeToLetter(const std::string& code) {
    if (code.size() != 2 || code[0] < '1' || code[0] > '2' || code[1] < '0' || code[1] > '9') return "";
    const int n = (code[0] - '0') * 10 + (code[1] - '0');
    if (n < 10 || n > 20) return "";
    return std::string(1, static_cast<char>('A' + (n - 10)));
}

// Turns a saved Host value into a position in the list's entries, or -1 when it names none. In
// Reports "13" becomes D and then 10 + 3 = 13, Trust Activity Ledger Card. An empty value gives -1
// and so differs from a saved "0", although the dialog shows the first entry for both.
int ShortcutEntry(const ShortcutList& list, const std::string& value) {
    std::string code = value;
    if (list.lettered && code.size() == 2) code = ShortcutCodeToLetter(code);
    if (code.empty()) return -1;
    const char c = code[0];
    int entry = -1;
    if (c >= '0' && c <= '9') entry = c - '0';
    else if (list.lettered && c >= 'A' && c <= 'K') entry = 10 + (c - 'A');
    // K stands for 20, which fits the 21 entries of Tables but not the 20 of Reports, where it
    // gives -1.
    if (entry < 0 || entry >= static_cast<int>(list.entries.size())) return -1;
    return entry;
}
