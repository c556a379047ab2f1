/*
 * Builds a report-selection dialog and keeps its widgets in step with the state held in Screen,
 * matching the two by control name. Build makes the widgets and menu items and files them in
 * widgets_ and actions_; FormCreate then seeds Screen with their measurements and hands it its
 * callbacks. From there most user actions go through Act, which pulls the widgets' values into
 * Screen, runs one of its rules and calls Sync to write the state back. Sync ends by laying the
 * parameter panel out again, since a rule may have changed what is shown. The flag syncing_ keeps
 * signals raised by that writing from starting another Act.
 */
#include "reports/forms/Reportu.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

#include "core/NotAvailable.h"
#include "core/PrebillFiles.h"
#include "core/QvGlobals.h"
#include "core/forms/DateBox.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "reports/RunParams.h"
#include "reports/RunReport.h"
#include "reports/forms/CaseAddressesRun.h"
#include "reports/forms/ReportFormKit.h"

namespace {

using reportforms::FromQDate;
using reportforms::Q;
using reportforms::ToQDate;
using reportforms::UpperCaseInput;

// Used for the loose labels and check boxes and for the boxes inside the groups; name is the key
// under which the widget is filed in widgets_ and must match the name Screen uses.
struct Caption {
    const char* name;
    const char* text;
};

// The captions of the labels and boxes the table names.
constexpr Caption kCaptions[] = {
    {"SortByL", "Sort by"},
    {"Ra1L", "RA1 (blank for all)"},
    {"CcaL", "CCA (blank for all)"},
    {"CltMatBegL", "Client-matter code   Beginning"},
    {"CltMatEndL", "Ending"},
    {"TransDateStL", "Transaction date   Starting"},
    {"TransDateEndL", "Transaction date    Ending"},
    {"BccL", "Billing cycle codes"},
    {"StatusL", "Status codes to include"},
    {"MinWipDollarsL", "Minimum WIP $"},
    {"MinWipAgeL", "Minimum WIP age in months"},
    {"IncCurrentHistoryL", "Include transactions from "},
    {"BillDateStL", "Billing date    Starting"},
    {"BillDateEndL", "Billing date    Ending"},
    {"InvNumStL", "Invoice Number Starting"},
    {"InvNumEndL", "Ending"},
    {"MinArDolL", "Minimum A/R $"},
    {"MinARAgeL", "Minimum A/R age"},
    {"IncFeeCostL", "Include"},
    {"IncHeldL", "Include"},
    {"BillTypeL", "Types to bill "},
    {"ARTotOnlyL", "A/R Totals only"},
    {"GroupCodeL", "Group code "},
    {"LabelIncHeld", "Include matters on hold"},
    {"CurrPeriodCB", "Current period"},
    {"HistoryCB", "History"},
    {"UnbilledCB", "Unbilled activity only"},
    {"RemindStmtCB", "Reminder statements only"},
    {"RateBreakDwnCB", "Rate Breakdown   "},
    {"FeesCB", "Fees"},
    {"CostsCB", "Costs "},
    {"TotalsOnlyCB", "Totals only  "},
    {"ClientAddCB", "Client addresses"},
    {"SubAddCB", "Substitute addresses  "},
    {"AdditAddCB", "Additional addresses  "},
    {"HeldCB", "Held  "},
    {"NonHeldCB", "Non held  "},
    {"BillFeeCB", "Fees"},
    {"BillDCostCB", "Direct Cost"},
    {"BillICostCB", "Indirect cost"},
    {"BillFCCB", "Finance charges"},
    {"BillRetCB", "Retainers"},
    {"ClientTotCB", "Client "},
    {"MatterTotCB", "Matter"},
    {"DetailTotCB", "Detail "},
    {"CBIncludeDeletedEmps", "Include deleted employees"},
    {"HiddenAddCB", "Hidden Addresses"},
    {"IncHeldCB", ""},
};

// A group's choice travels to and from Screen as an index, so the order of items is part of their
// meaning and not just their look.
struct Radio {
    const char* name;
    const char* title;
    std::vector<std::string> items;
};

// In RangeOrListRG, for instance, index 0 is Range and 1 is List, and that number is what
// Screen.RangeOrListRGClick receives.
const Radio kRadios[] = {
    {"BccRG", "", {"Include", "Exclude"}},
    {"SepOrMergeRG", "", {"Separate cases", "Merge cases"}},
    {"RepOrLabRG", "", {"Reports", "Labels"}},
    {"TimeIntervalRG", " Time Interval  ", {"Daily", "Monthly", "Quarterly", "Yearly"}},
    {"UseSysOrBillDateRG", " Choose date for top of bill ", {"System date", "Billing date"}},
    {"RangeOrListRG", "", {"Range", "List"}},
};

// The box runs from 0 to max, so a negative amount cannot be entered.
struct Spin {
    const char* name;
    int max;
};
constexpr Spin kSpins[] = {{"MinWipDollarsSE", 999999}, {"MinWipAgeSE", 9}, {"InvNumStSE", 99999999},
                           {"InvNumEndSE", 99999999},   {"MinArDolSE", 999999}, {"MinArAgeSE", 8}};

// length is the limit in characters and also sets the width of the edit; upper marks the edits
// that are handed to UpperCaseInput.
struct Edit {
    const char* name;
    int length;
    bool upper;
};
constexpr Edit kEdits[] = {{"ClientBegEB", 7, true}, {"MatterBegEB", 7, true}, {"ClientEndEB", 7, true},
                           {"MatterEndEB", 7, true}, {"BccEB", 12, true},      {"StatusEB", 6, false},
                           {"GroupCodeEB", 2, true}};

// Holds no position: the buttons stand on the bar without a layout, and Sync moves them to the
// left and top kept in Screen.
struct Button {
    const char* name;
    const char* caption;
};
constexpr Button kButtons[] = {
    {"RunReportSB", "Run"},          {"DeleteRptFromStackSB", "Remove"}, {"ModifyRptInStackSB", "Modify"},
    {"ChangeStacksSB", "Stacks"},    {"ExitSB", "Exit"},                 {"IgnoreRptSB", "Ignore"},
    {"AddThisToStackSB", "Add"},     {"CopyListSB", "Copy list"},        {"DIfferentListSB", "Other list"},
    {"DeleteListSB", "Delete list"}, {"ClearListSB", "Clear list"},      {"RangeFormatSB", "Range"},
    {"ListFormatSB", "List"},        {"StackRptOKSB", "OK"},             {"StackRptExitSB", "Cancel"}};

// The spin boxes whose key presses eventFilter offers to Screen before the box gets them. The two
// invoice number boxes are spin boxes as well but are not screened this way.
const char* const kSpinKeys[] = {"MinWipDollarsSE", "MinWipAgeSE", "MinArDolSE", "MinArAgeSE"};

// The parameter panel's window asks for the whole panel, and a scroll bar's width beside
// it: the form is as large as the panel where the screen has room, and scrolls the rest.
class ParamScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea's own hint is capped at a size derived from the font, which would open the
    // dialog too small for a large panel. With a 16 pixel bar and no frame, a panel asking for 700
    // by 500 gives 716 by 500 here.
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return widget()->sizeHint() + QSize(bar + 2 * frameWidth(), 2 * frameWidth());
    }
};

// The parts of the panel with rows of their own, outside the report's parameter rows.
const char* const kOwnRows[] = {"RangeOrListRG",    "ReportNameL",      "Label1",      "Label8",
                                "RepListDBG",       "RepListDBN",       "BitBtnResortList", "RptChoiceGB",
                                "ReportsInStackGB", "BtnHaltStack",     "StackProgressLabel", "Label2"};
// Shown after every parameter row, wherever the screen placed it.
const char* const kLastRows[] = {"PanelUnpostCheckboxes"};

// The left edge of the control column: a caption or a check box placed left of it stands
// in the caption column.
constexpr int kControlColumn = 300;
// Two things whose tops lie this near stand on one row.
constexpr int kSameRow = 10;

}  // namespace

// The order matters: FormCreate ends in Sync, which lays out controls that Build does not make,
// such as RepListDBG and ReportsInStackGB, so it has to come after all three build steps.
TReportF::TReportF(QWidget* owner, std::unique_ptr<TReportListSide> lists)
    : QDialog(owner), Screen(std::move(lists)) {
    setObjectName("ReportF");
    // Null when the list side handed in is of another class. The list actions and RunSingleReport
    // test for that, so the form works without report lists. Screen was given the object itself;
    // this is just a second pointer to it.
    listSide_ = dynamic_cast<reports::TScreenLists*>(&Screen.Lists());
    Build();
    BuildList();
    BuildStacker();
    FormCreate();
}

// The object name equals the map key because Act goes from the focused widget back to its entry by
// that name. The widget starts hidden and appears when Sync finds its item visible. A name used
// twice would replace the earlier entry.
void TReportF::AddWidget(const std::string& name, QWidget* widget) {
    widget->setObjectName(Q(name));
    widget->hide();
    widgets_[name] = widget;
}

// Connects nothing: the caller attaches the slot, either to the returned action or later by
// looking the name up in actions_.
QAction* TReportF::AddItem(QMenu* menu, const std::string& name, const std::string& caption, bool checkable) {
    auto* a = menu->addAction(Q(caption));
    a->setObjectName(Q(name));
    a->setCheckable(checkable);
    actions_[name] = a;
    return a;
}

QWidget* TReportF::Control(const std::string& name) const {
    for (const auto& [n, w] : widgets_)
        if (rtl::SameText(n, name)) return w;
    return nullptr;
}

// The counterpart of Control for menu items, with the same case-blind match and null for an
// unknown name.
QAction* TReportF::MenuItem(const std::string& name) const {
    for (const auto& [n, a] : actions_)
        if (rtl::SameText(n, name)) return a;
    return nullptr;
}

// Works from the tables above: first the widgets, then the menus, then the connections. The
// connections fetch their targets with at(), which throws on an unknown key, so each control or
// item has to be filed before the line that connects it.
void TReportF::Build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    layout->setMenuBar(MainMenu1);
    ButtonP = new QWidget(this);
    ButtonP->setFixedHeight(40);
    {
        // A hidden bar keeps its room: the parameters stay where they were placed.
        QSizePolicy keep = ButtonP->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        ButtonP->setSizePolicy(keep);
    }
    layout->addWidget(ButtonP);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    ParamP = new QWidget;
    ParamP->setObjectName("ParamP");
    paramScroll_ = new ParamScrollArea(this);
    paramScroll_->setObjectName("ParamSA");
    paramScroll_->setFrameShape(QFrame::NoFrame);
    paramScroll_->setWidgetResizable(true);
    paramScroll_->setWidget(ParamP);
    layout->addWidget(paramScroll_);
    // The bar is filed like any control so that Screen can show or hide it as a whole through its
    // item.
    AddWidget("ButtonP", ButtonP);

    QWidget* p = ParamP;
    for (const Caption& c : kCaptions) {
        const std::string_view n = c.name;
        // The name decides the kind of widget: a CB ending, as in FeesCB, gives a check box, and
        // SortByL gives a label. CBIncludeDeletedEmps has its CB in front and needs the second
        // test. A new caption must follow this naming or it comes out as a label.
        const bool box = (n.size() > 2 && n.substr(n.size() - 2) == "CB") || n.rfind("CBInclude", 0) == 0;
        QWidget* w = box ? static_cast<QWidget*>(new QCheckBox(c.text, p)) : new QLabel(c.text, p);
        AddWidget(c.name, w);
    }
    for (const char* n : {"Ra1NameL", "CcaNameL", "ReportNameL"}) AddWidget(n, new QLabel(p));
    for (const Radio& r : kRadios) {
        auto* rg = new forms::RadioGroup(r.name, Q(r.title), r.items, p);
        // The items side by side, so that a group takes one row of the layout.
        delete rg->layout();
        // Qt does not install a second layout on a widget that still has one, so the group's own
        // had to be deleted first. Deleting a layout leaves the buttons alive as children of the
        // group.
        auto* row = new QHBoxLayout(rg);
        row->setContentsMargins(6, 2, 6, 2);
        for (int i = 0; i < rg->Count(); ++i) row->addWidget(rg->Button(i));
        AddWidget(r.name, rg);
    }
    for (const Spin& s : kSpins) {
        auto* box = new QSpinBox(p);
        box->setRange(0, s.max);
        AddWidget(s.name, box);
    }
    for (const Edit& e : kEdits) {
        auto* edit = new QLineEdit(p);
        edit->setMaxLength(e.length);
        // Room for as many of the widest letters as the edit takes.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(e.length, QLatin1Char('W'))) + 12);
        AddWidget(e.name, edit);
        if (e.upper) UpperCaseInput(edit);
    }
    for (const char* n : {"TransDateStartDTP", "TransDateEndDTP", "BillDateStDTP", "BillDateEndDTP"}) {
        auto* d = new forms::DateBox(p);
        d->setCalendarPopup(true);
        // The date box holds its date within these limits, so they also bound what Pull can read
        // from it.
        d->setDateRange(QDate(1981, 1, 1), QDate(2079, 12, 31));
        AddWidget(n, d);
    }
    auto* sort = new QComboBox(p);
    // As wide as the report's longest sort order, whichever report fills it.
    sort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    AddWidget("SortByDBCB", sort);
    for (const char* n : {"Ra1DBLC", "CcaDBLC"}) {
        auto* look = new QComboBox(p);
        look->setEditable(true);
        // Pressing Enter on a typed code must not add it to the list as a new entry.
        look->setInsertPolicy(QComboBox::NoInsert);
        look->setCompleter(nullptr);  // a typed code stays as typed
        look->lineEdit()->setMaxLength(4);
        UpperCaseInput(look->lineEdit());
        // The drop-down of an employee look-up: yellow with maroon text.
        look->view()->setStyleSheet("background: yellow; color: maroon;");
        AddWidget(n, look);
    }
    // The groups that hold their own boxes.
    // The boxes stand in `columns` columns, the first row filled first.
    auto group = [this, p](const char* name, const char* title, std::initializer_list<Caption> boxes,
                           int columns = 1) {
        // The boxes are children of the group and not of ParamP, so LayOutParams moves the group
        // as one piece and leaves its boxes alone.
        auto* g = new QGroupBox(title, p);
        auto* l = new QGridLayout(g);
        AddWidget(name, g);
        int at = 0;
        for (const Caption& b : boxes) {
            auto* cb = new QCheckBox(b.text, g);
            cb->setObjectName(b.name);
            // With two columns the fifth box has at = 4 and lands in row 2, column 0; the seven
            // boxes of ARLColsGB fill four rows. With one column the row is simply at.
            l->addWidget(cb, at / columns, at % columns);
            ++at;
            // Filed directly and not through AddWidget, which would hide the box. Sync sets
            // visibility just for the bar and for direct children of the panel and the bar, so a
            // box hidden here would stay hidden inside its visible group.
            widgets_[b.name] = cb;
        }
    };
    // Two columns: the ledger card's panel fits a small screen at 120 dpi.
    group("ARLColsGB", "  Include columns ",
          {{"FeeColCB", "Fees"}, {"DCColCB", "Direct Costs"}, {"ICColCB", "Indirect Costs"},
           {"FCColCB", "Finance Charges"}, {"STColCB", "Sales Tax"}, {"RTColCB", "Retainer Transfers"},
           {"TotColCB", "Debits/Credits (line total)"}},
          2);
    group("PanelCombine", "", {{"CheckBoxCombine", "Combine same-dated credits across invoices"}});
    group("PanelUnpostCheckboxes", "",
          {{"CheckBoxBillings", "Billings, Fees and Costs"},
           {"CheckBoxPAR", "Payments, Adjustments and Retainer Transfers"},
           {"CheckBoxTrust", "Include Trust (ignored for invoice range)"}});
    AddWidget("StackRptDestP", new QWidget(p));

    // Parented to the bar, which is how Sync tells them from the panel's controls and knows to
    // place them by coordinates.
    for (const Button& b : kButtons) AddWidget(b.name, new QPushButton(b.caption, ButtonP));

    // ---- Menus ---------------------------------------------------------------------------------
    QMenu* file = MainMenu1->addMenu("&File");
    AddItem(file, "MIPrintReport", "&Run report");
    AddItem(file, "Printlist1", "Print list");
    file->addSeparator();
    QAction* exit = AddItem(file, "Exit1", "E&xit");
    QMenu* edit = MainMenu1->addMenu("&Edit");
    AddItem(edit, "Cut1", "Cut");
    AddItem(edit, "Copy1", "&Copy");
    AddItem(edit, "Paste1", "&Paste");
    Reports1 = MainMenu1->addMenu("&Reports");
    Reports1->setObjectName("Reports1");
    // The tag is the report number and the index into both ReportNames and ReportCodes. Number 8
    // is left out and gets no menu item.
    for (int tag : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
        // A report's "&" is shown as written, not taken for an access key.
        std::string caption = ReportNames[static_cast<std::size_t>(tag)];
        // Qt shows a doubled ampersand as one. "A & B" becomes "A && B", and the search goes on at
        // + 2, past the pair; starting any nearer would find the second character again and never
        // end.
        for (std::size_t at = caption.find('&'); at != std::string::npos; at = caption.find('&', at + 2))
            caption.insert(at, 1, '&');
        QAction* a = AddItem(Reports1, "Report" + ReportCodes[static_cast<std::size_t>(tag)] + "1", caption);
        a->setData(tag);
        // The tag is copied into the slot, as the loop variable is gone by the time the item is
        // clicked.
        connect(a, &QAction::triggered, this, ui::GuardedSlot([this, tag] { Act([this, tag] {
            Screen.MiStatementsClick(tag);
        }); }));
    }
    Reports1->addSeparator();
    AddItem(Reports1, "ReportStacker1", "Report Stacker");
    Reports1->addSeparator();
    // Numbers the five items from 1 in the order listed, and the number is what RunReportWriter
    // receives, so reordering the list would change which number each item sends.
    int beskTag = 0;
    for (const auto& [n, c] : std::initializer_list<std::pair<const char*, const char*>>{
             {"BESKforCases1", "BESK for Cases"},
             {"BESKforTransactions1", "BESK for Transactions"},
             {"BESKforRevenueAllocation1", "BESK for Revenue Allocation"},
             {"BESKforCalendar1", "BESK for Calendar"},
             {"BESKforCaseManagement1", "BESK for Case Management"}}) {
        QAction* a = AddItem(Reports1, n, c);
        const int t = ++beskTag;
        connect(a, &QAction::triggered, this,
                ui::GuardedSlot([this, t] { Act([this, t] { BESKforCases1Click(t); }); }));
    }
    Options1 = MainMenu1->addMenu("&Options");
    Options1->setObjectName("Options1");
    AddItem(Options1, "ListFormat1", "List Format");
    AddItem(Options1, "RangeFormat1", "Range Format");
    for (const auto& [n, c] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CopyList1", "Copy list"}, {"DeleteList1", "Delete List"},
             {"Changetodifferentlist1", "Change to different list"}})
        AddItem(Options1, n, c);
    // These nine count from 0, unlike the menus numbered from 1: GotoFirst1 sends 0,
    // Insertnewrecord1 sends 4 and Savechangestolist1 sends 8. The order of the list is therefore
    // fixed by what GotoFirst1Click expects.
    int listTag = 0;
    for (const auto& [n, c, keys] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"GotoFirst1", "Go to &First", "Ctrl+F"}, {"GotoPrior1", "Go to &Prior", "Ctrl+P"},
             {"GotoNext1", "Go to &Next", "Ctrl+N"}, {"GotoLast1", "Go to &Last", "Ctrl+L"},
             {"Insertnewrecord1", "&Insert new record", "Ctrl+I"}, {"Deleterecord1", "&Delete record", "Ctrl+D"},
             {"Editlist1", "&Edit list", "Ctrl+E"}, {"ListExit1", "E&xit", ""},
             {"Savechangestolist1", "&Save changes to list", "Ctrl+S"}}) {
        QAction* a = AddItem(Options1, n, c);
        if (*keys) a->setShortcut(QKeySequence(keys));
        const int t = listTag++;
        a->setData(t);
        // Called without Act, so no Pull or Sync is done at this point.
        connect(a, &QAction::triggered, this, ui::GuardedSlot([this, t] { GotoFirst1Click(t); }));
    }
    AddItem(Options1, "Clearmembersfromlist1", "Clear members from list");
    Options1->addSeparator();
    AddItem(Options1, "RemoveReportfromstacker1", "Remove report from stacker");
    AddItem(Options1, "DisplayModifyastackreport1", "Display/Modify a stack report");
    AddItem(Options1, "MIDifferentStack", "Change to different stack");
    QAction* n2 = Options1->addSeparator();
    n2->setObjectName("N2");
    // The separator is filed under a name so that Sync can hide it along with the items below it.
    actions_["N2"] = n2;
    AddItem(Options1, "Statementtotals1", "Client Statement Totals", true);
    AddItem(Options1, "BGAutoAge1", "Billing Generator - Automatic Aging", true);
    AddItem(Options1, "DisabletranslockMI", "Disable transaction locking", true);
    AddItem(Options1, "KRVinterrupt1", "KRV interrupt", true);
    AddItem(Options1, "pmtcuttobilldate1", "Posting -  set payment cutoff to billing date", true);
    QMenu* fonts = Options1->addMenu("Pre-bill font");
    fonts->setObjectName("UseCourier1");
    // A submenu is enabled through its menu action, so that action is what gets filed under the
    // menu's name.
    actions_["UseCourier1"] = fonts->menuAction();
    // An action group is exclusive by default: checking one font clears the other two. The tags
    // run from 1 to 3.
    auto* fontGroup = new QActionGroup(this);
    int tag = 0;
    for (const auto& [n, c] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Courier1", "&Courier"}, {"Consolata1", "Co&nsolata"}, {"Ubuntu1", "&Ubuntu"}}) {
        QAction* a = AddItem(fonts, n, c, true);
        a->setData(++tag);
        fontGroup->addAction(a);
        const int t = tag;
        connect(a, &QAction::triggered, this,
                ui::GuardedSlot([this, t] { Act([this, t] { Screen.Courier1Click(t); }); }));
    }
    AddItem(Options1, "UseRA2inplaceofRA11", "Use RA2 in place of RA1", true);
    AddItem(Options1, "UseRA3inplaceofRa11", "Use RA3 in place of Ra1", true);
    QAction* legacy = AddItem(Options1, "SpecialMode1", "Legacy Mode", true);
    legacy->setShortcut(QKeySequence("Ctrl+Y"));

    // Ties a menu item to a rule that runs inside Act. The rule is captured by value because the
    // slot outlives this method.
    const auto on = [this](const char* item, std::function<void()> rule) {
        connect(actions_.at(item), &QAction::triggered, this, ui::GuardedSlot([this, rule] { Act(rule); }));
    };
    on("Statementtotals1", [this] { Screen.Statementtotals1Click(); });
    on("BGAutoAge1", [this] { Screen.BGAutoAge1Click(); });
    on("DisabletranslockMI", [this] { Screen.DisabletranslockMIClick(); });
    on("pmtcuttobilldate1", [this] { Screen.pmtcuttobilldate1Click(); });
    on("UseRA2inplaceofRA11", [this] { Screen.UseRA2inplaceofRA11Click(); });
    on("UseRA3inplaceofRa11", [this] { Screen.UseRA3inplaceofRa11Click(); });
    on("SpecialMode1", [this] { Screen.SpecialMode1Click(); });
    on("KRVinterrupt1", [this] { Screen.KRVinterrupt1Click(); });
    // In the stacker Run prints the stack.
    const auto run = [this] {
        if (StackMode != 1)
            Screen.RunReportSBClick();
        else if (Screen.CheckListState())
            PrintTheStack();
    };
    on("MIPrintReport", run);
    // The items and buttons of list mode go to the report lists.
    using ListClick = void (reports::TScreenLists::*)(TReportScreen&);
    // Wraps a member function of the report lists as a slot body. The list side is looked up at
    // the click, and without one the user gets the NotAvailable notice. The call goes through
    // ListAct and not Act.
    const auto listRule = [self = this](ListClick click) -> std::function<void()> {
        return [self, click] {
            if (reports::TScreenLists* lists = self->ListSide())
                self->ListAct([self, lists, click] { (lists->*click)(self->Screen); });
            else
                NotAvailable(ReportListsName);
        };
    };
    // Each list action by its menu item and its speed button ("" where it has none).
    const std::tuple<const char*, const char*, ListClick> listActions[] = {
        {"ListFormat1", "ListFormatSB", &reports::TScreenLists::ListFormatClick},
        {"RangeFormat1", "RangeFormatSB", &reports::TScreenLists::RangeFormatClick},
        {"CopyList1", "CopyListSB", &reports::TScreenLists::CopyListClick},
        {"DeleteList1", "DeleteListSB", &reports::TScreenLists::DeleteListClick},
        {"Changetodifferentlist1", "DIfferentListSB", &reports::TScreenLists::ChangeToDifferentListClick},
        {"Clearmembersfromlist1", "ClearListSB", &reports::TScreenLists::ClearListClick},
        {"Printlist1", "", &reports::TScreenLists::PrintListClick}};
    for (const auto& [item, button, rule] : listActions) {
        // The menu item and its speed button get the same rule, so a change to the table reaches
        // both.
        connect(actions_.at(item), &QAction::triggered, this, ui::GuardedSlot(listRule(rule)));
        if (*button)
            connect(static_cast<QPushButton*>(widgets_.at(button)), &QPushButton::clicked, this,
                    ui::GuardedSlot(listRule(rule)));
    }
    // Cut, Copy and Paste act on the edit that has the focus.
    const auto onEdit = [this](const char* item, std::function<void(QLineEdit&)> act) {
        // The focused widget may be a composite: for a spin or date box the edit inside it is
        // searched for, and for a combo box its line edit is taken. A combo box that cannot be
        // edited has none, the last cast then yields null, and nothing happens.
        connect(actions_.at(item), &QAction::triggered, this, [act] {
            QWidget* w = QApplication::focusWidget();
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) w = spin->findChild<QLineEdit*>();
            if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
            if (auto* edit = qobject_cast<QLineEdit*>(w)) act(*edit);
        });
    };
    onEdit("Cut1", [](QLineEdit& e) { e.cut(); });
    onEdit("Copy1", [](QLineEdit& e) { e.copy(); });
    onEdit("Paste1", [](QLineEdit& e) { e.paste(); });
    // reject ends in done, so leaving by the menu or the Exit button also passes the checks and
    // closing rules there.
    connect(exit, &QAction::triggered, this, &QDialog::reject);

    // ---- Buttons ----------------------------------------------------------------------------------
    const auto click = [this](const char* button, std::function<void()> rule) {
        connect(static_cast<QPushButton*>(widgets_.at(button)), &QPushButton::clicked, this,
                ui::GuardedSlot([this, rule] { Act(rule); }));
    };
    click("RunReportSB", run);
    connect(static_cast<QPushButton*>(widgets_.at("ExitSB")), &QPushButton::clicked, this, &QDialog::reject);

    // ---- The parameter controls ------------------------------------------------------------------
    for (const auto& [name, w] : widgets_) {
        // Each slot keeps its own copy of the name. The signal is picked by the widget's type:
        // clicked and textEdited come from the user alone, while dateChanged and valueChanged are
        // also raised by program changes, which is why Sync blocks signals and Act tests syncing_.
        const std::string n = name;
        if (auto* cb = qobject_cast<QCheckBox*>(w))
            connect(cb, &QCheckBox::clicked, this,
                    ui::GuardedSlot([this, n] { Act([this, n] { Screen.CheckBoxClick(n); }); }));
        else if (auto* rg = qobject_cast<forms::RadioGroup*>(w))
            connect(rg, &forms::RadioGroup::Clicked, this, ui::GuardedSlot([this, n] {
                        // Only this one group has a rule of its own. The others still pass through
                        // Act, so their new index reaches Screen and the form is refreshed. The
                        // index is read inside Act, after Pull has stored it.
                        Act([this, n] {
                            if (n == "RangeOrListRG") Screen.RangeOrListRGClick(Screen.Item(n).itemIndex);
                        });
                    }));
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            connect(d, &QDateEdit::dateChanged, this, ui::GuardedSlot([this, n] {
                        // Both ends of a date range share one rule, and the prefix tells the
                        // transaction dates from the billing dates.
                        Act([this, n] {
                            if (n.rfind("Trans", 0) == 0)
                                Screen.TransDateStartDTPChange();
                            else
                                Screen.BillDateStDTPChange();
                        });
                    }));
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            connect(s, &QSpinBox::valueChanged, this, ui::GuardedSlot([this, n] {
                        // The minimum amounts and ages have no change rule, but Act still carries
                        // their value into Screen.
                        Act([this, n] {
                            if (n.rfind("InvNum", 0) == 0) Screen.InvNumStSEChange();
                        });
                    }));
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textEdited, this, ui::GuardedSlot([this, n] {
                        // Matches the four client and matter edits, for example MatterEndEB.
                        // BccEB, StatusEB and GroupCodeEB do not match and just have their text
                        // pulled.
                        Act([this, n] {
                            if (n.find("BegEB") != std::string::npos || n.find("EndEB") != std::string::npos)
                                Screen.ClientBegEBChange();
                        });
                    }));
        // eventFilter needs the key presses and the loss of focus of these controls, for which the
        // signals connected above do not serve.
        if (qobject_cast<QSpinBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
    }
    sort->installEventFilter(this);
    connect(sort, &QComboBox::activated, this, ui::GuardedSlot([this] { Act([this] { Screen.SortByDBCBExit(); }); }));
    for (const char* n : {"Ra1DBLC", "CcaDBLC"}) {
        auto* look = static_cast<QComboBox*>(widgets_.at(n));
        const bool ra1 = std::string_view(n) == "Ra1DBLC";
        // Raised for each typed letter and also when the program sets the text, hence the test of
        // syncing_. Choosing from the drop-down has its own signal below, which asks Screen to
        // print the name.
        connect(look, &QComboBox::editTextChanged, this, ui::GuardedSlot([this, ra1] {
                    if (syncing_) return;
                    Act([this, ra1] { ra1 ? Screen.Ra1DBLCChange() : Screen.CcaDBLCChange(); });
                }));
        connect(look, &QComboBox::activated, this, ui::GuardedSlot([this, ra1] {
                    Act([this, ra1] { ra1 ? Screen.PrintRa1Name() : Screen.PrintCcaName(); });
                }));
    }
    forms::IgnoreMouseWheel(*this);
}

// Runs in a fixed order: the widgets' sizes and texts go into Screen, then the callbacks are set,
// then Screen's own FormCreate runs with both at hand, and Sync shows the result.
void TReportF::FormCreate() {
    for (const auto& [name, w] : widgets_) {
        if (!Screen.Has(name)) continue;
        TScreenItem& item = Screen.Item(name);
        w->adjustSize();
        item.width = w->width();
        // Sync writes each label's text from its item, so without this copy the captions from the
        // table would be blanked at the first Sync.
        if (auto* l = qobject_cast<QLabel*>(w)) item.text = rtl::FromQString(l->text());
    }
    Screen.Item("ButtonP").height = ButtonP->height();
    // The column group's height places the panel below it.
    Screen.Item("ARLColsGB").height = widgets_.at("ARLColsGB")->height();
    // Heights come from the real widgets, while these starting positions are fixed numbers in
    // Screen's coordinates. LayOutParams uses them for order and column, not as pixels on the
    // panel.
    Screen.Item("PanelUnpostCheckboxes").top = 330;
    Screen.Item("PanelUnpostCheckboxes").left = 20;
    Screen.Item("PanelUnpostCheckboxes").height = widgets_.at("PanelUnpostCheckboxes")->height();
    Screen.Item("RangeOrListRG").left = 20;
    Screen.Item("ReportNameL").left = 20;
    Screen.Ppi = logicalDpiY();
    adjustSize();
    // Taken after adjustSize, so that Screen starts from the size the dialog really has.
    Screen.FormWidth = width();
    Screen.FormHeight = height();
    Screen.Beep = [] { QApplication::beep(); };
    // Measures by putting the text into the label itself, so the label keeps that text until the
    // next Sync. A name that is no label gets the width stored in its item.
    Screen.TextWidth = [this](const std::string& name, const std::string& text) {
        auto* label = qobject_cast<QLabel*>(Control(name));
        if (!label) return Screen.Item(name).width;
        label->setText(Q(text));
        label->adjustSize();
        return label->width();
    };
    Screen.RunSingle = [this] { return RunSingleReport(); };
    Screen.CloseScreen = [this] { reject(); };
    Screen.ClearStackControls = [this] { ClearStackControls(); };
    Screen.FormCreate();
    Sync();
}

// Tells showEvent whether the dialog may stay open. ok starts as false, so if Act returns early
// without running the rule, the answer is no. The stacker path reports true whatever happens
// inside RunStacker.
bool TReportF::FormShow() {
    shown_ = true;
    // Opened on the stacker itself: the stack dialog comes first.
    if (ReportNum == 99) {
        Act([this] { RunStacker(); });
        return true;
    }
    bool ok = false;
    Act([this, &ok] { ok = Screen.FormShow(); });
    return ok;
}

// FormShow sets shown_, so the opening rules run on the first show alone and not when a hidden
// dialog comes back.
void TReportF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Closed once the modal loop runs: a dialog hidden while it is being shown would
    // leave exec() waiting on a window nobody sees.
    if (!shown_ && !FormShow()) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Each way of closing through QDialog arrives here. A refusal by the stack run comes first and
// leaves everything as it was. closed_ is set before FormClose runs, so the closing rules run once
// even if done is entered again.
void TReportF::done(int result) {
    if (StackRunRefusesClose()) return;
    if (!closed_) {
        closed_ = true;
        ui::Guarded([this] { Screen.FormClose(); });
    }
    QDialog::done(result);
}

// Clearing and refilling an editable combo box disturbs its text, so the typed text is saved first
// and put back at the end. The signals are blocked because each change of text would otherwise
// start an Act in the middle of the filling.
void TReportF::FillEmployees() {
    const auto employees = Screen.Employees();
    for (const char* n : {"Ra1DBLC", "CcaDBLC"}) {
        auto* look = static_cast<QComboBox*>(widgets_.at(n));
        const QSignalBlocker block(look);
        const QString text = look->currentText();
        look->clear();
        // The entry shows the code, two spaces and the name, but carries the bare code as its
        // data, which is what Pull looks for.
        for (const auto& e : employees) look->addItem(Q(e.code + "  " + e.lastCommaFirst), Q(e.code));
        look->setEditText(text);
    }
}

// The frame around Screen's rules. While Sync is writing it returns without running the rule, so a
// caller that needs an answer must preset one, as FormShow and eventFilter do.
void TReportF::Act(const std::function<void()>& rule) {
    if (syncing_) return;
    Pull();
    // Focus may sit in an unnamed inner part of a control, so the parents are climbed until a
    // filed name turns up. With none, Screen.Focus is empty.
    QWidget* focused = QApplication::focusWidget();
    while (focused && !widgets_.count(rtl::FromQString(focused->objectName()))) focused = focused->parentWidget();
    Screen.Focus = focused ? rtl::FromQString(focused->objectName()) : "";
    const std::string before = Screen.Focus;
    rule();
    // The focus is moved only if the rule named another control; setting it regardless would pull
    // the user back to the old one. A name that Control cannot find leaves the focus where it is.
    if (Screen.Focus != before)
        if (QWidget* w = Control(Screen.Focus)) w->setFocus();
    // The look-ups are filled once, after the first rule that leaves the employees open, and
    // before Sync so that it writes the codes into boxes that are already filled.
    if (!employeesFilled_ && Screen.EmpActive()) {
        employeesFilled_ = true;
        FillEmployees();
    }
    Sync();
}

// The widgets' values into the screen's state.
void TReportF::Pull() {
    // Labels and buttons are passed over, since their contents go only from Screen to the form.
    // Names that Screen does not know are skipped too.
    for (const auto& [name, w] : widgets_) {
        if (!Screen.Has(name)) continue;
        TScreenItem& item = Screen.Item(name);
        if (auto* cb = qobject_cast<QCheckBox*>(w)) item.checked = cb->isChecked();
        else if (auto* rg = qobject_cast<forms::RadioGroup*>(w)) item.itemIndex = rg->ItemIndex();
        else if (auto* d = qobject_cast<QDateEdit*>(w)) item.date = FromQDate(d->date());
        else if (auto* s = qobject_cast<QSpinBox*>(w)) item.value = s->value();
        else if (auto* e = qobject_cast<QLineEdit*>(w)) item.text = rtl::FromQString(e->text());
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable()) {
                // The entry's stored code counts only while the text shown is exactly that of the
                // current entry. If the user has typed something else, the current index may still
                // point to an old entry, so the text itself is taken.
                const QVariant code = c->currentIndex() >= 0 && c->currentText() == c->itemText(c->currentIndex())
                                          ? c->currentData()
                                          : QVariant();
                item.text = rtl::FromQString(code.isValid() ? code.toString() : c->currentText());
            } else {
                item.itemIndex = c->currentIndex();
            }
        }
    }
    // The menu items' checks are the screen's own: Qt has already toggled a clicked one.
}

// Writes the whole state each time and not just what changed, so a rule need not report what it
// touched. syncing_ stays up to the end: a signal answered halfway would Pull values not yet
// overwritten and lose the rule's result.
void TReportF::Sync() {
    syncing_ = true;
    setWindowTitle(Q(Screen.Caption));
    setAutoFillBackground(true);
    // Starts from the application's palette when Screen is not yellow, so the normal colour comes
    // back by itself.
    QPalette back = palette();
    back.setColor(QPalette::Window,
                  Screen.Yellow ? QColor(Qt::yellow) : QApplication::palette().color(QPalette::Window));
    setPalette(back);
    auto* sort = static_cast<QComboBox*>(widgets_.at("SortByDBCB"));
    // The sort orders depend on the report, so the box is refilled only when the report number
    // changes. This has to precede the loop below, which sets the current index: an index given to
    // an empty box would be lost.
    if (sortReport_ != ReportNum) {
        sortReport_ = ReportNum;
        const QSignalBlocker block(sort);
        sort->clear();
        for (const SortItem& s : SortItems(static_cast<int>(ReportNum))) sort->addItem(s.caption);
        sort->setMaxVisibleItems(SortDropDownRows(static_cast<int>(ReportNum)));
    }
    for (const auto& [name, w] : widgets_) {
        if (!Screen.Has(name)) continue;
        const TScreenItem& item = Screen.Item(name);
        // Blocks just this widget's signals, and only until the end of the pass through the loop.
        const QSignalBlocker block(w);
        if (w == ButtonP || w->parentWidget() == ParamP) {
            // A panel control takes no coordinates here, as LayOutParams decides where it stands.
            w->setVisible(item.visible);
        } else if (w->parentWidget() == ButtonP) {
            w->setVisible(item.visible);
            w->move(item.left, item.top);
            // A width of 0 or less means no width was given and keeps the present one. Height
            // differs: 0 is taken literally and only a negative value keeps the present height.
            w->resize(item.width > 0 ? item.width : w->width(), item.height >= 0 ? item.height : w->height());
        }
        w->setEnabled(item.enabled);
        // The reverse of Pull, with labels added. A date of 0 or less leaves the box showing the
        // date it had.
        if (auto* cb = qobject_cast<QCheckBox*>(w)) cb->setChecked(item.checked);
        else if (auto* rg = qobject_cast<forms::RadioGroup*>(w)) rg->SetItemIndex(item.itemIndex);
        else if (auto* d = qobject_cast<QDateEdit*>(w)) { if (item.date > 0) d->setDate(ToQDate(item.date)); }
        else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(item.value);
        else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Written only when different, because setText sends the cursor to the end. Sync runs
            // after each typed letter, so someone inserting in the middle of a code would
            // otherwise be thrown to its end.
            if (rtl::FromQString(e->text()) != item.text) e->setText(Q(item.text));
        }
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Q(item.text));
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable()) {
                if (rtl::FromQString(c->currentText()) != item.text) c->setEditText(Q(item.text));
            } else {
                c->setCurrentIndex(item.itemIndex);
            }
        }
        // A control a range check refused is blue until it changes or the defaults return.
        QPalette pal = w->palette();
        // Unmarked controls get both colours from the application's palette for their class, which
        // is how the blue goes away again.
        const QPalette base = QApplication::palette(w);
        pal.setColor(QPalette::Base, item.marked ? QColor(Qt::blue) : base.color(QPalette::Base));
        pal.setColor(QPalette::Window, item.marked ? QColor(Qt::blue) : base.color(QPalette::Window));
        // A label or check box does not paint its window colour unless it fills its background, so
        // a mark on one would not show without this.
        w->setAutoFillBackground(item.marked || qobject_cast<QCheckBox*>(w) != nullptr);
        w->setPalette(pal);
    }
    for (const auto& [name, a] : actions_) {
        if (!Screen.Has(name)) continue;
        const TScreenItem& item = Screen.Item(name);
        a->setEnabled(item.enabled);
        // Qt has already flipped a clicked item, and this puts it to what the rule decided.
        // setChecked does not raise triggered, so the rule is not run a second time.
        if (a->isCheckable()) a->setChecked(item.checked);
        if (name == "SpecialMode1" && !item.text.empty()) a->setText(Q(item.text));
    }
    // These follow the visible flag of their items, except SpecialMode1, which stays in the menu
    // whatever its flag says.
    for (const char* n : {"N2", "BGAutoAge1", "Statementtotals1", "DisabletranslockMI", "SpecialMode1"})
        actions_.at(n)->setVisible(Screen.Item(n).visible || std::string_view(n) == "SpecialMode1");
    static_cast<QPushButton*>(widgets_.at("RunReportSB"))->setToolTip(Q(Screen.Item("RunReportSB").text));
    // The bar is as wide as the buttons it shows.
    int right = 0;
    // isHidden is asked and not isVisible, which would be false for all of them before the dialog
    // is first shown. A last button at 300 that is 60 wide has its right edge at 359, so right
    // becomes 360 and the bar at least 370 wide.
    for (QWidget* b : ButtonP->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!b->isHidden()) right = std::max(right, b->geometry().right() + 1);
    ButtonP->setMinimumWidth(right + 10);
    // LayOutParams comes last because it reads which controls are hidden, and the steps before it
    // settle that.
    SyncList();
    SyncStacker();
    LayOutParams();
    syncing_ = false;
}

// Collects the visible controls into rows, then builds the panel's layout from nothing. A hidden
// parameter control gets no place, so one that becomes visible appears properly only after the
// next pass; Sync makes one each time.
void TReportF::LayOutParams() {
    // top is in Screen's coordinates and serves to match and order rows. The real height of a row
    // comes from the grid.
    struct Row {
        int top = 0;
        std::vector<QWidget*> caption;
        std::vector<QWidget*> fields;
    };
    std::vector<Row> rows;
    std::set<QWidget*> placed;
    // Gives null for an unknown name, a hidden control, or one whose parent is not the panel, such
    // as a box inside a group. The three cases are all simply left out.
    const auto shown = [this](const std::string& name) -> QWidget* {
        const auto it = widgets_.find(name);
        return it != widgets_.end() && it->second->parentWidget() == ParamP && !it->second->isHidden() ? it->second
                                                                                                        : nullptr;
    };
    // A check box with left at 20 goes to the caption column; at 300 or beyond it goes with the
    // fields. Other kinds of control are fields wherever they stand.
    const auto inCaptionColumn = [this](const std::string& name, QWidget* w) {
        return (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w)) && Screen.Has(name) &&
               Screen.Item(name).left < kControlColumn;
    };
    // Marked as placed before any row is gathered, so that the passes below do not pick them up as
    // parameters.
    for (const char* name : kOwnRows)
        if (QWidget* w = shown(name)) placed.insert(w);
    for (const char* name : kLastRows)
        if (QWidget* w = shown(name)) placed.insert(w);
    // The report's controls in its layout's order, a row each.
    const int report = static_cast<int>(ReportNum);
    // A number outside the range, such as the stacker's 99, yields no parameter rows, and the
    // panel then holds just the extras and its own parts.
    if (report >= 1 && report <= ReportCount)
        for (int n : LayoutControls(report, ListModeFlag == 1)) {
            const ParamControlDef& d = ParamControlTable[static_cast<std::size_t>(n)];
            QWidget* control = shown(d.name);
            // A control met twice in the layout keeps its first row; adding it again would take it
            // out of that row.
            if (!control || placed.count(control)) continue;
            Row row;
            row.top = Screen.Item(d.name).top;
            // An empty name in the table means there is no label or companion. The label goes in
            // before the control, so it stands to the left of a check box that shares the caption
            // column.
            if (QWidget* label = *d.label ? shown(d.label) : nullptr) row.caption.push_back(label);
            (inCaptionColumn(d.name, control) ? row.caption : row.fields).push_back(control);
            if (QWidget* companion = *d.companion ? shown(d.companion) : nullptr) row.fields.push_back(companion);
            for (QWidget* w : row.caption) placed.insert(w);
            for (QWidget* w : row.fields) placed.insert(w);
            rows.push_back(std::move(row));
        }
    // What the screen places beside them joins the row at its height, or makes a row of
    // its own below the last row above it.
    std::vector<std::pair<std::string, QWidget*>> extras;
    // What is left are visible controls that the report's layout does not name.
    for (const auto& [name, w] : widgets_)
        if (w->parentWidget() == ParamP && !w->isHidden() && !placed.count(w) && Screen.Has(name))
            extras.emplace_back(name, w);
    // Sorted by height and then from left to right, so that controls joining the same row are
    // added in reading order.
    std::stable_sort(extras.begin(), extras.end(), [this](const auto& a, const auto& b) {
        const TScreenItem& x = Screen.Item(a.first);
        const TScreenItem& y = Screen.Item(b.first);
        return std::tie(x.top, x.left) < std::tie(y.top, y.left);
    });
    for (const auto& [name, w] : extras) {
        // With rows at 100 and 130, an extra at 108 joins the first, being 8 away, while one at
        // 115 is too far from both and gets a row between them. Rows made here can be joined by
        // later extras.
        const int top = Screen.Item(name).top;
        auto at = std::find_if(rows.begin(), rows.end(), [top](const Row& r) { return std::abs(r.top - top) <= kSameRow; });
        if (at == rows.end()) {
            // The rows follow the layout's order, which need not be by height, so the scan covers
            // all of them and keeps the last one at or above the extra. If there is none, the new
            // row goes first.
            auto after = rows.begin();
            for (auto r = rows.begin(); r != rows.end(); ++r)
                if (r->top <= top) after = r + 1;
            at = rows.insert(after, Row{top, {}, {}});
        }
        (inCaptionColumn(name, w) ? at->caption : at->fields).push_back(w);
    }
    // Added after the extras have been matched, so the 0 given as top is not compared with
    // anything and no extra can slip into this row.
    for (const char* name : kLastRows)
        if (QWidget* w = shown(name)) rows.push_back(Row{0, {}, {w}});

    // The layout of the panel made anew; the controls stay the panel's.
    delete ParamP->layout();
    auto* panel = new QVBoxLayout(ParamP);
    // The rows of the panel's own parts hold them shown or not: one that the form shows
    // between two layouts takes its place in its row.
    const auto line = [](std::initializer_list<QWidget*> controls) {
        auto* row = new QHBoxLayout;
        for (QWidget* c : controls) row->addWidget(c);
        row->addStretch();
        return row;
    };
    {
        // line ends its row with a stretch, so the report name added after it is pushed to the
        // right edge. The halt button further down is placed the same way.
        auto* head = line({widgets_.at("RangeOrListRG")});
        head->addWidget(widgets_.at("ReportNameL"));
        panel->addLayout(head);
    }
    panel->addLayout(line({Label1, Label8}));
    panel->addWidget(RepListDBG, 0, Qt::AlignLeft);
    panel->addLayout(line({RepListDBN, BitBtnResortList}));
    if (!rows.empty()) {
        auto* grid = new QGridLayout;
        // The empty third column takes the spare width, which keeps captions and fields together
        // at the left.
        grid->setColumnStretch(2, 1);
        int r = 0;
        for (const Row& row : rows) {
            if (!row.caption.empty()) {
                auto* captions = new QHBoxLayout;
                // The stretch comes first here, so captions end against the field column; in the
                // field rows it comes last.
                captions->addStretch();
                for (QWidget* w : row.caption) captions->addWidget(w);
                grid->addLayout(captions, r, 0);
            }
            auto* fields = new QHBoxLayout;
            for (QWidget* w : row.fields) fields->addWidget(w);
            fields->addStretch();
            grid->addLayout(fields, r, 1);
            ++r;
        }
        panel->addLayout(grid);
    }
    {
        auto* stack = new QHBoxLayout;
        stack->addWidget(ReportsInStackGB, 0, Qt::AlignTop);
        stack->addWidget(RptChoiceGB);
        stack->addStretch();
        panel->addLayout(stack);
    }
    {
        auto* progress = line({StackProgressLabel, Label2});
        progress->addWidget(BtnHaltStack);
        panel->addLayout(progress);
    }
    // Takes up the spare height, so the rows stay at the top and do not spread out.
    panel->addStretch();

    // The window asks for the new panel's room, not for what it held before.
    paramScroll_->updateGeometry();
    // Wide enough for every menu of the bar, which does not ask for it.
    const QSize need = sizeHint().expandedTo(QSize(MainMenu1->sizeHint().width(), 0));
    // The window grows but does not shrink: at 600 by 400 with a need of 500 by 450 it becomes 600
    // by 450. This spares the user a window that changes size down and up with each report.
    if (need.width() > width() || need.height() > height()) resize(size().expandedTo(need));
    forms::KeepOnScreen(*this);
    // Placed now, not when the events come: what follows reads where things are.
    layout()->activate();
    // Follows the dialog's layout, which fixes the viewport's size. The panel fills the viewport
    // at least; if its minimum is larger it takes that, and the rest is reached by scrolling.
    ParamP->resize(paramScroll_->maximumViewportSize().expandedTo(ParamP->minimumSizeHint()));
    panel->activate();
    // The list's controls start below its navigator.
    if (!RepListDBN->isHidden()) Screen.ListNavigatorBottom = RepListDBN->geometry().bottom() + 1;
}

// Returning true swallows the event before the control sees it, which happens only for a key that
// a rule refuses. Everything else goes on to QDialog and then to the control.
bool TReportF::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const std::string name = w ? rtl::FromQString(w->objectName()) : "";
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without text, such as the arrows or Shift, are not put to the rules.
        if (text.size() != 1) return QDialog::eventFilter(watched, event);
        // Enter on either pad becomes a carriage return and Backspace a backspace character,
        // whatever text the platform attaches to them; a digit key such as 7 passes as '7'.
        const char c = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? '\r'
                       : key->key() == Qt::Key_Backspace                           ? '\b'
                                                                                   : rtl::FromQString(text)[0];
        // Stays true if Act returns without running the rule, so a key is let through and not
        // lost.
        bool keep = true;
        for (const char* s : kSpinKeys)
            if (name == s) Act([&] { keep = Screen.MinWipDollarsSEKeyPress(c, name); });
        if (name == "BccEB") Act([&] { keep = Screen.BccEBKeyPress(c); });
        if (!keep) return true;
    } else if (event->type() == QEvent::FocusOut && !syncing_ &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // The exit rules, run when the focus leaves a control. Opening a popup, such as the
        // control's own drop-down, does not count as leaving, nor does focus lost while Sync hides
        // or disables a control.
        if (name == "MatterBegEB" || name == "MatterEndEB")
            ui::Guarded([&] { Act([&] { Screen.MatterBegEBExit(name); }); });
        else if (name == "Ra1DBLC")
            ui::Guarded([&] { Act([&] { Screen.PrintRa1Name(); }); });
        else if (name == "CcaDBLC")
            ui::Guarded([&] { Act([&] { Screen.PrintCcaName(); }); });
        else if (name == "SortByDBCB")
            ui::Guarded([&] { Act([&] { Screen.SortByDBCBExit(); }); });
    }
    return QDialog::eventFilter(watched, event);
}

// Nothing is run if Screen declines to leave the stacker. The tag is the item's number from 1 to
// 5, given out in Build.
void TReportF::BESKforCases1Click(int tag) {
    if (!Screen.LeaveStackerForSingleReport()) return;
    reports::RunReportWriter(tag, Screen.Caption);
}

// Gathers all that the run needs from the form into one context and passes it on. The callbacks
// refer to the form and to the local c, so they are valid only while this call lasts and must not
// be kept.
bool TReportF::RunSingleReport() {
    reports::TRunContext c;
    // Without report lists the name is empty, and the run goes ahead with an empty list file.
    const std::string listFile = listSide_ ? listSide_->Lists.CurrentListName : std::string();
    const size_t cut = listFile.find_last_of('\\');
    // Keeps what follows the last backslash: "lists\abc" gives "abc", and a name without a
    // backslash is taken whole.
    const std::string listName = cut == std::string::npos ? listFile : listFile.substr(cut + 1);
    c.params = reports::ReportParamsOf(Screen, listName, Screen.Lists().ChosenListType());
    c.options = reports::RunOptionsOf(Screen, false);
    c.posting = reports::PostingParamsOf(Screen);
    // A negative ListModeFlag means that neither range nor list has been picked yet.
    c.rangeOrListChosen = ListModeFlag >= 0;
    c.listFile = listFile;
    // A ledger run's report-data file is deleted when the program ends.
    c.notePrebillRdFile = AddPrebillRdFile;
    c.runCaseAddresses = reportforms::CaseAddressesOnScreen(this);
    // Handed over as a callback, so the registry is written only if and when the run asks for it.
    c.writeLedgerCardOptions = [this] {
        Screen.WriteARLColumnsToRegistry();
        Screen.WriteCombineCreditsToRegistry();
    };
    // The duplex choice is known only once the printer dialog has been answered, so it is put into
    // the options at that point. If PrntDefF does not exist, duplex is off.
    c.askPrinterInfo = [this, &c](int mode, int rptNum) {
        AskPrinterInfo(this, mode, rptNum);
        c.options.duplex = PrntDefF != nullptr && PrntDefF->CheckBoxDuplex->isChecked();
    };
    return reports::RunSingleReport(c);
}
