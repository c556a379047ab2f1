// The main window's menu tree, its popup menus and what its buttons, its status bar and
// the dashboard check box do when they are used. The work menus and the popups come from
// the menu table (mainwin/MenuTable.h), which gives each item its right and its target;
// an item whose form is not built yet says so, so that nothing the user can choose stays
// silent. Also the messages other programs of the suite send, the one-click report list,
// the buttons' right-click shortcuts and their hover highlight.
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
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "ledger/forms/LedgerForms.h"
#include "mainwin/Cursor.h"
#include "mainwin/FormProtocol.h"
#include "mainwin/MainMessages.h"
#include "mainwin/MainState.h"
#include "mainwin/MenuSCU.h"
#include "mainwin/OneClick.h"
#include "mainwin/Rights.h"
#include "mainwin/Starters.h"
#include "mainwin/Unavailable.h"
#include "mainwin/qvlmainu.h"
#include "platform/bus/Atoms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "billing/forms/Tscu.h"
#include "maintenance/billrepair/forms/InvoiceRepairu.h"
#include "conflict/forms/ConflictU.h"
#include "maintenance/imports/forms/CaseImpu.h"
#include "maintenance/imports/forms/CltImpu.h"
#include "maintenance/imports/forms/HBCaseImpu.h"
#include "maintenance/repairs/forms/SpOptU.h"
#include "reports/forms/Reportu.h"
#include "reports/forms/sysrepu.h"
#include "tables/CodeTable.h"
#include "tables/LegacyEngine.h"
#include "tables/forms/EmpTabu.h"
#include "tables/forms/GrpRateU.h"
#include "tables/forms/SYSOPU.h"
#include "tables/forms/Tableu.h"

namespace {

// The code tables' letters by their Tags 1-14.
constexpr std::string_view kTableLetters = "NSMLAGDOIPTKEX";

// $00008080: olive, the colours being blue-green-red from the high byte.
const QColor kOlive(0x80, 0x80, 0x00);
constexpr int kHighlightMargin = 8;
constexpr int kButtonMargin = 10;

// Builds menus with component names in the system's style: the caption's letters and
// digits, numbered so that each name is the window's only one ("Statements1",
// "Statements2").
class MenuBuilder {
public:
    explicit MenuBuilder(TQvlMainF& form) : form_(form) {}

    // A name given elsewhere that no made name may take.
    void Reserve(const std::string& name) { used_[name] = 1; }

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
        TQvlMainF* form = &form_;
        QObject::connect(a, &QAction::triggered, form, ui::GuardedSlot([form, a, what] {
                             form->ItemNotAvailable(*a, what);
                         }));
        return a;
    }

    // The menu at a path of the menu table, its submenus made as the rows first name them.
    QMenu* At(const std::string& path) {
        if (auto found = menus_.find(path); found != menus_.end()) return found->second;
        const std::size_t bar = path.rfind('|');
        if (bar == std::string::npos) return nullptr;
        QMenu* parent = At(path.substr(0, bar));
        if (!parent) return nullptr;
        QMenu* m = Sub(parent, path.substr(bar + 1));
        menus_[path] = m;
        return m;
    }
    void Root(const std::string& path, QMenu* menu) { menus_[path] = menu; }

private:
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
    std::map<std::string, QMenu*> menus_;
};

}  // namespace

void TQvlMainF::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("QVMainMenu");
    MenuBuilder b(*this);
    for (const MenuItemDef& d : MenuItems())
        if (!d.name.empty()) b.Reserve(d.name);

    File1 = bar->addMenu("&File");
    File1->setObjectName("File1");
    Settings1 = b.Works(File1, "&Settings", [this] { SettingsClick(); }, "Settings1");
    MenuShortcuts1 = b.Works(File1, "Menu Shortcuts", [this] { MenuShortcuts1Click(); }, "MenuShortcuts1");
    MenuShortcuts1->setEnabled(false);
    ViewStatementEmailLog1 = b.Works(File1, "View Statement Email Log", [this] { ViewStatementEmailLog1Click(); },
                                     "ViewStatementEmailLog1");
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
    ViewBillingGeneratorlog1 = b.Works(Options1, "View Billing Generator log",
                                       [this] { ViewBillingGeneratorlog1Click(); }, "ViewBillingGeneratorlog1");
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
        QAction* a = b.Item(CalDisplayDays1, caption, name.c_str(), n);
        connect(a, &QAction::triggered, this, ui::GuardedSlot([this, a] { CD0Click(*a); }));
        a->setCheckable(true);
        calGroup->addAction(a);
        CD.push_back(a);
    }
    ShowCalendarItems1 =
        b.Works(Options1, "Show calendar items", [this] { Showcalendaritems1Click(); }, "ShowCalendarItems1");
    ShowCalendarItems1->setEnabled(false);
    SpecifyEmployeeForCalendarReport1 = b.Works(Options1, "Specify employee for calendar report",
                                                [this] { EmpCode1Click(); }, "SpecifyEmployeeForCalendarReport1");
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
    b.Root("Main Menu", MainMenu1);
    BillingCyclePU = b.Popup("BillingCyclePU");
    TransactionPU = b.Popup("TransactionPU");
    ReportPU = b.Popup("ReportPU");
    TablePU = b.Popup("TablePU");
    InterfacePU = b.Popup("InterfacePU");
    FileUtilPU = b.Popup("FileUtilPU");
    for (QMenu* popup : {BillingCyclePU, TransactionPU, ReportPU, TablePU, InterfacePU, FileUtilPU})
        b.Root(rtl::FromQString(popup->objectName()), popup);
    const std::vector<MenuItemDef>& items = MenuItems();
    for (std::size_t row = 0; row < items.size(); ++row) {
        const MenuItemDef& d = items[row];
        QMenu* menu = b.At(d.menu);
        if (d.caption == "-") {
            menu->addSeparator();
            continue;
        }
        QAction* a = b.Item(menu, d.caption, d.name.empty() ? nullptr : d.name.c_str(), d.tag);
        a->setProperty("MenuRow", static_cast<int>(row));
        connect(a, &QAction::triggered, this, ui::GuardedSlot([this, a, &d] { RunItem(*a, d); }));
    }
    Interfaces1 = b.At("Main Menu|Interfaces");
    Tables1 = b.At("Main Menu|Tables");
    FileUtilities1 = b.At("Main Menu|File Utilities");
    HBImportMatters1 = MenuItem("HBImportMatters1");
    HBImportMatters2 = MenuItem("HBImportMatters2");
    MergeDatabases1 = MenuItem("MergeDatabases1");
    MergeDatabases2 = MenuItem("MergeDatabases2");
    TaskCodes1 = MenuItem("TaskCodes1");
    ActivityCodes1 = MenuItem("ActivityCodes1");
    ExpenseCodes1 = MenuItem("ExpenseCodes1");
    TaskCodes2 = MenuItem("TaskCodes2");
    ActivityCodes2 = MenuItem("ActivityCodes2");
    ExpenseCodes2 = MenuItem("ExpenseCodes2");
    BudgetPhases1 = MenuItem("BudgetPhases1");
    Backup1 = MenuItem("Backup1");
    Restore1 = MenuItem("Restore1");
    Backup2 = MenuItem("Backup2");
    Restore2 = MenuItem("Restore2");
    // Enabled by the start-up once it knows the workstation.
    for (QAction* a : {HBImportMatters1, HBImportMatters2, MergeDatabases1, MergeDatabases2, TaskCodes1,
                       ActivityCodes1, ExpenseCodes1, TaskCodes2, ActivityCodes2, ExpenseCodes2, BudgetPhases1})
        a->setEnabled(false);

    Dashboard1 = bar->addMenu("&Dashboard");
    Dashboard1->setObjectName("Dashboard1");
    Dashboard1->setEnabled(false);
    DashboardShow1 = b.Works(Dashboard1, "Show . . .", [this] { Showdashboard1Click(); }, "DashboardShow1");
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
    Importaremotebatch1 = b.Item(BatchFunctions1, "&Import a remote batch", "Importaremotebatch1");
    {
        static const MenuItemDef importBatch{"Batch Functions", "&Import a remote batch", "Importaremotebatch1", 0,
                                             Act::ImportRemoteBatch};
        connect(Importaremotebatch1, &QAction::triggered, this,
                ui::GuardedSlot([this] { RunItem(*Importaremotebatch1, importBatch); }));
    }
    Importaremotebatch1->setEnabled(false);


    OneClickBESKs1 = bar->addMenu("One-Clic&k BESKs");
    OneClickBESKs1->setObjectName("OneClickBESKs1");
    OneClickBESKs1->setEnabled(false);
    // Opened while it lists nothing, it looks for the list or says how one is made.
    connect(OneClickBESKs1, &QMenu::aboutToShow, this, ui::GuardedSlot([this] {
                if (OneClickBESKs1->actions().isEmpty()) OneClickBESKs1Click();
            }));

    Help1 = bar->addMenu("&Help");
    Help1->setObjectName("Help1");
    QuorvantHelp1 = b.Works(Help1, "Quorvant Help", [this] { QuorvantHelp1Click(); }, "QuorvantHelp1");
    About1 = b.Works(Help1, "About", [this] { About1Click(); }, "About1");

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
    // The buttons that lead straight to a program or a form, as their menu items do.
    static const MenuItemDef straight[] = {
        {"Panel2", "&Account Status", "AccountStatSB", 0, Act::AccountStatus},
        {"Panel2", "&Clients", "ClientSB", 0, Act::Clients},
        {"Panel2", "&Matters", "MatterSB", 0, Act::Matters},
        {"Panel2", "Case Mana&gement", "CaseMmgtSB", 0, Act::CaseManagement},
        {"Panel2", "Ca&lendar", "DocketSB", 0, Act::Docket},
        {"Panel2", "C&onflict of Interest", "ConflictsSB", 0, Act::Conflict},
    };
    for (const MenuItemDef& d : straight) {
        auto* button = findChild<QToolButton*>(QString::fromStdString(d.name));
        connect(button, &QToolButton::clicked, this, ui::GuardedSlot([this, button, &d] {
                    QAction as(button->text(), nullptr);
                    RunItem(as, d);
                }));
    }
    // The hover highlight follows the mouse over the buttons, the panel, the shapes and
    // the form itself.
    for (QWidget* w : std::initializer_list<QWidget*>{centralWidget(), Shape1, Shape5, Shape6, Panel2}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    for (QToolButton* b : SpeedButtons()) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }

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
    if (type == QEvent::MouseMove) {
        // A move the button did not take reaches its panel too: what counts is the
        // control under the mouse.
        QObject* under = watched;
        if (auto* w = qobject_cast<QWidget*>(watched))
            if (QWidget* child = w->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) under = child;
        ui::Guarded([this, under] { Shape1MouseMove(under); });
        return QMainWindow::eventFilter(watched, event);
    }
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
                ui::Guarded([this, b] { ButtonShortcut(*b); });
                return true;
            }
    }
    // A double click on Transactions enters a fee.
    if (type == QEvent::MouseButtonDblClick && button == Qt::LeftButton && watched == TransactionSB) {
        if (QAction* fee = MenuItem("Fees2")) fee->trigger();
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

// ---- The work items -----------------------------------------------------------------------------

QAction* TQvlMainF::MenuItem(const std::string& name) const {
    return findChild<QAction*>(QString::fromStdString(name));
}

namespace {

std::optional<Starter> StarterOf(Act act) {
    switch (act) {
    case Act::Transaction: return Starter::Transactions;
    case Act::Clients: return Starter::Clients;
    case Act::Matters: return Starter::Matters;
    case Act::AccountStatus: return Starter::AccountStatus;
    case Act::Besk: return Starter::ReportWriter;
    case Act::GenericImport: return Starter::GenericImport;
    case Act::RemoteData:
    case Act::ImportRemoteBatch: return Starter::RemoteData;
    case Act::ElectronicBilling: return Starter::ElectronicBilling;
    case Act::BudgetPhases: return Starter::BudgetPhases;
    case Act::Docket: return Starter::Docket;
    case Act::CaseManagement: return Starter::CaseManagement;
    case Act::GlobalChange: return Starter::GlobalChange;
    case Act::Lconfig: return Starter::Lconfig;
    case Act::Conversion: return Starter::DataConversion;
    default: return std::nullopt;
    }
}

// What the message of a form not built yet names: the group an item is one kind of, or
// the item itself.
std::string FunctionName(const MenuItemDef& def) {
    switch (def.act) {
    case Act::Compress: return "Compress";
    case Act::Erase: return "Erase data";
    default: return PlainCaption(def.caption);
    }
}

}  // namespace

void TQvlMainF::RunItem(QAction& item, const MenuItemDef& def) {
    // The unattended Post and Unpost and the remote conflict check run without a user.
    const bool untested = (def.act == Act::Conflict && InConflictMode()) ||
                          (def.act == Act::Unpost && CmdUnpostRun) ||
                          (def.act == Act::Report && def.tag == 17 && CmdPostRun);
    if (!untested && !ItemAllowed(ItemRights(def.act, def.tag))) return;

    if (const std::optional<Starter> starter = StarterOf(def.act)) {
        if (def.act == Act::Lconfig) UncheckKrvInterrupt();
        RunStarter(*starter, rtl::TrimLeft(rtl::FromQString(windowTitle())), def.tag,
                   def.act == Act::ImportRemoteBatch);
        return;
    }
    switch (def.act) {
    case Act::CodeTable: NarrDescMIClick(item); return;
    case Act::Employees: RunForm<TEmpTableF>(*this, [this] { UncheckKrvInterrupt(); }); return;
    case Act::GroupRate: RunForm<TGrpRateF>(*this, [this] { UncheckKrvInterrupt(); }); return;
    case Act::Report:
    case Act::Unpost: RunReportScreen(def); return;
    case Act::StmtChar: StmtCharMIClick(); return;
    case Act::SysOp: SysOpMIClick(); return;
    case Act::Conflict: CallConflicts(); return;
    case Act::ReportSetup: RunForm<TRepSysF>(*this, nullptr); return;
    case Act::ImportClients: RunForm<TCltImpF>(*this, nullptr); return;
    case Act::ImportMatters: RunForm<TCaseImpF>(*this, nullptr); return;
    case Act::HBImportMatters: RunForm<THBCaseImpF>(*this, nullptr); return;
    case Act::GenLedger: OpenGlScreen(this); return;
    case Act::GenericImportSetup: OpenGenericImportTable(this); return;
    case Act::Equitrac: OpenEquitracConversion(this); return;
    case Act::SpecialOptions: RunForm<TSpOptF>(*this, [this] { UncheckKrvInterrupt(); }); return;
    case Act::InvoiceRepair:
        if (OpenAndCloseGllc()) RunForm<TInvoiceRepairF>(*this, nullptr);
        return;
    case Act::InstallUpgrade: return;
    default: break;
    }
    NotAvailable(FunctionName(def));
}

void TQvlMainF::RunReportScreen(const MenuItemDef& def) {
    if (def.tag == 17) UnpostMode = PrintUnpostMode = def.act == Act::Unpost;
    ReportNum = def.tag;
    // Whatever way the screen ends, the next report starts from the main window's state.
    struct After {
        TQvlMainF& main;
        ~After() {
            UnpostMode = PrintUnpostMode = false;
            main.UncheckKrvInterrupt();
        }
    } after{*this};
    if (def.tag == 16 && !OpenAndCloseGllc()) return;
    // The screen tests its report's right itself and closes when it is refused.
    TReportF form(this);
    ui::ShowModal(form);
}

namespace {

// A page index kept in a Host value; empty or not a number is none (-1).
int HostPage(const std::string& name) {
    const std::string text = rtl::Trim(ReadHostValue(name));
    int page = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
    return error == std::errc() && end == text.data() + text.size() ? page : -1;
}

}  // namespace

void TQvlMainF::StmtCharMIClick() {
    FormInitOk = false;
    TTscF form(this);
    if (!FormInitOk) return;
    // The editor opens on the page (and transaction detail) it was left on.
    form.TscTabIndex = HostPage("TSCTabSheet");
    if (form.TscTabIndex == 6) form.TscTransDetailChoice = HostPage("TSCTransDetailTab");
    form.RequestedTscTable = RequestedTscTable;
    ui::ShowModal(form);
    const int page = form.PageControl1->currentIndex();
    WriteHostValue("TSCTabSheet", std::to_string(page));
    WriteHostValue("TSCTransDetailTab", page == 6 ? std::to_string(form.TscTransDetailChoice) : "-1");
}

void TQvlMainF::SysOpMIClick() {
    Hourglass();
    FormInitOk = false;
    auto* created = new TSysOpF(this);
    if (!FormInitOk) {
        DefaultCursor();
        return;
    }
    const std::unique_ptr<TSysOpF> form(created);
    form->SysOpTabIndex = HostPage("SysOpTabSheet");
    DefaultCursor();
    ui::ShowModal(*form);
    WriteHostValue("SysOpTabSheet", std::to_string(form->PageControl1->currentIndex()));
}

void TQvlMainF::NarrDescMIClick(QAction& item) {
    const int tag = item.data().toInt();
    if (tag < 1 || tag > static_cast<int>(kTableLetters.size())) return;
    const char letter = kTableLetters[static_cast<std::size_t>(tag - 1)];
    TableTypeCode = std::string(1, letter);
    // A group request's type is preselected on the group table (the popup's "Groups").
    char group = 'F';
    if (item.objectName() == "GroupMI" && GroupsHelpContext > 0 &&
        GroupsHelpContext < static_cast<int>(codetable::GroupLetters.size()))
        group = codetable::GroupLetters[static_cast<std::size_t>(GroupsHelpContext)];

    // The form is this call's own: a request that arrives while it is open opens another
    // one on top, which leaves this one as it is.
    if (!RunForm<TTableF>(*this, [this] { UncheckKrvInterrupt(); }, letter, group)) return;
    SendCompletion();
}

void TQvlMainF::UncheckKrvInterrupt() {
    Krvinterrupt1->setChecked(false);
    KrvInterruptSwitch.clear();
}

void TQvlMainF::SendCompletion() {
    const int request = TakeFirstPendingRequest();
    if (request < 0) return;
    const TableRequestDef& r = TableRequests[static_cast<std::size_t>(request)];
    const bus::ATOM atom = bus::GlobalAddAtom(r.completionText);
    // Every top-level window, this one included, has handled it when the send returns;
    // only then is the atom no longer needed.
    bus::SendMessage(bus::HWND_BROADCAST, QvMessageIds[r.completion], appWindow_ ? appWindow_->Handle() : 0, atom);
    if (atom != 0) bus::GlobalDeleteAtom(atom);
}

bool TQvlMainF::CallConflicts() {
    // The opening choice a shortcut asked for is the conflict form's, and spent here.
    const int choice = ConflictOpenChoice;
    ConflictOpenChoice = -1;
    ConfOpenCheck = choice == 0;
    ConfOpenMaint = choice == 1;
    ConfOpenList = choice == 2;
    ConfOpenRelat = choice == 3;
    ConfWsid = Wsid.str();
    return RunForm<TConfF>(*this, [this] {
        ConfOpenCheck = ConfOpenMaint = ConfOpenList = ConfOpenRelat = false;
        UncheckKrvInterrupt();
    });
}

bus::LRESULT TQvlMainF::DefaultHandler(bus::UINT message, bus::WPARAM wParam, bus::LPARAM lParam) {
    // The text travels as a global atom in the low 16 bits; one without a name is nobody's.
    const std::optional<std::string> name = bus::GlobalGetAtomName(static_cast<bus::ATOM>(lParam & 0xFFFF));
    if (!name || name->empty()) return 0;
    const std::string text = name->substr(0, 255);
    const int m = QvMessageOf(static_cast<std::uint16_t>(message));
    if (m < 0) return 0;

    const int request = TableRequestOf(static_cast<std::uint16_t>(message));
    if (request >= 0) {
        // The group type is read first: a text that gives none opens nothing.
        if (request == ReqGroupCode) GroupsHelpContext = GroupTypeFromText(text);
        bus::RestoreWidget(*this);
        TableRequested[static_cast<std::size_t>(request)] = true;
        if (QAction* item = MenuItem(TableRequests[static_cast<std::size_t>(request)].item)) item->trigger();
        return 0;
    }
    if (m >= MsgWAtty && m <= MsgCCAYTDB) {
        DashReportMessage(m - MsgWAtty + 1, wParam);
        return 0;
    }
    if (m == MsgShowTSC) {
        bus::RestoreWidget(*this);
        RequestedTscTable = text.substr(0, 3);
        if (QAction* item = MenuItem("StmtCharMI")) item->trigger();
        RequestedTscTable.clear();
    }
    // The completions, this window's own broadcasts among them, ask nothing.
    return 0;
}

// ---- The one-click report list --------------------------------------------------------------

void TQvlMainF::LoadBESKReports(bool force) {
    const OneClickList list = ReadOneClickList();
    if (!list.exists) return;
    if (OneClickLoaded || force) {
        for (QAction*& slot : OneClickItems) {
            delete slot;
            slot = nullptr;
        }
    }
    std::size_t made = 0;
    for (const std::string& line : list.lines) {
        std::string caption = line.substr(1) + BeskFamilySuffix(line[0]);
        // A report's name is shown as it is: an "&" in it is no access key.
        std::string shown;
        for (char c : caption) shown += c == '&' ? std::string("&&") : std::string(1, c);
        auto* item = new QAction(ui::DisplayText(shown), this);
        item->setObjectName(QString::fromStdString("NewItem" + rtl::IntToStr(static_cast<int>(made) + 1)));
        item->setStatusTip(ui::DisplayText(line));
        item->setToolTip(ui::DisplayText(line));
        item->setData(line[0] - '0');
        connect(item, &QAction::triggered, this, ui::GuardedSlot([this, item] { NewItemClick(*item); }));
        OneClickBESKs1->addAction(item);
        OneClickItems[made++] = item;
    }
    // The items made before a line that could not be read stay, with the refresh item.
    if (!list.error.empty()) ui::MessageDlg(list.error, ui::mtError, {ui::mbOK});
    if (made == 0) return;
    auto* refresh = new QAction("<Refresh list>", this);
    refresh->setObjectName("RefreshBESKList");
    refresh->setStatusTip("Update the list of reports");
    refresh->setToolTip("Update the list of reports");
    connect(refresh, &QAction::triggered, this, ui::GuardedSlot([this] { RefreshBESKListClick(); }));
    OneClickBESKs1->addAction(refresh);
    OneClickItems[made] = refresh;
}

void TQvlMainF::OneClickBESKs1Click() {
    if (!OneClickBESKs1->actions().isEmpty()) return;
    if (ReadOneClickList().exists) {
        LoadBESKReports(true);
        return;
    }
    ui::MessageDlg("To have a BESK report appear here, select it by right-clicking on it on one of the BESK screens. "
                   "Up to 10 reports may be selected.",
                   ui::mtInformation, {ui::mbOK});
}

void TQvlMainF::RefreshBESKListClick() { LoadBESKReports(true); }

void TQvlMainF::NewItemClick(QAction& item) {
    const std::string line = rtl::FromQString(item.statusTip());
    if (line.empty()) return;
    OneClickRun = true;
    OneClickLine = line;
    item.setData(line[0] - '0');
    if (QAction* cases = MenuItem("BESKforCase1")) cases->trigger();
    // A click the right test or the running check stopped leaves no one-click run behind
    // for the next report-writer item.
    OneClickRun = false;
}

// ---- Button shortcuts and highlight ---------------------------------------------------------

void TQvlMainF::ButtonShortcut(QToolButton& button) {
    const std::string name = rtl::FromQString(button.objectName());
    for (const ShortcutList& list : ShortcutLists()) {
        if (name != list.button) continue;
        // Read anew each time: the dialog's change acts at once.
        const int entry = ShortcutEntry(list, ReadHostValue(list.hostValue));
        if (entry < 0) return;
        if (&button == ConflictsSB) {
            ConflictOpenChoice = entry;
            ConflictsSB->click();
            return;
        }
        if (QAction* item = MenuItem(list.entries[static_cast<std::size_t>(entry)].second)) item->trigger();
        return;
    }
}

void TQvlMainF::OpenDefaultScreen() {
    switch (DefaultOpenScreen) {
    case 1:
    case 2: {
        // The transaction kind or the conflict window's page the button's shortcut names;
        // without a shortcut, the button as a click finds it.
        QToolButton& button = DefaultOpenScreen == 1 ? *TransactionSB : *ConflictsSB;
        if (ReadHostValue(DefaultOpenScreen == 1 ? "SCTrans" : "SCConflicts").empty())
            button.click();
        else
            ButtonShortcut(button);
        return;
    }
    case 3: ClientSB->click(); return;
    case 4: MatterSB->click(); return;
    case 5: AccountStatSB->click(); return;
    default: return;
    }
}

void TQvlMainF::MenuShortcuts1Click() {
    const std::unique_ptr<TMenuSCF> form(new TMenuSCF(this));
    ui::ShowModal(*form);
}

void TQvlMainF::Shape1MouseMove(QObject* under) {
    HighLightOff();
    for (QToolButton* b : SpeedButtons()) {
        if (b != under) continue;
        b->setProperty("Margin", kHighlightMargin);
        b->setContentsMargins(kHighlightMargin - kButtonMargin + 2, 0, 0, 0);
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, Qt::black);
        p.setColor(QPalette::WindowText, Qt::black);
        b->setPalette(p);
        QFont f = b->font();
        f.setBold(true);
        f.setItalic(true);
        b->setFont(f);
    }
}

void TQvlMainF::HighLightOff() {
    for (QToolButton* b : SpeedButtons()) {
        b->setProperty("Margin", kButtonMargin);
        b->setContentsMargins(0, 0, 0, 0);
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, kOlive);
        p.setColor(QPalette::WindowText, kOlive);
        b->setPalette(p);
        QFont f = b->font();
        f.setBold(true);
        f.setItalic(true);
        b->setFont(f);
    }
    QFont f = BillingCycleSB->font();
    f.setFamily("Tahoma");
    BillingCycleSB->setFont(f);
}
