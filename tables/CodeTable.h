#pragma once
// The firm's simple code tables, all in YTable.lf and told apart by a table letter:
// what each table is (its caption, code length, case and rights), the code check and
// the save rules of a row, and the printed list. Free of widgets: the form TTableF
// shows TableTB in a grid and hands every user action to TCodeTable.
//
// Messages and questions go through the ui seam. A row change is posted as one update
// in place, so a refused write leaves the stored row as it was and is always said.
// Another user's work met on the file (the row deleted, or its code added since the
// grid read it) is said in the table's words, and the grid is read anew from the file.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/titan/LockRetry.h"
#include "platform/titan/Table.h"

namespace codetable {

struct TableKind {
    char letter;
    int tag;   // the main window's menu tag
    int item;  // the item of the table choice
    const char* caption;
    const char* itemText;
    int codeLength;
    bool upperCase;
    int descriptionLength;
    int right;  // FileRights entry that opens the table
};
// In item order: "NSMLAGDOIPTKEX".
const std::array<TableKind, 14>& Tables();
const TableKind* TableOf(char letter);
inline constexpr std::string_view TableLetters = "NSMLAGDOIPTKEX";

struct GroupType {
    char letter;
    const char* caption;
};
// In item order: "FIDPARTX".
const std::array<GroupType, 8>& GroupTypes();
const GroupType* GroupTypeOf(char letter);
inline constexpr std::string_view GroupLetters = "FIDPARTX";

// Fee, indirect-cost and direct-cost groups carry a statement group function.
bool HasStmtFunction(char letter, char group);
inline constexpr std::string_view StmtFunctionLetters = "Cc#Mm%Ss^Ee+N";

// The rights on rows, whenever the security module is on.
inline constexpr int ChangeRight = 19, AddRight = 20, DeleteRight = 21;
inline constexpr int ListReportNumber = 36;

struct Column {
    std::string field;
    int width;
    std::string title;
};
std::vector<Column> GridColumns(char letter, char group);
// How long a description may be in the table.
int DescriptionLength(char letter);

// "The code " + code + " has been deleted by another user." / "... changed by another user."
std::string CodeDeletedText(std::string_view code);
std::string CodeChangedText(std::string_view code);
// "Code " + code + " already exists with description \r" + description: the code check's words.
std::string CodeExistsText(std::string_view code, std::string_view description);

}  // namespace codetable

extern const std::string TaskCodeListFailure;

class TCodeTable {
public:
    // dataPath: the data folder, without a trailing backslash.
    explicit TCodeTable(std::string dataPath);
    ~TCodeTable();
    TCodeTable(const TCodeTable&) = delete;
    TCodeTable& operator=(const TCodeTable&) = delete;

    titan::TTable TableTB;       // the grid's table
    titan::TTable SmallTableTB;  // look-ups of the code check

    char TableTypeCode = ' ';   // ' ' while no table is chosen
    char TableGroupCode = ' ';  // blank outside the group table

    // Chooses a table: refused with NoAccessMsg without its right, and said when the
    // file cannot be opened (false either way). The group table opens on group.
    bool ChooseTable(char letter, char group = 'F');
    bool ChooseGroup(char group);
    // "Table Maintenance  -  " and the table's (or the group type's) caption.
    std::string Caption() const;
    // The table's name in the list and its messages: the caption, or the group type's
    // caption and " group".
    std::string ListName() const;

    // The rights on rows; a refusal shows NoAccessMsg.
    bool MayChange() const;
    bool MayAdd() const;
    bool MayDelete() const;

    // Puts the current row into edit, after the right; false (said) when refused or when
    // another user has deleted the row, which then leaves the table on the row after it.
    // A row another workstation holds is retried silently, then asked about; false when
    // the user gives up.
    bool EditRow();
    // Makes the row the grid shows at bookmark current; false (said, with the code the
    // grid shows) when another user has deleted it.
    bool GoToRow(const titan::TBookmark& row, std::string_view shownCode);

    // The code check of the row being added or changed in TableTB: the code normalised
    // in place, false (said) when it must not be saved. Only a code the user gave is
    // checked: a new row's, or a changed row's when it is no longer the code stored.
    // A stored code stands as it is, whatever length the table gives its codes now (the
    // UTBMS merge stores narratives of four characters).
    bool CheckStuff();
    // The save rules of TableTB's row; false (said) with the name of the field that failed.
    bool CheckSave(std::string& failedField);
    // Saves the row in edit or insert: the rules, then one post. A refused new row stays
    // for correction; a refused change is discarded and the stored row stays. A post the
    // file refuses is said with its reason; a code another user has added meanwhile in
    // the code check's words. True when the row was stored (or nothing was pending).
    bool SaveRow();
    // The current row, after the rights; said when refused. A row another user has
    // deleted is said so, and the table moves on to the row after it; one another user
    // has changed since it was read stays, read again, for the user to decide anew.
    bool DeleteRow();

    // Moves to the nearest code (or description) of the table.
    void SearchCode(std::string_view text);
    void SearchDescription(std::string_view text);

    // Prints the list: the sort question, Printing Choices through askPrintingChoices
    // (mode, report number), then the lines. When the screen was chosen, the file the
    // list was written to is returned in screenFile so that the form shows it on the
    // screen (core/ReportViewer.h).
    bool PrintList(const std::function<void(int mode, int rptNum)>& askPrintingChoices, std::string& screenFile);

    // The task code substitution check, run the first time table X is shown: X records
    // without a substitute are removed, the task codes that have no X record are offered
    // to be added (the question), and TaskCodeLines is filled for the info panel. True
    // when the file was changed. A read failure raises the silent-abort exception with
    // TaskCodeListFailure.
    bool CheckSubstitutions();
    // Each task code and its description ("code  description"), in code order.
    std::vector<std::string> TaskCodeLines;
    // The line of TaskCodeLines whose first four characters are the code; empty when none.
    std::string TaskCodeLine(std::string_view code) const;

    // One line of the list for a record's fields.
    static std::string ListLine(char letter, char group, std::string_view code, std::string_view function,
                                std::string_view description);

private:
    bool OpenTables();
    void CloseTables();
    std::string TableName() const;

    // Whether the row's code is one the user gave, not the one stored.
    bool CodeGiven();
    // The stored description of a code of the table (and group type); nothing when the
    // file holds no such code.
    std::optional<std::string> StoredDescription(char group, const std::string& code);
    // Runs a write of the current row (undo puts the table back when it fails): a lock
    // the user gave up on ends it quietly, another user's work is said in the table's
    // words, any other failure behind failure with its reason. True when written.
    bool WriteRow(const std::string& code, const std::function<void()>& write, const std::function<void()>& undo,
                  const std::string& failure);
    // Another user's work that error stands for, said and settled: the current row gone
    // (the table moves on to the row after it) or changed since it was read (read
    // again), or the code stored meanwhile. False when the error is none of those.
    bool AnotherUsersWork(const titan::EDatabaseError& error, const std::string& code);

    std::string dataPath_;
    // The code of the row being changed, as stored when the change began.
    std::string storedCode_;
    titan::TLockRetry locks_;
};
