#pragma once
// The items of the main menu's work menus and of the buttons' popups, in one table: where
// each sits, its caption, component name and Tag, the right that lets the user choose it
// and what it leads to. The menus are built from it, every choice is dispatched through
// it, and the tests walk it. No widgets here.
#include <string>
#include <vector>

// What an item does once its right is granted.
enum class Act {
    Transaction,     // the transactions program, Tag = kind
    Report,          // the report screen on ReportNum = Tag
    Unpost,          // the report screen in unpost mode (Tag 17)
    Clients,
    Matters,
    AccountStatus,
    Besk,            // the report writer, Tag = report family
    GenLedger,
    GenericImport,
    RemoteData,
    ImportRemoteBatch,
    ElectronicBilling,
    Equitrac,
    ImportMatters,
    ImportClients,
    HBImportMatters,
    MergeDatabases,
    StmtChar,
    SysOp,
    ReportSetup,
    GenericImportSetup,
    Employees,
    GroupRate,
    CodeTable,       // Table Maintenance, Tag = table
    BudgetPhases,
    Conflict,
    Docket,
    CaseManagement,
    BackupRestore,   // Tag 1 backup, 2 restore
    Compress,        // Tag = group of files
    OldItemCleanup,
    CaseHistRecon,
    Erase,           // Tag = kind
    GlobalChange,    // Tag = kind
    Lconfig,
    InstallUpgrade,
    Conversion,
    SpecialOptions,
    InvoiceRepair,
    DeleteUnbilled,
};

enum class RightArray { FirstScreen, File, SpecFunc, Report };
struct RightRef {
    RightArray array;
    int entry;
    bool operator==(const RightRef&) const = default;
};

// One row: `menu` is the path of the menu it sits in ("Main Menu|Reports", or a popup's
// component name); a caption of "-" is a separator. An empty name is made from the
// caption.
struct MenuItemDef {
    std::string menu;
    std::string caption;
    std::string name;
    int tag;
    Act act;
};

const std::vector<MenuItemDef>& MenuItems();

// The flags of which one "Y" lets the item run; empty: no right is tested.
std::vector<RightRef> ItemRights(Act act, int tag);

// What the item leads to: a program of the suite (its starter), a form of this program,
// or nothing beyond the right test.
enum class TargetKind { Program, Form, Nothing };
struct ItemTarget {
    TargetKind kind;
    const char* what;  // the form's class, or the starter's program file
};
ItemTarget TargetOf(Act act);

// ---- Button shortcuts -----------------------------------------------------------------
// A button's right-click shortcut: its Host value, the entries of its list as the
// shortcut dialog names them, and the component name of each entry's item (empty for the
// conflict form's opening choices, which are no item).
struct ShortcutList {
    const char* button;     // the button's component name
    const char* hostValue;  // "SCBillingCycle" ...
    const char* title;      // the button as the dialog's first list names it
    const char* combo;      // the dialog's entry list
    bool lettered;          // entries 10 and on are chosen by the letters "A" to "K"
    std::vector<std::pair<std::string, std::string>> entries;  // dialog text, item name
};
const std::vector<ShortcutList>& ShortcutLists();

// "10" to "20" give "A" to "K"; any other value gives nothing.
std::string ShortcutCodeToLetter(const std::string& code);
// The entry a stored value chooses: -1 when it names none.
int ShortcutEntry(const ShortcutList& list, const std::string& value);
