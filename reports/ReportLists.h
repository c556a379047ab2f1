#pragma once
// Report lists without their widgets: the list files (*.LIC, *.LIS, *.LIA, *.LII) in the
// data folder, choosing or creating one for a report, the list table and its grid's
// columns, the checks made on an entry, duplicates, copying, deleting and printing a
// list, and the editing of its entries (ReportListEdit.cpp): what a new entry starts
// with, what leaving a cell and saving do, the look-ups, the receptors of a dummy
// matter, the date propagation from the column titles, clearing and re-ordering.
//
// The form shows this state and hands the user's actions to it; the questions and
// messages go through the ui seam, the open and save dialogs too. The two questions
// that need a form of their own (the type of a new list, the re-ordering dialog) are
// hooks the form fills; tests fill them with scripts.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/titan/Table.h"

namespace reports {

// The direct record layer's slot for a list read as bare records.
inline constexpr int ListFileSlot = 22;
inline constexpr int ListEntryLength = 44;  // the record after its 4-byte key

// ".LIC", ".LIS", ".LIA", ".LII", in this order, with their type names.
extern const std::array<std::string, 4> ListExtensions;
extern const std::array<std::string, 4> ListTypeNames;
// The type letters in the order of the extensions.
inline constexpr std::string_view ListTypeLetters = "CSAI";

// The reports and the mode a list is chosen for; the screen fills it.
struct TListUse {
    int report = 0;
    std::string reportName;  // PrintRptName
    bool unpost = false;     // report 17 unposting from history
    bool stacker = false;
    bool legacy = false;     // Statements in legacy mode
    // Whether a list of this type (C, S, A, I) may run the report now; the screen's rule.
    std::function<bool(char)> typeAccepted;
    std::string printSizeCode;  // Printing Choices' size: "R" prints the list at 12 point
};

// The dates an entry's report reads, as the grid's date columns in order: 1 starting
// billing, 2 ending billing, 3 starting transaction, 4 ending transaction.
std::vector<int> ListDateColumns(int report);
// The grid's last column shown, from 0 (the indicator).
int ListGridLastCol(int report, char type);

struct TListColumn {
    std::string field;
    int width = 0;  // in characters
    std::string title;
};
// The key columns and then the date columns of the grid.
std::vector<TListColumn> ListGridColumns(int report, char type);

// The entry text of each list type as the list file holds it (20 characters).
std::string ListEntryText(char type, std::string_view key, std::string_view suffix = {});

// The file-name rules of a list, with their error box; the name without its folder.
bool EditFileName(const std::string& name);

// A short date shown as the printed and re-ordered lists show it.
std::string ListShortDate(const std::string& fileDate);
// Blank starting dates become "010101", blank ending dates the working date.
std::string FillListEntryDates(std::string entry);

// One report list open for a report.
class TReportLists {
public:
    TReportLists();
    ~TReportLists();
    TReportLists(const TReportLists&) = delete;
    TReportLists& operator=(const TReportLists&) = delete;

    TListUse Use;

    // ---- State -------------------------------------------------------------------------
    std::string CurrentListName;    // full file name of the open list
    std::string CurrentListType;    // "C", "S", "A", "I"; "X" while asked; empty for none
    std::string CurrentListExt;     // upper case, with its point
    std::string CurrentListFolder;  // upper case, without a trailing backslash
    std::string DialogFileName;     // the open dialog's file name
    std::string ListLabel;          // Label8: the file name shown beside "List name"
    bool ListLabelShown = false;
    std::string Caption;            // the screen's caption while the list is open
    bool ReOrderEnabled = false;
    bool DupCancelled = false;
    bool DupSelfSeen = false;
    bool ListEditPending = false;
    bool EntryJustInserted = false;
    bool DeleteAnswered = false;
    int LookupIndexNo = 1;
    // The control with the focus: "" none, "RepListDBG", "DTP1" to "DTP4".
    std::string Focus = "RepListDBG";
    std::string GridColumn;  // the grid's focused column while the grid has the focus
    // The grid's date pickers: 0 is a picker without a date.
    std::array<rtl::TDateTime, 5> Dtp{};  // [1..4]

    titan::TTable RepListTB{"RepListTB"};
    titan::TTable RepList2TB{"RepList2TB"};
    titan::TTable ClientTB{"ClientTB"};
    titan::TTable MatterTB{"MatterTB"};
    titan::TTable FeeSplitTB{"FeeSplitTB"};

    // ---- Hooks the form fills ------------------------------------------------------------
    // The type of a name without extension: the ListTypeRG index chosen (0 Client/Matter
    // code, 1 Matter suffix, 2 Alternate identifier, 3 Invoice number, 4 Exit), each
    // answer passed to ListTypeRGClick until it ends the wait; nothing when the program
    // is ending.
    std::function<std::optional<int>(TReportLists&)> AskListType;
    // The re-ordering dialog: given the display lines, the new order as indices into
    // them, or nothing for Exit.
    std::function<std::optional<std::vector<int>>(const std::string& listName, const std::vector<std::string>& lines)>
        AskReOrder;
    // A look-up dialog over ClientTB ("Client"), MatterTB ("Case", "AltID"): OK leaves its
    // table on the record chosen; false is Cancel.
    std::function<bool(const std::string& which, titan::TTable& table)> ShowLookup;

    // ---- Choosing a list ---------------------------------------------------------------------
    enum class TChoice { Opened, Created, Cancelled, Abandoned };
    // The open dialog until a list is open or the choice ends.
    TChoice ChooseList();
    void InitialListSettings();
    void Cleanup();
    bool DoesListExistWithOtherExt();
    bool GetListType();
    // The type of a ListTypeRG answer; true when the wait ends.
    bool ListTypeRGClick(int index);
    bool CreateNewFile(const std::string& source, const std::string& target);
    bool DoListThings(const std::string& file);
    bool OpenRepListTB();
    bool OpenClientMatterTables();
    void SetListCaption();
    void CloseListTables();
    // Leaves list mode: the tables closed, the state cleared.
    void ClearList();
    char ListType() const { return CurrentListType.empty() ? ' ' : CurrentListType[0]; }

    // ---- Entry checks ----------------------------------------------------------------------
    bool EditClt();
    bool EditMatter();
    bool EditSuffix();
    bool EditAltID();
    bool EditInv();
    bool EditDateOrder();
    // The duplicate search before a save: the user's answer Yes or No; No without one.
    int DeleteDups();
    bool FoundDup();
    void ShowDefaultDates();
    bool CheckListState();

    // ---- Whole lists -------------------------------------------------------------------------
    void CopyListSBClick();
    // The copy dialog's check of the name chosen: its extension blank or the list's own,
    // then the file-name rules; false (after the message) keeps the dialog open.
    bool CopyListSDCanClose(const std::string& chosen) const;
    void DeleteListSBClick();
    void DeleteBlankList();
    // The printed list's pages, each a list of lines; the printer gets them at one line
    // (font height plus 2) apart.
    std::vector<std::vector<std::string>> ListPrintPages();
    void Printlist1Click();

    // ---- Editing the grid (ReportListEdit.cpp) ----------------------------------------------
    void RepListDBGColExit(const std::string& column);
    void DtpExit(int picker);
    void DtpEnter(int picker);
    void RepListDBGDblClick(const std::string& column);
    void RepListDBGTitleButtonClick(const std::string& column);
    bool ChangeAllDates(int column, rtl::TDateTime date);
    void AddReceptorsToRptList(const std::string& client, const std::string& suffix);
    bool OpenFeeSplitTB();
    void ClearListSBClick();
    void BitBtnResortListClick();
    // Whether a cell of the list is drawn in white (unposting invoices ignores dates).
    bool CellHidden(const std::string& column) const;
    // The case table shows every case again (when open).
    void CancelCaseRange();

private:
    bool ChangeDates(const std::vector<std::pair<int, rtl::TDateTime>>& dates);
    void RepListTBCalcFields(titan::TTable& t, bool quiet);
    void RepListTBBeforeInsert();
    void RepListTBAfterInsert();
    void RepListTBAfterEdit();
    void RepListTBBeforePost();
    void RepListTBAfterPost();
    void RepListTBBeforeCancel();
    void RepListTBAfterCancel();
    void RepListTBBeforeDelete();
    std::string CalcText(const char* field);
    std::string KeyColumn() const;
    void PutInEditMode(const std::string& failure);
    void DeleteListFile(const std::string& name);
    bool ShowNewList(const std::string& name);
    // The data-folder rule for a list file; false with the warning when it is elsewhere.
    bool InDataFolder(const std::string& name, bool existing);

    struct TInsertTemplate {
        std::string entry;
        std::array<std::string, 4> dates;
    };
    std::optional<TInsertTemplate> insertTemplate_;
    // The dummy matter the last saved entry located, when it is one.
    bool dummyLocated_ = false;
};

// The re-ordering dialog's line of an entry: the first 14 characters of its key, then
// five fields of one blank and 8 characters from the six-character fields at entry
// positions 15, 21, 27, 33 and 39: blanks, a short date, or "********".
std::string FormatReorderLine(std::string_view entry);

// The re-ordering dialog's lines and the entry each stands for. Moving a line moves its
// entry; the display text is never read back.
class TReOrderList {
public:
    explicit TReOrderList(std::vector<std::string> lines);
    const std::vector<std::string>& Lines() const { return lines_; }
    // The entries' places in the file, in the order the lines now stand.
    const std::vector<int>& Order() const { return order_; }
    int Selected = 0;
    // Swap the selected line with its neighbour; it stays selected. Not while sorted.
    void Up();
    void Down();
    // Ticked, the lines stand sorted without regard to case; unticked, they stay as they are.
    void SetSorted(bool sorted);
    bool Sorted() const { return sorted_; }

private:
    void Swap(int a, int b);
    std::vector<std::string> lines_;
    std::vector<int> order_;
    bool sorted_ = false;
};

// Writes the list file anew with these entries (44 bytes each) in this order, as one
// transaction: all of them or, on a failure, the file as it was. Raises the silent-abort
// exception with the reason.
void RewriteListFile(const std::string& fileName, const std::vector<std::string>& entries);
// Every entry of a list file in file order (44 bytes each).
std::vector<std::string> ReadListEntries(const std::string& fileName);

// An entry of a list file as it was read: the record's key (its 4-byte number as the
// record holds it) and the 44 bytes after it.
struct TListRecord {
    std::string key;
    std::string entry;
};
// Every record of a list file in file order.
std::vector<TListRecord> ReadListRecords(const std::string& fileName);
// Moves the records of these keys, in this order, behind every other record of the list
// file (they get new keys in that order), each with the bytes it holds when it is moved,
// as one transaction: all of them or, on a failure, the file as it was. Only the records
// named are rewritten: one another workstation added since they were read stays as it
// is, and one it deleted meanwhile is not brought back. Raises the silent-abort
// exception with the reason.
void ReorderListFile(const std::string& fileName, const std::vector<std::string>& keys);

}  // namespace reports
