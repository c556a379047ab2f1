#pragma once
// The report screen without its widgets: every control, caption label, button and menu
// item of the screen as a state (shown, place, value, marking), and the rules that set
// them: which controls a report shows and where, their defaults, the sort orders, the
// check-box rules, the range checks, the button bar and the option items. The form
// TReportF shows this state and hands the user's actions to it; tests drive it alone.
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/titan/Table.h"
#include "reports/ReportTable.h"

// Hand-offs to the posting run, which reads them for every invoice it posts.
extern bool PostWithoutTransaction;
extern bool PmtCutoffToBillDate;

// Screen variables that outlive one use of the screen.
extern int ListModeFlag;  // -1 none chosen, 0 range, 1 list
extern int StackMode;     // 0 single report, 1 stacker
extern bool LegacyMode;
extern bool InvoiceListAllowed;
extern int RunningTop;
extern int ListMax;
// Puts the screen variables back to their start-of-run values.
void ResetReportScreenGlobals();

// One thing of the screen by its component name.
struct TScreenItem {
    ControlKind kind = ControlKind::None;
    bool visible = false;
    bool enabled = true;
    bool marked = false;  // refused by a range check: shown blue
    int left = 0;
    int top = 0;
    int width = 0;    // the widget's own width, told by the form
    int height = -1;  // -1: the widget's own height
    bool checked = false;
    int itemIndex = -1;   // radio groups, drop-downs
    std::string text;     // edits, look-ups, labels, captions of items
    int value = 0;        // spin edits
    rtl::TDateTime date = 0;  // date pickers
};

class TReportScreen;

// What the report lists do for the screen. Until they are built the screen says so
// when a list is asked for; the list code fills these in.
class TReportListSide {
public:
    virtual ~TReportListSide() = default;
    // Range set-up step 1: the client and case tables for the current list type.
    virtual bool OpenListTables(TReportScreen& screen) = 0;
    // The List choice: choose or create a list and enter list mode.
    virtual void ListChosen(TReportScreen& screen) = 0;
    // The list half of the resets.
    virtual void ClearList(TReportScreen& screen) = 0;
    // The type letter (C, S, A or I) of the list now chosen; blank for none.
    virtual char ChosenListType() const = 0;
    // The form is closing: unsaved changes and an empty list are offered to the user.
    virtual void FormClosing(TReportScreen&) {}
    // Before another report is chosen: false when an unsaved change could not be saved.
    virtual bool LeavingList(TReportScreen&) { return true; }
    // Before a run or an addition to a stack: the entry being edited is offered for
    // saving; false when it could not be saved.
    virtual bool CheckListState(TReportScreen&) { return true; }
    // The range half of the resets: the case table shows all cases again.
    virtual void ClearRange(TReportScreen&) {}
};

// The side the screen has while lists are not built: List says it is not available yet.
std::unique_ptr<TReportListSide> NoReportLists();

inline constexpr const char* ReportListsName = "Choosing a report list";
inline constexpr const char* RunningReportsName = "Running a report";

class TReportScreen {
public:
    explicit TReportScreen(std::unique_ptr<TReportListSide> lists = NoReportLists());
    ~TReportScreen();

    // Every item by name, matched without regard to case; unknown names throw.
    TScreenItem& Item(std::string_view name);
    const TScreenItem& Item(std::string_view name) const;
    bool Has(std::string_view name) const;
    const std::map<std::string, TScreenItem>& Items() const { return items_; }
    std::vector<std::string> VisibleParamControls() const;  // in table order

    // The screen's own state.
    std::string Caption;
    bool Yellow = false;  // unpost mode's colour
    int Ppi = 96;
    // The form's size, scaled at resolutions other than 96 pixels per inch.
    int FormWidth = 0;
    int FormHeight = 0;
    int ListNavigatorBottom = 0;  // bottom of the list navigator, for list mode
    int StackCount = 0;
    std::string Focus;  // the control with the focus
    int ButtonBarMode = 0;
    // Called for the computer's beep before a warning question.
    std::function<void()> Beep;
    // The width a label needs for a text; unset, a label keeps the width it was told.
    std::function<int(const std::string& name, const std::string& text)> TextWidth;
    // The run of a single report once the screen's own checks have passed: true when a
    // report program was started or the billing cycle was handed the run. Unset, running a
    // report says that it is not available yet.
    std::function<bool()> RunSingle;
    // Closes the screen (after a reconciliation run or an unpost).
    std::function<void()> CloseScreen;
    // The stacker's part of ClearStack, which only the form holds: its stack grid and
    // report tree go, and a grid whose order or copies changed reaches the stack file
    // first. Called while StackMode still says whether the stacker was open.
    std::function<void()> ClearStackControls;

    TReportListSide& Lists() { return *lists_; }

    // ---- Opening, switching, closing -------------------------------------------------------
    // After the form has told the widths: the fixed Lefts, ListMax, the year window.
    void FormCreate();
    // False when the report was refused and the form must close.
    bool FormShow();
    void MiStatementsClick(int tag);
    // In the stacker, before another report: the question, then ClearStack. False when
    // the user stays in the stacker.
    bool LeaveStackerForSingleReport();
    bool WhichReport(int number);
    void RangeOrListRGClick(int index);
    void ShowFields();
    void Show(int control);
    void ShowDefaultValues();
    void SetUpSortBy();
    void OptionMenuChange();
    void ArrangeSpeedButtons(int mode);
    void FormClose();
    void ClearRange();
    void ClearList();
    void ClearStack();
    void CloseAllDataFiles();
    void SetIncCurrentHistoryLValues();
    // The list's items ("Range Format", "Copy list", "Delete List", "Change to different
    // list") and its navigation and editing items, on or off.
    void EnableListItems(bool listItems, bool editItems);
    // The Run button and item: the range checks, then what running a report needs.
    void RunReportSBClick();
    // The list entry being edited offered for saving, which every run, stack run and
    // addition to a stack asks first; false when it stays unsaved.
    bool CheckListState();

    // ---- The parameter controls -------------------------------------------------------------
    // The sort letter chosen ("A" when none).
    char SortLetter() const;
    void SetSortLetter(char letter);
    bool EditRangeFields();
    bool CkRA1SortConflict();
    bool CkCCASortConflict();
    // A click has already changed the box named; the rule of its group follows.
    void CheckBoxClick(std::string_view name);
    void TransDateStartDTPChange();
    void BillDateStDTPChange();
    void InvNumStSEChange();
    void ClientBegEBChange();
    void MatterBegEBExit(std::string_view name);
    // A key typed into an amount or age spin edit; false when it is dropped.
    bool MinWipDollarsSEKeyPress(char key, std::string_view name);
    // A key typed into the billing-cycle codes; false when it is dropped.
    bool BccEBKeyPress(char key);
    void SortByDBCBExit();

    // ---- Employees ------------------------------------------------------------------------------
    bool OpenEmp();
    bool EmpActive() const { return EmpTB.Active(); }
    struct Employee {
        std::string code;
        std::string lastCommaFirst;
    };
    std::vector<Employee> Employees();
    void Ra1DBLCChange();
    void CcaDBLCChange();
    void PrintRa1Name();
    void PrintCcaName();

    // ---- A/R Ledger Card options ---------------------------------------------------------------
    void SetARLColumnChecks();
    void WriteARLColumnsToRegistry();
    void SetCombineCredits();
    void WriteCombineCreditsToRegistry();

    // ---- Option items -----------------------------------------------------------------------------
    void Statementtotals1Click();
    void DisabletranslockMIClick();
    void pmtcuttobilldate1Click();
    void Courier1Click(int tag);
    void UseRA2inplaceofRA11Click();
    void UseRA3inplaceofRa11Click();
    void SpecialMode1Click();
    void BGAutoAge1Click();
    // "KRV interrupt": checked, the legacy engine is started with its interrupt switch.
    void KRVinterrupt1Click();

    // Whether a list of this type (C, S, A, I) may be used for the report and mode now on.
    bool ListTypeAccepted(char type) const;

    // The Top a speed button of this mode gets; all share one row.
    static constexpr int ButtonTop = 4;

private:
    void Add(const std::string& name, ControlKind kind);
    void Mark(std::initializer_list<const char*> names);
    void Unmark(std::initializer_list<const char*> names);
    bool Visible(std::string_view name) const { return Item(name).visible; }
    bool Checked(std::string_view name) const { return Item(name).checked; }
    void Error(const std::string& text);
    bool SortConflict(std::string_view lookup, char withCode, char withName, const std::string& who,
                      const std::string& nameSort);
    void PrintEmpName(const char* lookup, const char* nameLabel);
    // The caption WhichReport gives the report.
    void WhichReportCaption(int number);
    void PlaceButtons(std::initializer_list<std::pair<const char*, int>> buttons);

    std::map<std::string, TScreenItem> items_;
    std::map<std::string, std::string> lowerNames_;
    std::array<int, ParamControlCount + 1> lefts_{};
    std::unique_ptr<TReportListSide> lists_;
    titan::TTable EmpTB;
};
