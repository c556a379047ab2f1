// The main window's menu tree, its popup menus and what its buttons, its status bar and
// the dashboard check box do when they are used. An item whose function is built runs
// its handler; every other one says that it is not available yet, so that nothing the
// user can choose stays silent.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mainwin/MainState.h"
#include "mainwin/Unavailable.h"
#include "mainwin/qvlmainu.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

struct TaggedItem {
    const char* caption;
    int tag;
};

// The kinds of transaction, by their Tags.
constexpr TaggedItem kTransactions[] = {
    {"Fee", 1},        {"Direct cost", 2},       {"Indirect cost", 3},    {"Payment", 4},
    {"Adjustment", 5}, {"Trust credit", 6},      {"Trust debit", 7},      {"Retainer transfer", 8},
    {"Retainer billing", 9}, {"Alter billing", 10},
};
const std::string kTransactionEntry = "Input/Alter Transactions";
const std::string kCompress = "Compress";
const std::string kEraseData = "Erase data";
const std::string kGlobalChange = "Global Change";
const std::string kCalendarDays = "Number of days for calendar items display";
const std::string kDashboard = "Dashboard";
const std::string kMenuShortcuts = "Menu Shortcuts";

// Builds menus with component names in the system's style: the caption's letters and
// digits, numbered so that each name is the window's only one ("Statements1",
// "Statements2").
class MenuBuilder {
public:
    explicit MenuBuilder(TQvlMainF& form) : form_(form) {}

    QMenu* Sub(QMenu* parent, const std::string& caption, const char* name = nullptr) {
        QMenu* m = parent->addMenu(ui::DisplayText(caption));
        const std::string n = Name(caption, name);
        m->setObjectName(QString::fromStdString(n));
        m->menuAction()->setObjectName(QString::fromStdString(n + "Item"));
        return m;
    }
    QMenu* Popup(const char* name) {
        auto* m = new QMenu(&form_);
        m->setObjectName(name);
        return m;
    }

    // An item whose handler the caller connects.
    QAction* Item(QMenu* menu, const std::string& caption, const char* name = nullptr, int tag = 0) {
        QAction* a = menu->addAction(ui::DisplayText(caption));
        a->setObjectName(QString::fromStdString(Name(caption, name)));
        a->setData(tag);
        return a;
    }
    // An item that works through a handler of the main window.
    template <class Handler>
    QAction* Works(QMenu* menu, const std::string& caption, Handler handler, const char* name = nullptr,
                   int tag = 0) {
        QAction* a = Item(menu, caption, name, tag);
        QObject::connect(a, &QAction::triggered, &form_, ui::GuardedSlot(std::move(handler)));
        return a;
    }
    // An item whose function is not built yet. `what` names the function in the message
    // (the item's caption when empty, e.g. the group an item is one kind of).
    QAction* Pending(QMenu* menu, const std::string& caption, int tag = 0, const std::string& what = "",
                     const char* name = nullptr) {
        QAction* a = Item(menu, caption, name, tag);
        PendingAction(a, what);
        return a;
    }
    void PendingAction(QAction* a, const std::string& what) {
        TQvlMainF* form = &form_;
        QObject::connect(a, &QAction::triggered, form, ui::GuardedSlot([form, a, what] {
                             form->ItemNotAvailable(*a, what);
                         }));
    }

    void TransactionKinds(QMenu* menu) {
        for (const TaggedItem& t : kTransactions) Pending(menu, t.caption, t.tag, kTransactionEntry);
    }

    // The report items; the Reports button's popup captions four of them its own way.
    void Reports(QMenu* menu, bool popup) {
        Pending(menu, "Statements", 1);
        Pending(menu, "Pre-Billing Ledgers", 2);
        Pending(menu, "A/R Aging", 3);
        menu->addSeparator();
        Pending(menu, "BESK for Cases", 1);
        Pending(menu, "BESK for Transactions", 2);
        Pending(menu, "BESK for Revenue Allocation", 3);
        Pending(menu, "BESK for Calendar", 4);
        Pending(menu, "BESK for Case Management", 5);
        menu->addSeparator();
        Pending(menu, "Pre-Bill Case Totals", 4);
        Pending(menu, popup ? "A/R Balancing" : "A/R Balance", 5);
        Pending(menu, "Aged WIP by Case", 6);
        Pending(menu, popup ? "WIP && A/R" : "WIP && A/R Summary", 7);
        menu->addSeparator();
        Pending(menu, "A/R Ledger Card", 9);
        Pending(menu, popup ? "Trust Activity Ledger Card" : "Trust Activity", 10);
        Pending(menu, popup ? "Retainer Activity Ledger Card" : "Retainer Activity", 11);
        menu->addSeparator();
        Pending(menu, "Missing Time", 12);
        Pending(menu, "Aged WIP by Employee", 13);
        Pending(menu, "Fee Analysis", 14);
        Pending(menu, "Case Addresses", 15);
        menu->addSeparator();
        Pending(menu, "Report Stacker", 99);
    }

    void BillingCycle(QMenu* menu) {
        TransactionKinds(Sub(menu, kTransactionEntry));
        Pending(menu, "Pre-Billing Ledgers", 2);
        Pending(menu, "Billing Generator", 16);
        Pending(menu, "Statements", 1);
        menu->addSeparator();
        Pending(menu, "Post to History", 17);
        Pending(menu, "Unpost History", 17);
    }

    void Interfaces(QMenu* menu, QAction*& hbImport, QAction*& hbMerge, int n) {
        Pending(menu, "General Ledger");
        Pending(menu, "Generic Import");
        Pending(menu, "Remote Data Utility");
        menu->addSeparator();
        Pending(menu, "Electronic Billing Upload");
        Pending(menu, "Equitrac Validation Upload");
        Pending(menu, "Import Matter");
        Pending(menu, "Import Clients");
        menu->addSeparator();
        const std::string suffix = rtl::IntToStr(n);
        hbImport = Pending(menu, "Harbrook Import Matters", 0, "", ("HBImportMatters" + suffix).c_str());
        hbMerge = Pending(menu, "Harbrook Merge Databases", 0, "", ("MergeDatabases" + suffix).c_str());
        hbImport->setEnabled(false);
        hbMerge->setEnabled(false);
    }

    // The code tables by their Tags, with the captions of the main menu or of the Tables
    // button's popup.
    void CodeTables(QMenu* menu, bool popup, QAction*& task, QAction*& activity, QAction*& expense) {
        const struct {
            const char* caption;
            const char* popupCaption;
        } tables[] = {
            {"Narrative Description", "Narrative Descriptions"}, {"Statement Messages", "Statement Messages"},
            {"Employee Class", "Employee Class"},               {"Client Type", "Client Types"},
            {"Matter Type", "Matter Types"},                     {"Groups", "Groups"},
            {"Department", "Departments"},                       {"Office", "Offices"},
            {"Calendar Item", "Calendar Items"},                 {"Calendar Place", "Calendar Places"},
            {"Task Codes", "Task Codes"},                        {"Activity Codes", "Activity Codes"},
            {"Expense Codes", "Expense Codes"},                  {"Task Code Substitution", "Task Code Substitution"},
        };
        int tag = 0;
        for (const auto& t : tables) {
            ++tag;
            if (!popup && (tag == 4 || tag == 9 || tag == 11)) menu->addSeparator();
            QAction* a = Pending(menu, popup ? t.popupCaption : t.caption, tag);
            if (tag == 11) task = a;
            if (tag == 12) activity = a;
            if (tag == 13) expense = a;
        }
        for (QAction* a : {task, activity, expense}) a->setEnabled(false);
    }

    void CompressItems(QMenu* menu) {
        QMenu* compress = Sub(menu, kCompress);
        Pending(compress, "All Files", 1, kCompress);
        QMenu* transactions = Sub(compress, "Transaction files");
        const TaggedItem transactionFiles[] = {
            {"All transaction files", 20},       {"Current period fee (Fee.lf)", 21},
            {"Current period bill (Bill.lf)", 23}, {"History fee (HFee.lf)", 22},
            {"History bill (HBill.lf)", 24},     {"Transaction description (Trdesc.lf)", 25},
        };
        for (const TaggedItem& t : transactionFiles) Pending(transactions, t.caption, t.tag, kCompress);
        QMenu* clients = Sub(compress, "Client, Matter && Tables");
        const TaggedItem clientFiles[] = {
            {"All Client, Matter && Table files", 30}, {"All Matter files", 31},
            {"All Table files", 32},                   {"Client file (Yclient.lf)", 33},
            {"Matter file (Ycase.lf)", 34},            {"Matter description (Cdesc.lf)", 35},
            {"Matter address (Caseaddr.lf)", 36},      {"Fee split (Fsplit.lf)", 37},
            {"Employee files (Yempl.lf && Yemrt.lf)", 38}, {"Group rate (Grate.lf)", 40},
            {"Simple tables", 41},                     {"Statement characteristics (Tsc.lc)", 42},
            {"Security (Sec.lc)", 43},
        };
        for (const TaggedItem& t : clientFiles) Pending(clients, t.caption, t.tag, kCompress);
        Pending(compress, "Conflict of Interest", 50, kCompress);
        Pending(compress, "Calendar", 60, kCompress);
        Pending(compress, "General Ledger", 70, kCompress);
    }

    // The File Utilities items; the Utilities button's popup spells three of them its own
    // way and adds the deletion of unbilled work.
    void FileUtilities(QMenu* menu, bool popup, QAction*& backup, QAction*& restore, int n) {
        const std::string suffix = rtl::IntToStr(n);
        backup = Pending(menu, "Backup", 1, "", ("Backup" + suffix).c_str());
        restore = Pending(menu, "Restore", 2, "", ("Restore" + suffix).c_str());
        menu->addSeparator();
        CompressItems(menu);
        menu->addSeparator();
        Pending(menu, popup ? "Old-Item Cleanup" : "Old Item Cleanup");
        Pending(menu, "Case/History Reconciliation");
        menu->addSeparator();
        QMenu* erase = Sub(menu, kEraseData);
        const TaggedItem eraseKinds[] = {{"Clients && Cases", 1}, {"Tables", 2},  {"Transactions", 3},
                                         {"Conflict of Interest", 4}, {"General Ledger", 5}, {"Calendar", 6},
                                         {"Erase all files", 7}};
        for (const TaggedItem& t : eraseKinds) Pending(erase, t.caption, t.tag, kEraseData);
        QMenu* change = Sub(menu, kGlobalChange);
        const TaggedItem changeKinds[] = {{"Clients && Cases", 1}, {"Employee", 2},  {"Transactions", 3},
                                          {"Tables", 4},           {"Calendar", 5},
                                          {"Conflict of Interest Relationship codes", 6}};
        for (const TaggedItem& t : changeKinds) Pending(change, t.caption, t.tag, kGlobalChange);
        menu->addSeparator();
        Pending(menu, "Lconfig");
        Pending(menu, popup ? "Install Upgrades" : "Install Upgrade");
        Pending(menu, "Convert data from QV97");
        Pending(menu, "Special Options");
        Pending(menu, "Receptor Rounding Reconciliation", 23);
        Pending(menu, popup ? "Invoice Search and Repair" : "Invoice Search && Repair");
        if (popup) Pending(menu, "Delete Unbilled History - Fees && Costs");
    }

private:
    std::string Name(const std::string& caption, const char* given) {
        if (given) {
            used_[given] = 1;
            return given;
        }
        std::string base;
        for (char c : PlainCaption(caption))
            if (std::isalnum(static_cast<unsigned char>(c))) base += c;
        if (base.empty() || std::isdigit(static_cast<unsigned char>(base[0]))) base = "N" + base;
        for (;;) {
            const std::string name = base + rtl::IntToStr(++counts_[base]);
            if (!used_.count(name)) {
                used_[name] = 1;
                return name;
            }
        }
    }

    TQvlMainF& form_;
    std::map<std::string, int> counts_;
    std::map<std::string, int> used_;
};

}  // namespace

void TQvlMainF::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("QVMainMenu");
    MenuBuilder b(*this);

    File1 = bar->addMenu("&File");
    File1->setObjectName("File1");
    Settings1 = b.Works(File1, "&Settings", [this] { SettingsClick(); }, "Settings1");
    MenuShortcuts1 = b.Pending(File1, "Menu Shortcuts", 0, "", "MenuShortcuts1");
    MenuShortcuts1->setEnabled(false);
    ViewStatementEmailLog1 = b.Pending(File1, "View Statement Email Log", 0, "", "ViewStatementEmailLog1");
    ViewStatementEmailLog1->setEnabled(false);
    BackupOperations1 = b.Sub(File1, "Backup Operations", "BackupOperations1");
    BackupOperations1->setEnabled(false);
    BackupReminder1 = b.Pending(BackupOperations1, "Backup Reminder", 0, "", "BackupReminder1");
    BackupReminder1->setCheckable(true);
    BackupReminder1->setEnabled(false);
    // Its caption carries the last backup's date.
    ExecuteBackupNow1 =
        b.Pending(BackupOperations1, "Execute Backup Now", 0, "Execute Backup Now", "ExecuteBackupNow1");
    ExecuteBackupNow1->setEnabled(false);
    DeleteSelectedBackupFiles1 =
        b.Pending(BackupOperations1, "Delete Selected Backup Files", 0, "", "DeleteSelectedBackupFiles1");
    DeleteSelectedBackupFiles1->setEnabled(false);
    File1->addSeparator();
    Exit1 = b.Works(File1, "E&xit", [this] { ExitButtonClick(); }, "Exit1");

    Options1 = bar->addMenu("&Options");
    Options1->setObjectName("Options1");
    Settings2 = b.Works(Options1, "Settings", [this] { SettingsClick(); }, "Settings2");
    Changesystemdate1 =
        b.Works(Options1, "Change system date", [this] { Changesystemdate1Click(); }, "Changesystemdate1");
    ChangeWSID1 = b.Works(Options1, "Change WSID", [this] { ChangeWSID1Click(); }, "ChangeWSID1");
    Security1 = b.Works(Options1, "Security", [this] { Security1Click(); }, "Security1");
    WSIDNames1 = b.Works(Options1, "WSID Names", [this] { WSIDNames1Click(); }, "WSIDNames1");
    Wsfunction1 = b.Works(Options1, "Workstation function", [this] { Wsfunction1Click(); }, "Wsfunction1");
    ModifyEmailOptions1 =
        b.Works(Options1, "Modify Email Options", [this] { ModifyEmailOptions1Click(); }, "ModifyEmailOptions1");
    Enablecasedescriptionlookup1 = b.Works(Options1, "Enable case description lookup",
                                           [this] { Enablecasedescriptionlookup1Click(); },
                                           "Enablecasedescriptionlookup1");
    Enablecasedescriptionlookup1->setCheckable(true);
    Enablecasedescriptionlookup1->setEnabled(false);
    NewOption1 = b.Pending(Options1, "Ricoh upload", 0, "", "NewOption1");
    GotoQuorvantcom1 =
        b.Works(Options1, "Go to the Quorvant web site", [this] { GotoQuorvantcom1Click(); }, "GotoQuorvantcom1");
    Deletetemporaryfiles1 =
        b.Works(Options1, "Delete temporary files", [this] { Deletetemporaryfiles1Click(); }, "Deletetemporaryfiles1");
    ResizeScreen1 = b.Sub(Options1, "Resize screen", "ResizeScreen1");
    Increase1 = b.Pending(ResizeScreen1, "Increase", 0, "Resize screen", "Increase1");
    Increase1->setShortcut(QKeySequence("Ctrl+I"));
    Decrease1 = b.Pending(ResizeScreen1, "Decrease", 1, "Resize screen", "Decrease1");
    Decrease1->setShortcut(QKeySequence("Ctrl+D"));
    Reset1 = b.Pending(ResizeScreen1, "Reset", 2, "Resize screen", "Reset1");
    Reset1->setShortcut(QKeySequence("Ctrl+R"));
    Options1->addSeparator();
    AutoRetainers1 = b.Works(Options1, "Convert over-payments to retainers in Billing Generator",
                             [this] { AutoRetainers1Click(); }, "AutoRetainers1");
    AutoRetainers1->setCheckable(true);
    ViewBillingGeneratorlog1 = b.Pending(Options1, "View Billing Generator log", 0, "", "ViewBillingGeneratorlog1");
    ViewBillingGeneratorlog1->setEnabled(false);
    ExpandnarrativecodesinBillingGenerator1 =
        b.Works(Options1, "Expand narrative codes in Billing Generator",
                [this] { ExpandnarrativecodesinBillingGenerator1Click(); }, "ExpandnarrativecodesinBillingGenerator1");
    ExpandnarrativecodesinBillingGenerator1->setCheckable(true);
    Options1->addSeparator();
    CalDisplayDays1 = b.Sub(Options1, "Number of days for calendar items display (0-9): ", "CalDisplayDays1");
    CalDisplayDays1->setEnabled(false);
    auto* calGroup = new QActionGroup(this);
    for (int n = 0; n <= 9; ++n) {
        const std::string caption = n == 0 ? "0 (Don't show)" : n == 1 ? "1 day" : rtl::IntToStr(n) + " days";
        const std::string name = "CD" + rtl::IntToStr(n);
        QAction* a = b.Pending(CalDisplayDays1, caption, n, kCalendarDays, name.c_str());
        a->setCheckable(true);
        calGroup->addAction(a);
        CD.push_back(a);
    }
    ShowCalendarItems1 = b.Pending(Options1, "Show calendar items", 0, "", "ShowCalendarItems1");
    ShowCalendarItems1->setEnabled(false);
    SpecifyEmployeeForCalendarReport1 = b.Pending(Options1, "Specify employee for calendar report", 0, "",
                                                  "SpecifyEmployeeForCalendarReport1");
    SpecifyEmployeeForCalendarReport1->setEnabled(false);
    Options1->addSeparator();
    // Its caption carries the interval.
    StayAlive1 = b.Pending(Options1, "\"Stay alive\" interval:  (0 minutes) -->", 0, "\"Stay alive\" interval",
                           "StayAlive1");
    StayAlive1->setEnabled(false);
    DefaultOpen1 = b.Sub(Options1, "Set default opening screen...", "DefaultOpen1");
    DefaultOpen1->setEnabled(false);
    auto* openGroup = new QActionGroup(this);
    const char* screens[] = {"None (Main menu)", "Transactions", "Conflict of Interest", "Clients", "Matters",
                             "Account Status"};
    for (int tag = 0; tag < 6; ++tag) {
        const std::string name = "DefaultScreen" + rtl::IntToStr(tag);
        QAction* a = b.Item(DefaultOpen1, screens[tag], name.c_str(), tag);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, ui::GuardedSlot([this, a] { DefaultScreenNone1Click(*a); }));
        openGroup->addAction(a);
        DefaultScreen.push_back(a);
    }
    Options1->addSeparator();
    Krvinterrupt1 = b.Works(Options1, "Krv interrupt", [this] { Krvinterrupt1Click(); }, "Krvinterrupt1");
    Krvinterrupt1->setCheckable(true);

    MainMenu1 = bar->addMenu("&Main Menu");
    MainMenu1->setObjectName("MainMenu1");
    b.BillingCycle(b.Sub(MainMenu1, "Billing Cycle"));
    MainMenu1->addSeparator();
    b.Pending(MainMenu1, "Clients");
    b.Pending(MainMenu1, "Matters");
    b.Pending(MainMenu1, "Account Status");
    b.TransactionKinds(b.Sub(MainMenu1, kTransactionEntry));
    b.Reports(b.Sub(MainMenu1, "Reports"), false);
    Interfaces1 = b.Sub(MainMenu1, "Interfaces", "Interfaces1");
    b.Interfaces(Interfaces1, HBImportMatters1, MergeDatabases1, 1);
    Tables1 = b.Sub(MainMenu1, "Tables", "Tables1");
    b.Pending(Tables1, "Statement Characteristics");
    Tables1->addSeparator();
    QMenu* systemOptions = b.Sub(Tables1, "System Options");
    b.Pending(systemOptions, "System Options");
    b.Pending(systemOptions, "Report Setup");
    b.Pending(systemOptions, "Generic Import");
    b.Pending(Tables1, "Employees and Rates");
    b.Pending(Tables1, "Group Rate");
    Tables1->addSeparator();
    b.CodeTables(Tables1, false, TaskCodes1, ActivityCodes1, ExpenseCodes1);
    FileUtilities1 = b.Sub(MainMenu1, "File Utilities", "FileUtilities1");
    b.FileUtilities(FileUtilities1, false, Backup1, Restore1, 1);
    MainMenu1->addSeparator();
    b.Pending(MainMenu1, "Conflict of Interest");
    b.Pending(MainMenu1, "Docket Calendar");
    b.Pending(MainMenu1, "Case Management");

    Dashboard1 = bar->addMenu("&Dashboard");
    Dashboard1->setObjectName("Dashboard1");
    Dashboard1->setEnabled(false);
    DashboardShow1 = b.Pending(Dashboard1, "Show . . .", 0, kDashboard, "DashboardShow1");
    Timekeeper1 = b.Sub(Dashboard1, "Timekeeper", "Timekeeper1");
    TimekeeperGroup = new QActionGroup(this);
    // No timekeeper is chosen until the user picks one.
    TimekeeperGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    connect(TimekeeperGroup, &QActionGroup::triggered, this,
            [this](QAction* item) { ui::Guarded([this, item] { DashboardTimekeeperClick(*item); }); });

    BatchFunctions1 = bar->addMenu("Batch Fu&nctions");
    BatchFunctions1->setObjectName("BatchFunctions1");
    BatchFunctions1->setEnabled(false);
    // Its caption grows at the first showing.
    Displaybatchinformation1 =
        b.Pending(BatchFunctions1, "&Display batch information", 0, "", "Displaybatchinformation1");
    b.Pending(BatchFunctions1, "&Specify location of remote data folder");
    b.Pending(BatchFunctions1, "Specify location of &remote program folder");
    Recoverremotetransactionbatch1 =
        b.Pending(BatchFunctions1, "&Recover remote transaction batch", 0, "", "Recoverremotetransactionbatch1");
    Recoverremotetransactionbatch1->setEnabled(false);
    Importaremotebatch1 = b.Pending(BatchFunctions1, "&Import a remote batch", 0, "", "Importaremotebatch1");
    Importaremotebatch1->setEnabled(false);

    OneClickBESKs1 = bar->addMenu("One-Clic&k BESKs");
    OneClickBESKs1->setObjectName("OneClickBESKs1");
    OneClickBESKs1->setEnabled(false);
    // Until the one-click report list is loaded into it, the menu says so rather than
    // opening empty.
    b.Pending(OneClickBESKs1, "One-Click BESKs", 0, "", "OneClickBESKList1");

    Help1 = bar->addMenu("&Help");
    Help1->setObjectName("Help1");
    QuorvantHelp1 = b.Works(Help1, "Quorvant Help", [this] { QuorvantHelp1Click(); }, "QuorvantHelp1");
    About1 = b.Works(Help1, "About", [this] { About1Click(); }, "About1");

    // ---- The buttons' popup menus -----------------------------------------------------------
    BillingCyclePU = b.Popup("BillingCyclePU");
    b.BillingCycle(BillingCyclePU);
    TransactionPU = b.Popup("TransactionPU");
    b.TransactionKinds(TransactionPU);
    ReportPU = b.Popup("ReportPU");
    b.Reports(ReportPU, true);
    TablePU = b.Popup("TablePU");
    b.Pending(TablePU, "Employees and Rates");
    b.Pending(TablePU, "Group Rates");
    b.Pending(TablePU, "Statement Characteristics");
    b.Pending(TablePU, "System Options");
    b.Pending(TablePU, "Report Setup");
    b.Pending(TablePU, "Generic Import Setup");
    TablePU->addSeparator();
    b.CodeTables(TablePU, true, TaskCodes2, ActivityCodes2, ExpenseCodes2);
    TablePU->addSeparator();
    BudgetPhases1 = b.Pending(TablePU, "Budget Phases", 0, "", "BudgetPhases1");
    BudgetPhases1->setEnabled(false);
    InterfacePU = b.Popup("InterfacePU");
    b.Interfaces(InterfacePU, HBImportMatters2, MergeDatabases2, 2);
    FileUtilPU = b.Popup("FileUtilPU");
    b.FileUtilities(FileUtilPU, true, Backup2, Restore2, 2);

    // The main window sees every key first: "x" closes it, whatever has the focus.
    for (const char* key : {"X", "Shift+X"}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, ui::GuardedSlot([this] { close(); }));
    }
}

void TQvlMainF::ConnectControls() {
    const struct {
        QToolButton* button;
        QMenu* popup;
        QToolButton* at;  // the button the popup opens level with
    } popups[] = {
        {BillingCycleSB, BillingCyclePU, BillingCycleSB}, {TransactionSB, TransactionPU, TransactionSB},
        {ReportsSB, ReportPU, TransactionSB},             {TablesSB, TablePU, AccountStatSB},
        {InterfacesSB, InterfacePU, DocketSB},             {FileUtilitesSB, FileUtilPU, ClientSB},
    };
    for (const auto& p : popups) {
        QMenu* popup = p.popup;
        QToolButton* at = p.at;
        connect(p.button, &QToolButton::clicked, this,
                ui::GuardedSlot([this, popup, at] { PopupBeside(*popup, *at); }));
    }
    // The buttons that lead straight to a program or a form, named as their menu items.
    const std::pair<QToolButton*, std::string> straight[] = {
        {AccountStatSB, "Account Status"}, {ClientSB, "Clients"},        {MatterSB, "Matters"},
        {CaseMmgtSB, "Case Management"},   {DocketSB, "Docket Calendar"}, {ConflictsSB, "Conflict of Interest"},
    };
    for (const auto& [button, what] : straight)
        connect(button, &QToolButton::clicked, this, ui::GuardedSlot([what] { NotAvailable(what); }));
    for (QToolButton* b : SpeedButtons()) b->installEventFilter(this);

    connect(DashboardCB, &QCheckBox::clicked, this, ui::GuardedSlot([this] { CheckBoxDashboardClick(); }));
    for (QWidget* w : std::initializer_list<QWidget*>{Panel5, LabelDBCap, LabelDBLoc, Panel6, Panel7})
        w->installEventFilter(this);
}

void TQvlMainF::PopupBeside(QMenu& popup, const QToolButton& at) {
    // Right of the button panel, level with the button it belongs with.
    popup.popup(Panel2->mapToGlobal(QPoint(Panel2->width() + 4, at.y())));
}

bool TQvlMainF::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QMainWindow::eventFilter(watched, event);
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();

    // The status bar: a right click on a panel opens what it shows.
    if (type == QEvent::MouseButtonPress && button == Qt::RightButton) {
        if (watched == Panel5 || watched == LabelDBCap || watched == LabelDBLoc) {
            ui::Guarded([this] { SettingsClick(); });
            return true;
        }
        if (watched == Panel6) {
            ui::Guarded([this] { Changesystemdate1Click(); });
            return true;
        }
        if (watched == Panel7) {
            ui::Guarded([this] { ChangeWSID1Click(); });
            return true;
        }
    }
    // The buttons with a popup have a shortcut to one of its items on the right button.
    if (type == QEvent::MouseButtonRelease && button == Qt::RightButton) {
        for (QToolButton* b : {BillingCycleSB, TransactionSB, ReportsSB, TablesSB, ConflictsSB, InterfacesSB,
                               FileUtilitesSB})
            if (watched == b) {
                ui::Guarded([] { NotAvailable(kMenuShortcuts); });
                return true;
            }
    }
    // A double click on Transactions enters a fee.
    if (type == QEvent::MouseButtonDblClick && button == Qt::LeftButton && watched == TransactionSB) {
        ui::Guarded([] { NotAvailable(kTransactionEntry); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TQvlMainF::ItemNotAvailable(QAction& item, const std::string& what) {
    // The click moved the tick; nothing was saved, so it goes back where the saved value
    // puts it.
    if (item.isCheckable()) {
        const auto day = std::find(CD.begin(), CD.end(), &item);
        if (day != CD.end()) {
            if (CalDisplayDays >= 0 && CalDisplayDays < static_cast<int>(CD.size()))
                CD[static_cast<std::size_t>(CalDisplayDays)]->setChecked(true);
        } else {
            item.setChecked(!item.isChecked());
        }
    }
    NotAvailable(what.empty() ? PlainCaption(rtl::FromQString(item.text())) : what);
}

void TQvlMainF::CheckBoxDashboardClick() {
    // The dashboard is off until it can show its reports.
    DashboardCB->setChecked(false);
    NotAvailable(kDashboard);
}
