/*
 * Keeps the state of the report parameter screen as named items (place, visibility, ticks, values)
 * and decides what they show and when a report may run. FormShow or MiStatementsClick fixes the
 * report through WhichReport. RangeOrListRGClick then lays out the range fields and fills their
 * defaults, or hands over to the list side behind lists_. RunReportSBClick checks the entries,
 * calls the RunSingle hook and, after most successful runs, returns the screen to the idle state.
 * ReportNum, CurRptNum, ListModeFlag, StackMode and RunningTop are shared by nearly all of these
 * steps, so they must be set before the layout and caption methods read them.
 */
#include "reports/ReportScreen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/BtrFiles.h"
#include "core/NotAvailable.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/UserRights.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

bool PostWithoutTransaction = false;
bool PmtCutoffToBillDate = false;

// -1 while neither form is chosen, 0 while the range fields are shown, 1 for a list. ShowFields,
// OptionMenuChange and RunReportSBClick branch on it.
int ListModeFlag = -1;
// 1 while the report is being set up for the stacker, which puts the "add to stack" buttons on the
// bar. ClearStack sets it back to 0.
int StackMode = 0;
bool LegacyMode = false;
bool InvoiceListAllowed = true;
// The layout's row cursor: Show places a control relative to it and then moves it down, so the
// order of the Show calls is the order of the rows.
int RunningTop = 16;
int ListMax = 999999;

// Repeats the initial values above, so a new global or a changed initial value has to be entered
// in both places.
void ResetReportScreenGlobals() {
    PostWithoutTransaction = false;
    PmtCutoffToBillDate = false;
    ListModeFlag = -1;
    StackMode = 0;
    LegacyMode = false;
    InvoiceListAllowed = true;
    RunningTop = 16;
    ListMax = 999999;
}

namespace {

using K = ControlKind;

// Runs parallel to kColumnBits: the box at an index stands for the bit at the same index, and the
// two must be reordered together.
const char* const kColumnBoxes[] = {"FeeColCB", "DCColCB", "ICColCB", "FCColCB", "STColCB", "RTColCB", "TotColCB"};
// Must stay in falling order, because SetARLColumnChecks takes the bits off the stored sum from
// the largest down.
constexpr int kColumnBits[] = {64, 32, 16, 8, 4, 2, 1};
// The five boxes treated as one group: clearing the last of them ticks all five again, except
// while BGAutoAge1 is on.
const char* const kBillTypes[] = {"BillFeeCB", "BillDCostCB", "BillICostCB", "BillFCCB", "BillRetCB"};

// The value controls whose error marking the defaults undo.
const char* const kValueControls[] = {"SortByDBCB",      "Ra1DBLC",        "CcaDBLC",      "ClientBegEB",
                                      "MatterBegEB",     "ClientEndEB",    "MatterEndEB",  "TransDateStartDTP",
                                      "TransDateEndDTP", "BillDateStDTP",  "BillDateEndDTP", "BccEB",
                                      "StatusEB",        "MinWipDollarsSE", "MinWipAgeSE", "InvNumStSE",
                                      "InvNumEndSE",     "MinArDolSE",     "MinArAgeSE"};

const char* const kSpeedButtons[] = {"RunReportSB",    "DeleteRptFromStackSB", "ModifyRptInStackSB", "ChangeStacksSB",
                                     "ExitSB",         "IgnoreRptSB",          "AddThisToStackSB",   "CopyListSB",
                                     "DIfferentListSB", "DeleteListSB",        "ClearListSB",        "RangeFormatSB",
                                     "ListFormatSB",   "StackRptOKSB",         "StackRptExitSB"};

// The menu items the button bar enables by mode.
const char* const kBarItems[] = {"RemoveReportfromstacker1", "DisplayModifyastackreport1", "MIPrintReport",
                                 "Cut1",                     "Copy1",                      "Clearmembersfromlist1",
                                 "Paste1",                   "MIDifferentStack",           "Printlist1"};

// The list's items, off while the range is shown.
const char* const kListItems[] = {"RangeFormat1", "CopyList1", "DeleteList1", "Changetodifferentlist1"};
// The list's navigation and editing items.
const char* const kListEditItems[] = {"GotoFirst1",       "GotoPrior1",    "GotoNext1", "GotoLast1",
                                      "Insertnewrecord1", "Deleterecord1", "Editlist1", "Savechangestolist1"};

const char* const kOptionItems[] = {"N2",          "BGAutoAge1", "Statementtotals1", "DisabletranslockMI",
                                    "KRVinterrupt1", "pmtcuttobilldate1", "UseCourier1", "Courier1", "Consolata1",
                                    "Ubuntu1",     "UseRA2inplaceofRA11", "UseRA3inplaceofRa11", "SpecialMode1",
                                    "ListFormat1", "ReportStacker1"};

// Items with no entry of their own in ParamControlTable. The second text is a letter for KindOf.
// Show, ShowFields and the other methods place them by name, so hiding them again is also done by
// name in ClearRange or ClearList.
const char* const kExtras[][2] = {
    {"UseSysOrBillDateRG", "R"}, {"GroupCodeEB", "E"},    {"GroupCodeL", "L"},        {"BillICostCB", "C"},
    {"BillFCCB", "C"},           {"BillRetCB", "C"},      {"DetailTotCB", "C"},       {"CBIncludeDeletedEmps", "C"},
    {"HiddenAddCB", "C"},        {"ARLColsGB", "L"},      {"PanelCombine", "L"},      {"CheckBoxCombine", "C"},
    {"PanelUnpostCheckboxes", "L"}, {"CheckBoxBillings", "C"}, {"CheckBoxPAR", "C"}, {"CheckBoxTrust", "C"},
    {"ReportNameL", "L"},        {"RangeOrListRG", "R"},  {"LabelIncHeld", "L"},      {"IncHeldCB", "C"},
    {"ButtonP", "L"},            {"StackRptDestP", "L"},
};

// Panels and group boxes carry "L" too and so become labels; an unknown letter ends there as well,
// without an error.
ControlKind KindOf(char c) {
    switch (c) {
    case 'R': return K::RadioGroup;
    case 'E': return K::Edit;
    case 'C': return K::CheckBox;
    default: return K::Label;
    }
}

// The list side for a screen without lists. Opening the tables reports success, because
// RangeOrListRGClick would otherwise stop before showing the range fields.
class NoLists : public TReportListSide {
public:
    bool OpenListTables(TReportScreen&) override { return true; }
    void ListChosen(TReportScreen& screen) override {
        NotAvailable(ReportListsName);
        // The screen stays as after a cancelled list dialog: Range can still be chosen.
        ListModeFlag = -1;
        // Mode 10 offers the choice of list or range and the exit button, so the user isn't left
        // without a way on.
        screen.ArrangeSpeedButtons(10);
    }
    void ClearList(TReportScreen&) override {}
    // A blank matches none of the list types, so code that tests for 'I' takes its ordinary
    // branch.
    char ChosenListType() const override { return ' '; }
};

// A "Y" or "N" Host value; an empty one is written as "N" first.
bool YesNoHostValue(const std::string& name) {
    std::string value = ReadHostValue(name);
    // The assignment inside the call also gives the comparison below its value. Anything but a
    // capital "Y" counts as no, a small "y" included.
    if (value.empty()) WriteHostValue(name, value = "N");
    return value == "Y";
}

// The day alone: pickers hold days.
rtl::TDateTime Day(rtl::TDateTime d) { return rtl::DateOf(d); }

// Item names are looked up without regard to case, and both sides of a comparison go through here.
std::string Lower(std::string_view s) { return rtl::LowerCase(s); }

}  // namespace

// Gives the screen a list side that is not null; lists_ is used throughout without a test for
// null.
std::unique_ptr<TReportListSide> NoReportLists() { return std::make_unique<NoLists>(); }

// Registers each name the other methods look up. Item throws for a name not added here, so a new
// control needs its entry in one of the tables first.
TReportScreen::TReportScreen(std::unique_ptr<TReportListSide> lists) : lists_(std::move(lists)) {
    for (int n = 1; n <= ParamControlCount; ++n) {
        const ParamControlDef& d = ParamControlTable[static_cast<std::size_t>(n)];
        Add(d.name, d.kind);
        // An empty text means the control has no label or companion. The pointer is dereferenced
        // to test this, so the table must hold "" and not a null pointer.
        if (*d.label) Add(d.label, K::Label);
        if (*d.companion) Add(d.companion, d.companionKind);
        // Kept apart from the item's own left, which layout code may change; Show restores it from
        // here.
        lefts_[static_cast<std::size_t>(n)] = d.left;
    }
    for (const auto& e : kExtras) Add(e[0], KindOf(e[1][0]));
    for (const char* c : kColumnBoxes) Add(c, K::CheckBox);
    for (const char* b : kSpeedButtons) Add(b, K::None);
    for (const char* i : kBarItems) Add(i, K::None);
    for (const char* i : kListItems) Add(i, K::None);
    for (const char* i : kListEditItems) Add(i, K::None);
    for (const char* i : kOptionItems) Add(i, K::None);
    // ShowDefaultValues doesn't touch these three, so this is where their starting ticks come
    // from.
    for (const char* c : {"CheckBoxBillings", "CheckBoxPAR", "CheckBoxTrust"}) Item(c).checked = true;
    // Off until a report that reads them is shown.
    for (const char* i : {"UseCourier1", "Courier1", "Consolata1", "Ubuntu1", "UseRA2inplaceofRA11",
                          "UseRA3inplaceofRa11", "SpecialMode1"})
        Item(i).enabled = false;
    Item("Ra1L").text = "RA1 (blank for all)";
    Item("TransDateEndL").text = "Transaction date    Ending";
    Item("LabelIncHeld").text = "Include matters on hold";
}

TReportScreen::~TReportScreen() = default;

// items_ is keyed by the spelling given here and lowerNames_ leads to it. Adding the same spelling
// twice keeps one item and replaces its kind.
void TReportScreen::Add(const std::string& name, ControlKind kind) {
    items_[name].kind = kind;
    lowerNames_[Lower(name)] = name;
}

// Raises std::out_of_range for an unknown name, so a misspelt name shows itself at once instead of
// creating an empty item.
TScreenItem& TReportScreen::Item(std::string_view name) {
    const auto it = lowerNames_.find(Lower(name));
    if (it == lowerNames_.end()) throw std::out_of_range("the report screen has no " + std::string(name));
    return items_.at(it->second);
}

// Casts const away to share the look-up above, which changes nothing itself; the result is const
// again for the caller.
const TScreenItem& TReportScreen::Item(std::string_view name) const {
    return const_cast<TReportScreen*>(this)->Item(name);
}

bool TReportScreen::Has(std::string_view name) const { return lowerNames_.count(Lower(name)) != 0; }

// Gives the main controls in table order, not in screen order, and leaves out labels, companions
// and the extras placed by name.
std::vector<std::string> TReportScreen::VisibleParamControls() const {
    std::vector<std::string> shown;
    for (int n = 1; n <= ParamControlCount; ++n) {
        const char* name = ParamControlTable[static_cast<std::size_t>(n)].name;
        if (Visible(name)) shown.emplace_back(name);
    }
    return shown;
}

void TReportScreen::Mark(std::initializer_list<const char*> names) {
    for (const char* n : names) Item(n).marked = true;
}

void TReportScreen::Unmark(std::initializer_list<const char*> names) {
    for (const char* n : names) Item(n).marked = false;
}

void TReportScreen::Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// ---- Opening, switching, closing -----------------------------------------------------------

void TReportScreen::FormCreate() {
    const rtl::TDateTime today = rtl::Date();
    rtl::DecodeDate(today, TodayYear, TodayMonth, TodayDay);
    // The window counts back from the current year, so subtracting 1980 keeps its start at 1980 in
    // whatever year the program runs: 80 is read as 1980 and 79 as 2079.
    rtl::FormatSettings.TwoDigitYearCenturyWindow = TodayYear - 1980;
    EmpTB.SetTableName(DataPath + "\\YEMPL.LF;RES:EMP");
    EmpTB.AddCalcField("LastCommaFirst", titan::TFieldType::ftString, 40);
    // Builds the name the employee look-ups show: "Ann" and "Smith" give "Smith,Ann". Without a
    // first name the last name stands alone, with no comma after it.
    EmpTB.OnCalcFields = [](titan::TTable& t) {
        const std::string first = rtl::Trim(t.FieldByName("Employee First Name").AsString());
        const std::string last = rtl::Trim(t.FieldByName("Employee Last Name").AsString());
        t.FieldByName("LastCommaFirst").SetAsString(first.empty() ? last : last + "," + first);
    };
    ListMax = 999999;
    // Their right edge lies at 313, whatever their caption's width.
    lefts_[20] = 313 - Item("RemindStmtCB").width;
    // Written to lefts_ and not to the item, because Show overwrites the item's left from lefts_.
    // A width of 100 gives a left of 213.
    lefts_[23] = 313 - Item("TotalsOnlyCB").width;
    // Any density other than 96 gets the same factor of 1.25, so a width of 400 becomes 500.
    if (Ppi != 96) {
        FormWidth = static_cast<int>(std::lround(FormWidth * 120.0 / 96.0));
        FormHeight = static_cast<int>(std::lround(FormHeight * 120.0 / 96.0));
        for (const char* b : {"ModifyRptInStackSB", "ChangeStacksSB"})
            Item(b).width = static_cast<int>(std::lround(Item(b).width * 120.0 / 96.0));
    }
}

// Returns false when the screen is not to open: for the stacker, and when WhichReport refuses the
// report. Otherwise it restores the stored options, picks range or list and lays the screen out
// through RangeOrListRGClick.
bool TReportScreen::FormShow() {
    Item("LabelIncHeld").visible = false;
    Item("IncCurrentHistoryL").visible = false;
    TScreenItem& legacy = Item("SpecialMode1");
    legacy.checked = false;
    LegacyMode = false;
    BtrDataPath = DataPath;
    legacy.text = "Legacy Mode";
    legacy.visible = true;
    if (ReportNum == 2) {
        legacy.enabled = true;
        legacy.checked = false;
    } else if (ReportNum == 1) {
        // Report 1 remembers its legacy mode between sessions as a Host value; report 2 starts
        // with it off each time.
        legacy.checked = YesNoHostValue("Legacy");
        LegacyMode = legacy.checked;
        legacy.enabled = true;
    }
    TScreenItem& cut = Item("pmtcuttobilldate1");
    cut.checked = YesNoHostValue("PmtCutToBillDate");
    cut.enabled = true;
    // The global follows the tick, so code without access to the screen's items reads the same
    // setting.
    PmtCutoffToBillDate = cut.checked;
    if (ReportNum == 9 && Ppi != 120) FormHeight += 65;  // room for the column group
    if (UnpostMode) {
        Yellow = true;
        TScreenItem& panel = Item("PanelUnpostCheckboxes");
        panel.visible = true;
        if (Ppi != 120) panel.top += panel.height > 0 ? panel.height : 0;
    }
    if (ReportNum == 2)
        for (const char* i : {"UseCourier1", "Courier1", "Consolata1", "Ubuntu1", "UseRA2inplaceofRA11",
                              "UseRA3inplaceofRa11"})
            Item(i).enabled = true;
    if (ReportNum == 99) {
        NotAvailable("The report stacker");
        return false;
    }
    // Sets CurRptNum and the caption. It has to come before the stored choice is read, because
    // that value's name is built from CurRptNum.
    if (!WhichReport(static_cast<int>(ReportNum))) return false;
    // 0 is the range and 1 the list. Reports 12, 13 and 23 keep 0 and have the menu items for
    // switching disabled.
    int choice = 0;
    if (ReportNum == 12 || ReportNum == 13 || ReportNum == 23) {
        Item("ListFormat1").enabled = Item("RangeFormat1").enabled = false;
    } else {
        // "Y" is Courier and "C" is Consolata. Everything else, an empty value included, counts as
        // Ubuntu, so exactly one of the three is ticked.
        const std::string font = ReadHostValue("UseCourier");
        Item("Courier1").checked = font == "Y";
        Item("Consolata1").checked = font == "C";
        Item("Ubuntu1").checked = font != "Y" && font != "C";
        // An unattended post or unpost starts from a list. Otherwise the stored choice decides:
        // for CurRptNum 41 the value "Rpt41" must be "1" to open the list, and an empty one gives
        // the range.
        if (CmdPostRun || CmdUnpostRun)
            choice = 1;
        else
            choice = ReadHostValue("Rpt" + std::to_string(CurRptNum)) == "1" ? 1 : 0;
        Item("ListFormat1").enabled = Item("RangeFormat1").enabled = true;
    }
    // For a range this writes the default dates through ShowDefaultValues, so the date set for
    // unposting has to follow it.
    RangeOrListRGClick(choice);
    // Unpost starts on one billing day, the working date.
    if (UnpostMode) Item("BillDateEndDTP").date = Item("BillDateStDTP").date;
    Item("RunReportSB").text =
        ReportNum == 16 || ReportNum == 17 || ReportNum == 23 ? "Run" : "Run this report or stack";
    // The switch is a text and not a flag: empty means off, anything else on.
    Item("KRVinterrupt1").checked = !KrvInterruptSwitch.empty();
    OptionMenuChange();
    return true;
}

// Changes the report while the screen stays open; the tag is the new report's number. The list
// side is asked first and may refuse, and then nothing has been changed.
void TReportScreen::MiStatementsClick(int tag) {
    if (!lists_->LeavingList(*this)) return;
    Item("StackRptDestP").visible = false;
    ReportNum = static_cast<unsigned>(tag);
    TScreenItem& legacy = Item("SpecialMode1");
    if (tag == 1 || tag == 2) {
        legacy.enabled = true;
        legacy.checked = false;
        LegacyMode = false;
        if (tag == 1) legacy.checked = YesNoHostValue("Legacy");
    } else {
        // Legacy mode exists for reports 1 and 2. Clearing the tick here stops it from carrying
        // over to another report through the LegacyMode assignment below.
        legacy.checked = false;
        legacy.enabled = false;
    }
    LegacyMode = legacy.checked;
    // Leaving the stacker clears the range and the list inside ClearStack, so the other branch
    // does this clearing itself.
    if (StackMode == 1) {
        if (!LeaveStackerForSingleReport()) return;
    } else {
        PrintDest = 0;
        ClearRange();
        ClearList();
        // The parameter area starts under the button bar.
        Item("RangeOrListRG").top = 10;
    }
    // The caption is written in here and reads LegacyMode, which therefore has to be settled
    // before this call.
    if (!WhichReport(tag)) return;
    // These two have no list form and go straight to the range fields. For the others the
    // range-or-list choice is shown, and bar mode 3 hides the buttons until it is made.
    if (tag == 12 || tag == 13) {
        Item("ListFormat1").enabled = Item("RangeFormat1").enabled = false;
        RangeOrListRGClick(0);
    } else {
        Item("RangeOrListRG").visible = true;
        Item("ListFormat1").enabled = Item("RangeFormat1").enabled = true;
        ArrangeSpeedButtons(3);
    }
    OptionMenuChange();
}

// True means the caller may go on, either because no stack is being set up or because the user
// agreed to leave it. No returns false and keeps the stack.
bool TReportScreen::LeaveStackerForSingleReport() {
    if (StackMode != 1) return true;
    if (ui::MessageDlg("Do you want to exit the stacker and run a single report?", ui::mtConfirmation, ui::mbYesNo) ==
        ui::mrNo)
        return false;
    PrintDest = 0;
    ClearStack();
    return true;
}

// Sets everything that depends on the report's number: CurRptNum, InvoiceListAllowed, the printed
// name and the caption. False, after a message, means the user lacks the right, and none of these
// has changed. Reports 16, 17 and 23 are not checked here.
bool TReportScreen::WhichReport(int number) {
    if (ModuleFlags[ModSecurity] == 1 && number != 16 && number != 17 && number != 23 &&
        (number < 1 || number > ReportCount ||
         RightRefused(ReportRights, ReportRightIndex[static_cast<std::size_t>(number)]))) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return false;
    }
    // Two numberings are in use: ReportNum is the menu's number, CurRptNum the one GetRptNo makes
    // from it. Tests such as "== 41" are against CurRptNum and must not be moved to ReportNum.
    CurRptNum = GetRptNo(number);
    // Set with the report, also when the Reports menu or the stacker changes it. Case
    // Addresses reads a list's entries as matter keys, which an invoice number is not.
    InvoiceListAllowed = number != 6 && number != 10 && number != 15 && number != 16;
    const std::string name = number >= 1 && number <= ReportCount ? ReportNames[static_cast<std::size_t>(number)] : "";
    PrintRptName = name;
    WhichReportCaption(number);
    Item("ReportNameL").text = UnpostMode && number == 17 ? "Unpost from History" : name;
    return true;
}

// Index 1 leaves everything to the list side. Any other index shows the range form: first the mode
// flag and buttons, then the fields, then their values.
void TReportScreen::RangeOrListRGClick(int index) {
    Item("RangeOrListRG").itemIndex = index;
    if (index == 1) {
        lists_->ListChosen(*this);
        return;
    }
    // A refusal returns before the layout and ListModeFlag are touched.
    if (!lists_->OpenListTables(*this)) return;
    Item("ListFormat1").enabled = ReportNum != 12 && ReportNum != 13 && ReportNum != 23;
    EnableListItems(false, false);
    // Must be set before ShowFields and OptionMenuChange, which both choose what to show by it.
    ListModeFlag = 0;
    // In the stacker the bar offers adding the report to the stack (5), otherwise running it (9).
    ArrangeSpeedButtons(StackMode == 1 ? 5 : 9);
    Item("RangeOrListRG").visible = false;
    SetUpSortBy();
    ShowFields();
    ShowDefaultValues();
    // The employee table is needed just for these two look-ups, so reports without them don't open
    // it.
    if (Visible("Ra1DBLC") || Visible("CcaDBLC")) OpenEmp();
    OptionMenuChange();
}

// Sets RunningTop to the first row and calls Show for each control of the report in layout order.
// Extras outside the table are placed afterwards, from the row the cursor has reached.
void TReportScreen::ShowFields() {
    const int report = static_cast<int>(ReportNum);
    if (ListModeFlag == 1) {
        RunningTop = ListNavigatorBottom + 10;
        for (int n : LayoutControls(report, true)) Show(n);
        // An invoice list for report 1 gets one more choice, placed below the last row; in other
        // cases the group stays as ClearRange and ClearList left it, hidden.
        if (report == 1 && lists_->ChosenListType() == 'I') {
            TScreenItem& rg = Item("UseSysOrBillDateRG");
            rg.left = 200;
            rg.top = RunningTop + 47;
            rg.visible = true;
        }
    } else {
        RunningTop = report >= 1 && report <= 23 ? LayoutStartTop[static_cast<std::size_t>(report)] : 0;
        for (int n : LayoutControls(report, false)) Show(n);
        if (report == 14) Item("SepOrMergeRG").top -= 30;
    }
    // RunningTop stands at the next free row by now, so these two land below whatever controls
    // were shown before.
    if (report == 16) {
        TScreenItem& eb = Item("GroupCodeEB");
        eb.left = 300;
        eb.top = RunningTop + 32;
        eb.visible = true;
        TScreenItem& l = Item("GroupCodeL");
        l.left = 225;
        l.top = RunningTop + 37;
        l.visible = true;
    }
}

// Places one control with its label and companion on the current row and moves RunningTop on. The
// parts before and after the placing run on each call, whichever control is shown, so the last
// call of a layout decides what they leave behind. A number outside the table is ignored.
void TReportScreen::Show(int control) {
    if (control < 1 || control > ParamControlCount) return;
    const ParamControlDef& d = ParamControlTable[static_cast<std::size_t>(control)];
    const int report = static_cast<int>(ReportNum);
    TScreenItem& deleted = Item("CBIncludeDeletedEmps");
    // Hidden again by each call and shown just by the one that places Ra1L for report 12. That
    // control therefore has to be the last of the report's layout, or the box disappears.
    deleted.visible = deleted.checked = false;
    Item("ARLColsGB").visible = false;
    Item("PanelCombine").visible = false;

    TScreenItem& c = Item(d.name);
    c.top = RunningTop + KindOffset(d.kind);
    // Taken from lefts_ so that a move made for an earlier report, such as ClientAddCB's for
    // report 15, doesn't remain.
    c.left = lefts_[static_cast<std::size_t>(control)];
    c.visible = true;

    if (*d.label) {
        TScreenItem& l = Item(d.label);
        if (std::string_view(d.label) == "Ra1L") {
            l.text = report == 12 ? "Employee (blank for all) " : "RA1 (blank for all)";
            if (report == 12) deleted.visible = true;
        }
        if (std::string_view(d.label) == "TransDateEndL")
            l.text = report == 1 || report == 3 || report == 17 ? "    Payment date    Ending"
                                                                : "Transaction date    Ending";
        // Without the hook the label keeps its previous width. The measuring must come before the
        // next line, which uses the width.
        if (TextWidth) l.width = TextWidth(d.label, l.text);
        // The label ends 10 to the left of its control: a control at 200 with a label 60 wide puts
        // the label at 130.
        l.left = c.left - l.width - 10;
        l.height = CaptionLabelHeight;
        l.top = RunningTop + CaptionLabelOffset;
        l.visible = true;
    }
    if (*d.companion) {
        TScreenItem& m = Item(d.companion);
        if (d.companionKind == K::Label) m.height = CaptionLabelHeight;
        m.top = RunningTop + KindOffset(d.companionKind);
        m.left = d.companionLeft;
        m.visible = true;
        const std::string_view companion = d.companion;
        // The bill type boxes take two rows: three on the control's own row and two below it.
        // RunningTop is advanced here for the second row and once more at the end of the method.
        if (companion == "BillDCostCB") {
            TScreenItem& ic = Item("BillICostCB");
            ic.left = m.left + m.width + 5;
            ic.top = m.top;
            ic.visible = true;
            RunningTop += LayoutRowStep;
            TScreenItem& fc = Item("BillFCCB");
            fc.top = RunningTop + 30;
            fc.left = c.left;
            fc.visible = true;
            TScreenItem& ret = Item("BillRetCB");
            ret.top = fc.top;
            ret.left = fc.left + fc.width + 5;
            ret.visible = true;
        } else if (companion == "MatterTotCB") {
            TScreenItem& dt = Item("DetailTotCB");
            dt.left = m.left + m.width + 5;
            dt.top = m.top;
            dt.visible = true;
        }
    }
    // A radio group is taller than one row, so the next control has to start lower.
    if (d.kind == K::RadioGroup) RunningTop += RadioGroupExtraTop;
    RunningTop += LayoutRowStep;

    // Runs on each call, so the box moves another 15 down for every control shown after it. Its
    // own call sets the top afresh and then adds 15; with two more controls after it, it ends 45
    // below the place its row gave it.
    Item("TotalsOnlyCB").top += 15;
    Item("HiddenAddCB").visible = false;
    // Placed relative to SepOrMergeRG, so the result holds once that control has been shown; later
    // calls repeat it with the same values.
    if (report == 9) {
        const TScreenItem& sep = Item("SepOrMergeRG");
        TScreenItem& gb = Item("ARLColsGB");
        gb.top = sep.top + 50;
        gb.left = sep.left;
        gb.width = sep.width;
        gb.visible = true;
        SetARLColumnChecks();
        TScreenItem& panel = Item("PanelCombine");
        // A negative height counts as 0, which would otherwise pull the panel up over the group.
        panel.top = gb.top + std::max(gb.height, 0) + 10;
        panel.left = gb.left;
        panel.visible = true;
        TScreenItem& combine = Item("CheckBoxCombine");
        // Cleared first because SetCombineCredits can tick the box but doesn't clear it.
        combine.checked = false;
        combine.enabled = true;
        SetCombineCredits();
    } else if (report == 15) {
        TScreenItem& hidden = Item("HiddenAddCB");
        hidden.visible = hidden.enabled = hidden.checked = true;
        TScreenItem& rl = Item("RepOrLabRG");
        // Centres the box roughly on the left edge of RepOrLabRG: with a left of 300 and a width
        // of 100 it goes to 257, or to 273 at 120 dots per inch.
        hidden.left = rl.left - rl.width / 2 + (Ppi == 120 ? 23 : 7);
        if (Ppi != 120) Item("ClientAddCB").left = hidden.left + 12;
        // Both tops are taken from AdditAddCB and replace the row RepOrLabRG was given above,
        // which leaves space for the extra box between the two.
        const int addit = Item("AdditAddCB").top;
        hidden.top = addit + 30;
        rl.top = addit + 55;
    } else if (report == 12) {
        deleted.top = Item("Ra1L").top + 40;
        deleted.left = Item("Ra1DBLC").left;
    }
}

// Fills hidden controls as well as visible ones. EditRangeFields tests some of them without asking
// whether they are shown, and the values must be ones that pass.
void TReportScreen::ShowDefaultValues() {
    SetSortLetter('A');
    for (const char* n : {"Ra1DBLC", "CcaDBLC", "Ra1NameL", "CcaNameL", "ClientBegEB", "MatterBegEB"})
        Item(n).text.clear();
    // With a blank start this takes in the whole file for codes made of digits and capital
    // letters, none of which sorts after seven Zs.
    Item("ClientEndEB").text = Item("MatterEndEB").text = "ZZZZZZZ";
    if (CurRptNum == 12) {
        unsigned short y = 0, m = 0, d = 0;
        rtl::DecodeDate(SysDate, y, m, d);
        // Begins at the first of the working month, so a working date of 17 March gives 1 March.
        // The 1981 start used otherwise would fail the 365-day check that EditRangeFields makes
        // for report 12 with TimeIntervalRG at 0.
        Item("TransDateStartDTP").date = rtl::EncodeDate(y, m, 1);
        Item("TimeIntervalRG").itemIndex = 0;
    } else {
        Item("TransDateStartDTP").date = rtl::EncodeDate(1981, 1, 1);
    }
    Item("TransDateEndDTP").date = Day(SysDate);
    TScreenItem& lock = Item("DisabletranslockMI");
    lock.visible = CurRptNum == 41;
    // Switched off together with its global whenever the defaults are written, so the choice to
    // post without a transaction has to be made anew.
    lock.checked = false;
    PostWithoutTransaction = false;
    Item("BccEB").text.clear();
    Item("BccRG").itemIndex = 0;
    Item("StatusEB").text.clear();
    Item("MinWipDollarsSE").value = Item("MinWipAgeSE").value = 0;
    Item("CurrPeriodCB").checked = true;
    Item("HistoryCB").checked = Item("UnbilledCB").checked = false;
    // Unposting starts from the working day and not from 1981, so that leaving the dates alone
    // doesn't select the whole history.
    Item("BillDateStDTP").date = UnpostMode ? Day(SysDate) : rtl::EncodeDate(1981, 1, 1);
    Item("BillDateEndDTP").date = Day(SysDate);
    Item("InvNumStSE").value = 0;
    Item("InvNumEndSE").value = 99999999;
    Item("MinArDolSE").value = Item("MinArAgeSE").value = 0;
    for (const char* n : {"RemindStmtCB", "RateBreakDwnCB", "TotalsOnlyCB", "DetailTotCB"}) Item(n).checked = false;
    for (const char* n : {"FeesCB", "CostsCB", "ClientAddCB", "SubAddCB", "AdditAddCB", "HeldCB", "NonHeldCB",
                          "ClientTotCB", "MatterTotCB"})
        Item(n).checked = true;
    for (const char* n : kBillTypes) Item(n).checked = true;
    Item("SepOrMergeRG").itemIndex = 0;
    Item("RepOrLabRG").itemIndex = 1;
    // The values just written are valid, so error marks from earlier entries would mislead.
    for (const char* n : kValueControls) Item(n).marked = false;
}

void TReportScreen::SetUpSortBy() {
    TScreenItem& sort = Item("SortByDBCB");
    sort.width = 175;
    SetSortLetter('A');
}

// Sorts are compared by letter because the same position can mean different sorts in different
// reports. With no selection (index -1) the answer is 'A'.
char TReportScreen::SortLetter() const {
    const auto& items = SortItems(static_cast<int>(ReportNum));
    const int i = Item("SortByDBCB").itemIndex;
    return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i)].letter : 'A';
}

// A letter the report doesn't offer leaves the current choice as it is.
void TReportScreen::SetSortLetter(char letter) {
    const auto& items = SortItems(static_cast<int>(ReportNum));
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].letter == letter) Item("SortByDBCB").itemIndex = static_cast<int>(i);
}

void TReportScreen::OptionMenuChange() {
    Item("N2").visible = false;
    Item("BGAutoAge1").visible = false;
    TScreenItem& totals = Item("Statementtotals1");
    // The tick is lost on each call, not just hidden, so switching between range and list makes
    // the user choose the totals again.
    totals.checked = totals.visible = false;
    if (ReportNum == 1 && ListModeFlag != 1) Item("N2").visible = totals.visible = true;
    if (ReportNum == 16) Item("N2").visible = Item("BGAutoAge1").visible = true;
}

// A gap is measured from the right edge of the button before it. The first with gap 10 and width
// 100 ends at 110, and a second with gap 5 starts at 115. The widths must be final before this
// runs.
void TReportScreen::PlaceButtons(std::initializer_list<std::pair<const char*, int>> buttons) {
    int right = 0;
    for (const auto& [name, gap] : buttons) {
        TScreenItem& b = Item(name);
        b.left = right + gap;
        b.top = ButtonTop;
        b.visible = true;
        right = b.left + b.width;
    }
}

// Hides all the buttons and disables the bar's menu items first, so each mode below names just
// what it turns on. Modes 5 and 7 add to the stack; 6 and 9 run a list and a range; 10 is the idle
// choice between the two. Mode 3, like an unknown number, places no button.
void TReportScreen::ArrangeSpeedButtons(int mode) {
    ButtonBarMode = mode;
    for (const char* b : kSpeedButtons) Item(b).visible = false;
    TScreenItem& panel = Item("ButtonP");
    panel.visible = false;
    panel.left = 3;
    for (const char* i : kBarItems) Item(i).enabled = false;
    const auto enable = [this](std::initializer_list<const char*> names) {
        for (const char* n : names) Item(n).enabled = true;
    };
    switch (mode) {
    case 1:
    case 2:
        PlaceButtons({{"RunReportSB", 10}, {"DeleteRptFromStackSB", 15}, {"ModifyRptInStackSB", 5},
                      {"ChangeStacksSB", 5}, {"ExitSB", 5}});
        enable({"MIPrintReport", "MIDifferentStack"});
        {
            // With an empty stack the buttons that act on one of its reports stay in their places
            // but are disabled.
            const bool any = StackCount > 0;
            for (const char* n : {"DeleteRptFromStackSB", "ModifyRptInStackSB", "RemoveReportfromstacker1",
                                  "DisplayModifyastackreport1"})
                Item(n).enabled = any;
        }
        break;
    case 4: PlaceButtons({{"IgnoreRptSB", 10}, {"ExitSB", 5}}); break;
    case 5:
        PlaceButtons({{"AddThisToStackSB", 10}, {"IgnoreRptSB", 5}});
        enable({"Cut1", "Copy1", "Paste1"});
        break;
    case 6:
        PlaceButtons({{"RunReportSB", 10}, {"CopyListSB", 5}, {"DIfferentListSB", 5}, {"DeleteListSB", 5},
                      {"ClearListSB", 5}, {"RangeFormatSB", 5}, {"ExitSB", 10}});
        enable({"MIPrintReport", "Cut1", "Copy1", "Paste1", "Clearmembersfromlist1", "Printlist1"});
        break;
    case 7:
        PlaceButtons({{"AddThisToStackSB", 10}, {"IgnoreRptSB", 2}, {"CopyListSB", 2}, {"DIfferentListSB", 2},
                      {"RangeFormatSB", 10}});
        enable({"Cut1", "Copy1", "Paste1"});
        break;
    case 8: enable({"Cut1", "Copy1", "Paste1"}); break;
    case 9:
        PlaceButtons({{"RunReportSB", 10}, {"ListFormatSB", 10}, {"ExitSB", 10}});
        enable({"MIPrintReport", "Cut1", "Copy1", "Paste1"});
        // Reports without a list form keep the button visible but disabled. It must be enabled
        // again for the others, because the reset above changes the buttons' visibility and not
        // this flag.
        Item("ListFormatSB").enabled = !(CurRptNum == 12 || CurRptNum == 13 || ReportNum == 23);
        break;
    case 10: PlaceButtons({{"ListFormatSB", 10}, {"RangeFormatSB", 2}, {"ExitSB", 10}}); break;
    case 11:
        PlaceButtons({{"StackRptOKSB", 10}, {"StackRptExitSB", 5}});
        enable({"Cut1", "Copy1", "Paste1"});
        break;
    case 12:
        PlaceButtons({{"ChangeStacksSB", 10}, {"ExitSB", 10}});
        enable({"MIDifferentStack"});
        break;
    default: break;
    }
    panel.visible = mode != 3;
}

// The list side is told first, while its state still stands; ClearStack then has it cleared. The
// two record files are closed last and just when open.
void TReportScreen::FormClose() {
    lists_->FormClosing(*this);
    ClearStack();
    CloseAllDataFiles();
    PrintDest = 0;
    for (int slot : {YClientNum, YCaseNum})
        if (IsFileOpen(slot)) CloseBtrFile(slot);
}

// Resets the parameter area as a whole and is used for single reports too, after a run and on
// closing. It leaves ReportNum alone; a caller that needs ListModeFlag at -1 sets it afterwards.
void TReportScreen::ClearStack() {
    if (ClearStackControls) ClearStackControls();
    Item("StackRptDestP").visible = false;
    StackMode = 0;
    ClearRange();
    ClearList();
    Item("ReportStacker1").enabled = true;
    Item("SortByL").visible = false;
    for (const char* i : kListEditItems) Item(i).enabled = false;
}

void TReportScreen::CloseAllDataFiles() {
    if (EmpTB.Active()) EmpTB.Close();
}

// Hides the fields but keeps most of their values; ShowDefaultValues writes those anew when the
// range form is next shown. The caption is rewritten at the end for the current ReportNum.
void TReportScreen::ClearRange() {
    lists_->ClearRange(*this);
    Item("ButtonP").visible = false;
    Item("IncHeldCB").visible = false;
    RunningTop = 16;
    TScreenItem& deleted = Item("CBIncludeDeletedEmps");
    deleted.visible = deleted.checked = false;
    for (int n = 1; n <= ParamControlCount; ++n) {
        const ParamControlDef& d = ParamControlTable[static_cast<std::size_t>(n)];
        Item(d.name).visible = false;
        if (*d.label) Item(d.label).visible = false;
        if (*d.companion) Item(d.companion).visible = false;
    }
    // These are placed by name and some have no table entry, so the loop above misses them. A new
    // extra shown by Show or ShowFields needs its name here too, or it stays on the screen for the
    // next report.
    for (const char* n : {"GroupCodeEB", "GroupCodeL", "BillFCCB", "BillICostCB", "BillRetCB", "DetailTotCB",
                          "ReportNameL", "ARLColsGB", "PanelCombine", "HiddenAddCB", "UseSysOrBillDateRG"})
        Item(n).visible = false;
    // Leaves neither choice selected, so the user has to pick Range or List again.
    Item("RangeOrListRG").itemIndex = -1;
    WhichReportCaption(static_cast<int>(ReportNum));
}

void TReportScreen::ClearList() {
    Item("IncHeldCB").visible = false;
    lists_->ClearList(*this);
    for (const char* n : {"TotalsOnlyCB", "IncCurrentHistoryL", "LabelIncHeld", "CurrPeriodCB", "HistoryCB",
                          "ARTotOnlyL", "ClientTotCB", "MatterTotCB", "DetailTotCB", "ReportNameL", "GroupCodeEB",
                          "GroupCodeL"})
        Item(n).visible = false;
    TScreenItem& date = Item("UseSysOrBillDateRG");
    // Back to the first choice, so an answer given for one invoice list doesn't carry over unseen
    // to the next.
    date.itemIndex = 0;
    date.visible = false;
    WhichReportCaption(static_cast<int>(ReportNum));
}

// A number outside the report table gives a caption with no name. The search for "Legacy" keeps
// the note from being added to a name that already contains it.
void TReportScreen::WhichReportCaption(int number) {
    const std::string name = number >= 1 && number <= ReportCount ? ReportNames[static_cast<std::size_t>(number)] : "";
    if (UnpostMode && number == 17) {
        Caption = "   Unpost from History";
    } else {
        Caption = "   " + name;
        if (LegacyMode && Caption.find("Legacy") == std::string::npos) Caption += "  (Legacy mode)";
    }
}

// Items that act on a list as a whole and items that move in or edit it are switched apart, since
// the first can be of use while editing is off.
void TReportScreen::EnableListItems(bool listItems, bool editItems) {
    for (const char* i : kListItems) Item(i).enabled = listItems;
    for (const char* i : kListEditItems) Item(i).enabled = editItems;
}

// The box for matters on hold is tied to list mode and to the IncCurrentHistoryL row, and sits 28
// below that row. It must be called after the row is placed. Showing the box clears its tick.
void TReportScreen::SetIncCurrentHistoryLValues() {
    TScreenItem& label = Item("LabelIncHeld");
    TScreenItem& box = Item("IncHeldCB");
    const TScreenItem& inc = Item("IncCurrentHistoryL");
    if (inc.visible && ListModeFlag == 1) {
        label.top = inc.top + 28;
        label.left = inc.left;
        box.top = label.top;
        box.left = Item("CurrPeriodCB").left;
        label.visible = box.visible = true;
        box.checked = false;
        box.enabled = true;
    } else {
        label.visible = box.visible = false;
    }
}

// Checks the entries, calls RunSingle and cleans up by its result. A run that fails or is refused
// leaves the parameters in place, so the user can correct them and try again.
void TReportScreen::RunReportSBClick() {
    // An unattended Post or Unpost is one pass through here, however it ends.
    struct EndUnattended {
        // As a destructor it also covers the early returns below and an exception, so an
        // unattended run whose entries are refused ends the program instead of waiting for a user.
        ~EndUnattended() {
            if (CmdPostRun || CmdUnpostRun) ui::Terminate();
        }
    } endUnattended;
    // The entry being edited is part of the list the report program reads.
    if (!CheckListState()) return;
    // Range fields are checked just for a range; a list has been checked by CheckListState above.
    if (ListModeFlag == 0) {
        if (!EditRangeFields()) return;
        // Either check may change the sort; the user then runs again on purpose.
        const bool cca = CkCCASortConflict();
        // Stored before either result is tested: joining the two calls with && would skip this one
        // whenever the first had found a conflict.
        const bool ra1 = CkRA1SortConflict();
        if (!cca || !ra1) return;
    }
    // The hook may be empty, and calling an empty std::function would throw.
    if (!RunSingle) {
        NotAvailable(RunningReportsName);
        return;
    }
    const bool unposting = ReportNum == 17 && UnpostMode;
    // Read before the run, which clears the switch: posting is handed over without a
    // report-data file unless the legacy engine is to interrupt it.
    const bool posting = CurRptNum == 41 && KrvInterruptSwitch.empty();
    const bool ran = RunSingle();
    // Report 23 closes the screen whether or not it ran, unposting just after a successful run.
    if (ReportNum == 23 || (ran && unposting)) {
        if (CloseScreen) CloseScreen();
        return;
    }
    // A report program started has taken the legacy engine's interrupt with it.
    Item("KRVinterrupt1").checked = !KrvInterruptSwitch.empty();
    if (!ran) return;
    // A report handed to its program leaves nothing of its parameters on the screen.
    if (!posting) ClearStack();
    // The idle state: the next run starts from a fresh Range or List choice.
    Item("RangeOrListRG").itemIndex = -1;
    ListModeFlag = -1;
    // Posting returns to the bar of an open list (6), other reports to the choice between list and
    // range (10).
    ArrangeSpeedButtons(CurRptNum == 41 ? 6 : 10);
    PrintDest = 0;
}

bool TReportScreen::CheckListState() { return lists_->CheckListState(*this); }

// ---- The parameter controls -------------------------------------------------------------------

bool TReportScreen::EditRangeFields() {
    // From here to the end the first failure marks the controls concerned and returns false, so
    // the user sees one problem at a time. The missing totals here and the pairs below are marked
    // without a message.
    if (Visible("ClientTotCB") && !Checked("ClientTotCB") && !Checked("MatterTotCB") && !Checked("DetailTotCB")) {
        Mark({"ClientTotCB", "MatterTotCB", "DetailTotCB"});
        return false;
    }
    const std::pair<const char*, const char*> pairs[] = {
        {"HeldCB", "NonHeldCB"}, {"FeesCB", "CostsCB"}, {"CurrPeriodCB", "HistoryCB"}};
    // Visibility isn't asked, because ShowDefaultValues ticks at least one box of each pair and a
    // hidden pair therefore passes.
    for (const auto& [a, b] : pairs)
        if (!Checked(a) && !Checked(b)) {
            Mark({a, b});
            return false;
        }
    // Compared as whole days, so a time of day left in a picker can't put the end before the start
    // of the same day.
    const double tranStart = Day(Item("TransDateStartDTP").date);
    const double tranEnd = Day(Item("TransDateEndDTP").date);
    // Counts the difference and not the days included: 1 January to 1 January of the next year is
    // 365 after an ordinary year and passes, and one day more is refused.
    if (ReportNum == 12 && Item("TimeIntervalRG").itemIndex == 0 && tranEnd - tranStart > 365) {
        Mark({"TransDateStartDTP", "TransDateEndDTP"});
        Error("Date range is greater than 365 days.");
        Focus = "TransDateStartDTP";
        return false;
    }
    if (Visible("TransDateStartDTP") && Visible("TransDateEndDTP") && tranEnd < tranStart) {
        Mark({"TransDateStartDTP", "TransDateEndDTP"});
        Error("The End Date is before the Start Date.");
        Focus = "TransDateStartDTP";
        return false;
    }
    if (Visible("BillDateStDTP") && Visible("BillDateEndDTP") &&
        Day(Item("BillDateEndDTP").date) < Day(Item("BillDateStDTP").date)) {
        Mark({"BillDateStDTP", "BillDateEndDTP"});
        Error("The End Date is before the Start Date.");
        Focus = "BillDateStDTP";
        return false;
    }
    if (Visible("InvNumStSE") && Visible("InvNumEndSE") && Item("InvNumEndSE").value < Item("InvNumStSE").value) {
        Mark({"InvNumStSE", "InvNumEndSE"});
        Error("The Ending Invoice Number is smaller than the Starting Invoice Number.");
        Focus = "InvNumStSE";
        return false;
    }
    if (Visible("ClientBegEB") && Visible("ClientEndEB")) {
        // Builds a 14-character key, the client filled on the right and the matter on the left.
        // That makes matter "9" sort before "12", which unpadded text would put the other way
        // round.
        const std::string beg = rtl::Format("%-7s%7s", Item("ClientBegEB").text, Item("MatterBegEB").text);
        const std::string end = rtl::Format("%-7s%7s", Item("ClientEndEB").text, Item("MatterEndEB").text);
        // Bytes compare as the record manager orders the keys.
        if (beg.compare(end) > 0) {
            Mark({"ClientBegEB", "MatterBegEB", "ClientEndEB", "MatterEndEB"});
            Error("The Ending Client/Matter code comes before the Starting Client/Matter code.");
            Focus = "ClientBegEB";
            return false;
        }
    }
    if (Visible("ClientBegEB") && (Focus == "Ra1DBLC" || Focus == "CcaDBLC")) Focus = "ClientBegEB";
    return true;
}

// Choosing a single person makes a sort by that person pointless, so the sort falls back to 'A' or
// 'B' with a message. True means there was nothing to change; false tells the caller that the sort
// is now a different one.
bool TReportScreen::SortConflict(std::string_view lookup, char withCode, char withName, const std::string& who,
                                 const std::string& nameSort) {
    if (Item(lookup).text.empty()) return true;
    const char sort = SortLetter();
    const std::string start = "Because you have chosen to include only one " + who + ", the sort will be changed to ";
    if (sort == withCode) {
        ui::MessageDlg(start + "Client-matter code.", ui::mtInformation, {ui::mbOK});
        SetSortLetter('A');
        return false;
    }
    if (sort == withName) {
        ui::MessageDlg(start + nameSort + ".", ui::mtInformation, {ui::mbOK});
        SetSortLetter('B');
        return false;
    }
    return true;
}

// With RA1 filled in, sort 'C' becomes 'A' and 'D' becomes 'B'; all other letters stay.
bool TReportScreen::CkRA1SortConflict() {
    return SortConflict("Ra1DBLC", 'C', 'D', "responsible attorney", "Client last name");
}

bool TReportScreen::CkCCASortConflict() {
    return SortConflict("CcaDBLC", 'I', 'J', "client coordinating attorney", "client last name");
}

// Expects the box to have its new state already. It keeps the combinations that make a report
// possible by ticking boxes again, rather than by refusing the click.
void TReportScreen::CheckBoxClick(std::string_view name) {
    const std::string n = Lower(name);
    const std::pair<const char*, const char*> pairs[] = {
        {"CurrPeriodCB", "HistoryCB"}, {"FeesCB", "CostsCB"}, {"HeldCB", "NonHeldCB"}};
    // Clearing the second box of a pair ticks both again, the one just clicked included. Hidden
    // pairs are left alone.
    for (const auto& [a, b] : pairs)
        if ((n == Lower(a) || n == Lower(b)) && Visible(a) && !Checked(a) && !Checked(b))
            Item(a).checked = Item(b).checked = true;
    for (const char* t : kBillTypes)
        if (n == Lower(t)) {
            const bool none = std::none_of(std::begin(kBillTypes), std::end(kBillTypes),
                                           [this](const char* b) { return Checked(b); });
            // With automatic aging on, all five boxes are off on purpose, as BGAutoAge1Click
            // leaves them, and must not be ticked again.
            if (none && !Checked("BGAutoAge1"))
                for (const char* b : kBillTypes) Item(b).checked = true;
        }
    // Detail totals exclude client and matter totals, and the other way round. Clearing all three
    // is still possible here; EditRangeFields refuses it when the report is run.
    if (Visible("MatterTotCB")) {
        if (n == "detailtotcb" && Checked("DetailTotCB"))
            Item("ClientTotCB").checked = Item("MatterTotCB").checked = false;
        if ((n == "clienttotcb" || n == "mattertotcb") && Checked(name)) Item("DetailTotCB").checked = false;
    }
}

// The error concerns the relation between the fields, so a change to one clears the marks of both,
// as in the handlers that follow.
void TReportScreen::TransDateStartDTPChange() { Unmark({"TransDateStartDTP", "TransDateEndDTP"}); }
void TReportScreen::BillDateStDTPChange() { Unmark({"BillDateStDTP", "BillDateEndDTP"}); }
void TReportScreen::InvNumStSEChange() { Unmark({"InvNumStSE", "InvNumEndSE"}); }
void TReportScreen::ClientBegEBChange() { Unmark({"ClientBegEB", "MatterBegEB", "ClientEndEB", "MatterEndEB"}); }

// Matters are held right-aligned in seven characters: "12" becomes five blanks and "12", and an
// empty entry becomes seven blanks.
void TReportScreen::MatterBegEBExit(std::string_view name) {
    TScreenItem& e = Item(name);
    e.text = rtl::Format("%7s", rtl::Trim(e.text));
}

// Returns whether the key may go into the field. Digits, backspace and Enter pass; a point or a
// minus sign brings the message and keeps the focus on the field.
bool TReportScreen::MinWipDollarsSEKeyPress(char key, std::string_view name) {
    if (key == '\b' || key == '\r' || (key >= '0' && key <= '9')) return true;
    ui::MessageDlg("Please use whole numbers, no decimals.", ui::mtInformation, {ui::mbOK});
    Focus = std::string(name);
    return false;
}

// A minus sign isn't entered but sets BccRG to 1. Other keys pass unless the letter is already
// there in the form typed or as a capital: with "AB" in the field, "a" is refused. Backspace
// passes because the text doesn't contain it.
bool TReportScreen::BccEBKeyPress(char key) {
    if (key == '-') {
        Item("BccRG").itemIndex = 1;
        return false;
    }
    return Item("BccEB").text.find(rtl::UpCase(key)) == std::string::npos &&
           Item("BccEB").text.find(key) == std::string::npos;
}

void TReportScreen::SortByDBCBExit() {
    CkCCASortConflict();
    CkRA1SortConflict();
}

// ---- Employees -----------------------------------------------------------------------------------

bool TReportScreen::OpenEmp() {
    try {
        if (!EmpTB.Active()) EmpTB.Open();
    } catch (const std::exception& e) {
        Error("Unable to open file " + BtrDataPath + "\\Yempl.lf." + ContactSuffix + CRChar + e.what());
        return false;
    }
    try {
        // PrintEmpName finds employee codes through this index. If setting it fails the table
        // stays open, and the message names the index so that it can be told from a failure to
        // open the file.
        EmpTB.SetIndexName("1");
    } catch (const std::exception& e) {
        Error("Unable to access file " + BtrDataPath + "\\Yempl.lf with index 1." + ContactSuffix + CRChar +
              e.what());
        return false;
    }
    return true;
}

// Walks the whole table in the order of its current index and leaves it at the end. A table that
// isn't open gives an empty list and no message.
std::vector<TReportScreen::Employee> TReportScreen::Employees() {
    std::vector<Employee> list;
    if (!EmpTB.Active()) return list;
    for (EmpTB.First(); !EmpTB.Eof(); EmpTB.Next())
        list.push_back({rtl::TrimRight(EmpTB.FieldByName("Employee Code").AsString()),
                        EmpTB.FieldByName("LastCommaFirst").AsString()});
    return list;
}

// Clears the name as soon as the code changes, so that the old name doesn't stand beside a new
// code until PrintRa1Name runs.
void TReportScreen::Ra1DBLCChange() { Item("Ra1NameL").text.clear(); }
void TReportScreen::CcaDBLCChange() { Item("CcaNameL").text.clear(); }

// The key is searched as four characters in capitals, so "ab" is looked up as "AB" and two blanks.
// A table that isn't open gives the same text as a code not found.
void TReportScreen::PrintEmpName(const char* lookup, const char* nameLabel) {
    TScreenItem& l = Item(nameLabel);
    const std::string code = rtl::UpperCase(rtl::Trim(Item(lookup).text));
    if (code.empty()) {
        l.text.clear();
    } else if (EmpTB.Active() && EmpTB.FindKey({titan::TValue(rtl::Format("%-4s", code))})) {
        l.text = EmpTB.FieldByName("LastCommaFirst").AsString();
    } else {
        l.text = "Not in employee list";
    }
}

// Besides the name it aligns the name's label with Ra1L and checks the sort, so it may bring up a
// message and change the sort chosen.
void TReportScreen::PrintRa1Name() {
    PrintEmpName("Ra1DBLC", "Ra1NameL");
    const TScreenItem& label = Item("Ra1L");
    TScreenItem& name = Item("Ra1NameL");
    name.height = label.height;
    name.top = label.top + 5;
    CkRA1SortConflict();
}

void TReportScreen::PrintCcaName() {
    PrintEmpName("CcaDBLC", "CcaNameL");
    CkCCASortConflict();
}

// ---- A/R Ledger Card options ----------------------------------------------------------------------

void TReportScreen::SetARLColumnChecks() {
    for (const char* c : kColumnBoxes) Item(c).checked = false;
    int value = 0;
    // A missing or unreadable value ticks all seven columns. From 128 the loop takes off 64, 32,
    // 16, 8, 4, 2 and 1, and each test succeeds because the rest is still large enough.
    if (!rtl::TryStrToInt(ReadHostValue("ARLColumns"), value)) value = 128;
    // A stored 80 ticks FeeColCB (64), leaves 16, skips DCColCB (32) and ticks ICColCB (16); the
    // remaining boxes stay clear.
    for (std::size_t i = 0; i < std::size(kColumnBits); ++i)
        if (value >= kColumnBits[i]) {
            Item(kColumnBoxes[i]).checked = true;
            value -= kColumnBits[i];
        }
}

void TReportScreen::WriteARLColumnsToRegistry() {
    // The counterpart of SetARLColumnChecks: all seven boxes give 127, which ticks all seven when
    // read again, and no box gives 0.
    int sum = 0;
    for (std::size_t i = 0; i < std::size(kColumnBits); ++i)
        if (Checked(kColumnBoxes[i])) sum += kColumnBits[i];
    WriteHostValue("ARLColumns", std::to_string(sum));
}

void TReportScreen::SetCombineCredits() {
    if (ReadHostValue("CombineCredits") == "Y") Item("CheckBoxCombine").checked = true;
}

void TReportScreen::WriteCombineCreditsToRegistry() {
    WriteHostValue("CombineCredits", Checked("CheckBoxCombine") ? "Y" : "N");
}

// ---- Option items --------------------------------------------------------------------------------------

namespace {
// The flag is the item's state before the change: a ticked item is about to be switched off.
std::string FeatureWarning(bool deactivating, const std::string& feature) {
    return "Warning!" + CRChar + CRChar + "You are " + (deactivating ? "de-activating" : "activating") + " the " +
           feature + " feature." + CRChar + CRChar + "Are you sure this is what you want to do?";
}
}  // namespace

void TReportScreen::Statementtotals1Click() {
    if (Beep) Beep();
    TScreenItem& item = Item("Statementtotals1");
    if (ui::MessageDlg(FeatureWarning(item.checked, "Client Statement Totals"), ui::mtWarning, ui::mbYesNo) ==
        ui::mrNo)
        return;
    item.checked = !item.checked;
}

void TReportScreen::DisabletranslockMIClick() {
    TScreenItem& item = Item("DisabletranslockMI");
    // Switching the locking back on needs no question; switching it off does, and any answer but
    // Yes leaves it on.
    if (item.checked)
        item.checked = false;
    else
        item.checked = ui::MessageDlg("You have chosen to disable the transaction locking. Are you sure?",
                                      ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    PostWithoutTransaction = item.checked;
}

void TReportScreen::pmtcuttobilldate1Click() {
    TScreenItem& item = Item("pmtcuttobilldate1");
    // Writes the value the item is about to have. If the write fails the tick stays, so the screen
    // doesn't show a setting that wasn't stored.
    if (WriteHostValue("PmtCutToBillDate", item.checked ? "N" : "Y")) item.checked = !item.checked;
    PmtCutoffToBillDate = item.checked;
}

// The tag is the place in both arrays, from 1; entry 0 just fills the gap. When the value can't be
// stored the ticks stay as they were.
void TReportScreen::Courier1Click(int tag) {
    const char* const values[] = {"", "Y", "C", "U"};
    const char* const names[] = {"", "Courier1", "Consolata1", "Ubuntu1"};
    if (tag < 1 || tag > 3) return;
    if (!WriteHostValue("UseCourier", values[tag])) return;
    for (int i = 1; i <= 3; ++i) Item(names[i]).checked = i == tag;
}

// Ticking this item clears the other, so at most one replacement is active; both may be off.
void TReportScreen::UseRA2inplaceofRA11Click() {
    TScreenItem& item = Item("UseRA2inplaceofRA11");
    item.checked = !item.checked;
    if (item.checked) Item("UseRA3inplaceofRa11").checked = false;
}

void TReportScreen::UseRA3inplaceofRa11Click() {
    TScreenItem& item = Item("UseRA3inplaceofRa11");
    item.checked = !item.checked;
    if (item.checked) Item("UseRA2inplaceofRA11").checked = false;
}

void TReportScreen::SpecialMode1Click() {
    TScreenItem& item = Item("SpecialMode1");
    item.checked = !item.checked;
    if (ReportNum == 1) {
        // Report 1 stores the choice for later sessions, while report 2 below changes just the
        // global.
        WriteHostValue("Legacy", item.checked ? "Y" : "N");
        LegacyMode = item.checked;
        const bool legacyCaption = Caption.find("Legacy") != std::string::npos;
        // Returning here keeps the caption with its new note; the line below would otherwise have
        // to tell an old note from the one just added.
        if (item.checked && !legacyCaption) {
            Caption += "  (Legacy mode)";
            return;
        }
        if (legacyCaption) Caption = "Statements";
    } else if (ReportNum == 2) {
        LegacyMode = item.checked;
    }
}

void TReportScreen::KRVinterrupt1Click() {
    TScreenItem& item = Item("KRVinterrupt1");
    item.checked = !item.checked;
    // The tick mirrors this text. A run can clear the switch, so RunReportSBClick sets the tick
    // again from it afterwards.
    KrvInterruptSwitch = item.checked ? "-d" : "";
}

void TReportScreen::BGAutoAge1Click() {
    if (Beep) Beep();
    TScreenItem& item = Item("BGAutoAge1");
    if (ui::MessageDlg(FeatureWarning(item.checked, "Automatic Aging"), ui::mtWarning, ui::mbYesNo) == ui::mrNo)
        return;
    item.checked = !item.checked;
    // Automatic aging takes over the choice of bill types: while it is on the five boxes are clear
    // and disabled, and switching it off ticks and enables them all, whatever they were before.
    for (const char* b : kBillTypes) {
        Item(b).checked = !item.checked;
        Item(b).enabled = !item.checked;
    }
    Item("BillTypeL").enabled = !item.checked;
}

// The rule for which list may run the report now. Letters are taken in either case; a blank or an
// unknown letter is refused. The answer depends on InvoiceListAllowed, which WhichReport must have
// set for the current report: with report 6, for example, 'C' passes and 'I' doesn't.
bool TReportScreen::ListTypeAccepted(char type) const {
    type = rtl::UpCase(type);
    if (type != 'C' && type != 'S' && type != 'A' && type != 'I') return false;
    // The unpost run reads any list but a case list as invoice numbers, so a list of
    // suffixes or alternate IDs would unpost whatever invoices their keys spell.
    if (UnpostMode && ReportNum == 17) return type == 'C' || type == 'I';
    return type != 'I' || InvoiceListAllowed;
}
