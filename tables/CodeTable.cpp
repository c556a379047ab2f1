/*
 * Keeps the simple code tables that share one file, with a table letter and, for groups, a group
 * letter saying which rows belong to the chosen table. Choosing a table or group sets the two
 * letters and reopens both table objects; the filter, searches, checks and list all read those
 * letters. A change runs from EditRow through SaveRow, which applies CheckSave and its code check
 * before posting, and each write goes through WriteRow so that failures are reported in one way.
 * TableTB carries the user's row, while SmallTableTB looks up codes without moving it. Printing
 * opens its own table object, and the substitution check works on the file by record calls.
 */
#include "tables/CodeTable.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/PrintNames.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/ReportPrinter.h"
#include "core/UserRights.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tables/NarrativeTableFile.h"
#include "tables/OthersWork.h"

namespace codetable {

// In every row the tag is the item plus one, and the item is the row's position in the array. The
// array is built once on the first call and lives until the program ends, so the pointers TableOf
// hands out stay valid.
const std::array<TableKind, 14>& Tables() {
    static const std::array<TableKind, 14> tables{{
        {'N', 1, 0, "Narrative Description", "Narrative Description", 3, false, 120, 18},
        {'S', 2, 1, "Statement Message", "Statement Message", 2, true, 120, 18},
        {'M', 3, 2, "Employee class", "Employee Class", 2, true, 30, 18},
        {'L', 4, 3, "Client type", "Client Type", 2, true, 30, 18},
        {'A', 5, 4, "Matter type", "Matter Type", 2, true, 30, 18},
        {'G', 6, 5, "Group", "Group", 2, false, 120, 18},
        {'D', 7, 6, "Department", "Department", 2, true, 30, 18},
        {'O', 8, 7, "Office", "Office", 2, true, 30, 18},
        {'I', 9, 8, "Calendar Item", "Calendar Item", 2, true, 30, 28},
        {'P', 10, 9, "Calendar Place", "Calendar Place", 2, true, 30, 28},
        {'T', 11, 10, "Task Codes", "Task Codes", 4, true, 60, 18},
        {'K', 12, 11, "Activity Codes", "Activity Codes", 4, true, 60, 18},
        {'E', 13, 12, "Expense Codes,", "Expense Codes", 4, true, 60, 18},
        {'X', 14, 13, "Task Code Substitution", "Task Code Substitution", 4, true, 30, 18},
    }};
    return tables;
}

// Gives null for a letter not in the list, which includes the blank TableTypeCode held before a
// table is chosen, so callers test the result first.
const TableKind* TableOf(char letter) {
    for (const TableKind& t : Tables())
        if (t.letter == letter) return &t;
    return nullptr;
}

const std::array<GroupType, 8>& GroupTypes() {
    // CheckStuff walks the seven types other than 'X' through its own string of letters, so a type
    // added here must be added there too.
    static const std::array<GroupType, 8> types{{{'F', "Fee"},
                                                 {'I', "Indirect Cost"},
                                                 {'D', "Direct Cost"},
                                                 {'P', "Payment"},
                                                 {'A', "Adjustment"},
                                                 {'R', "Retainer Transfer"},
                                                 {'T', "Trust"},
                                                 {'X', "Any"}}};
    return types;
}

const GroupType* GroupTypeOf(char letter) {
    for (const GroupType& g : GroupTypes())
        if (g.letter == letter) return &g;
    return nullptr;
}

// The grid columns, the save rules and the printed line all ask this one function, which keeps the
// column, the required entry and the list in step.
bool HasStmtFunction(char letter, char group) {
    return letter == 'G' && (group == 'F' || group == 'I' || group == 'D');
}

int DescriptionLength(char letter) {
    const TableKind* t = TableOf(letter);
    // An unknown letter gets 30, the shortest length any table has.
    return t ? t->descriptionLength : 30;
}

std::vector<Column> GridColumns(char letter, char group) {
    // For groups and narratives the widths add up to 80 either way: 'G' with 'F' gives 5 + 15 +
    // 60, and 'G' with 'P' gives 5 + 75.
    std::vector<Column> columns{{"code", 5, "Code"}};
    switch (letter) {
    case 'N':
    case 'S':
    case 'G':
        // True only for some groups; 'N' and 'S' share this case but take the wide description
        // below.
        if (HasStmtFunction(letter, group)) {
            columns.push_back({"Stmt group function", 15, "Statement group function"});
            columns.push_back({"Description", 60, "Description"});
        } else {
            columns.push_back({"Description", 75, "Description"});
        }
        break;
    case 'X':
        // Table 'X' keeps the substitute code in its Description field, so only the title differs.
        columns.push_back({"Description", 65, "Substitute Code"});
        break;
    case 'T':
    case 'K':
    case 'E':
        columns.push_back({"Description", 65, "Description"});
        break;
    default:
        columns.push_back({"Description", 35, "Description"});
    }
    return columns;
}

std::string CodeDeletedText(std::string_view code) {
    return "The code " + std::string(code) + " has been deleted by another user.";
}

std::string CodeChangedText(std::string_view code) {
    return "The code " + std::string(code) + " has been changed by another user.";
}

std::string CodeExistsText(std::string_view code, std::string_view description) {
    return "Code " + std::string(code) + " already exists with description \r" + std::string(description);
}

}  // namespace codetable

namespace {

using codetable::TableOf;

void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

std::string ChangeFailure(const std::string& code) {
    return "The code " + code + " could not be changed; it is kept as it was.";
}

// True means refused, and the user has then already been told. The May... methods pass through
// here, so calling one can show a message; they are no silent test for enabling a button.
bool Refused(int entry) {
    if (!RightRefused(FileRights, entry)) return false;
    Inform(NoAccessMsg);
    return true;
}

// The code as the table keeps it: upper case but in narratives and groups.
std::string TableCase(char letter, std::string_view code) {
    const auto* t = TableOf(letter);
    // A letter with no table leaves the code as typed.
    return t && t->upperCase ? rtl::AnsiUpperCase(code) : std::string(code);
}

}  // namespace

// The handlers set below hold this object's address, which is why the class cannot be copied.
TCodeTable::TCodeTable(std::string dataPath) : dataPath_(std::move(dataPath)) {
    TableTB.Name = "TableTB";
    SmallTableTB.Name = "SmallTableTB";
    // Only the chosen table (and group type) is shown of the one file.
    TableTB.OnFilterRecord = [this](titan::TTable& t, bool& accept) {
        // The letters are read anew for each record, so the handler need not be set again when the
        // choice changes. An empty field yields a zero character at position 0, which matches no
        // table letter.
        const std::string type = t.FieldByName("type code").AsBytes();
        const std::string group = t.FieldByName("transaction type").AsBytes();
        accept = type[0] == TableTypeCode && (TableTypeCode != 'G' || group[0] == TableGroupCode);
    };
    // Taken as soon as the edit has begun, before the user can type; CodeGiven compares against it
    // to tell a new code from the stored one.
    TableTB.AfterEdit = [this](titan::TTable& t) { storedCode_ = t.FieldByName("code").AsBytes(); };
    // A row another workstation holds is waited for, then asked about.
    locks_.Attach(TableTB);
}

TCodeTable::~TCodeTable() { CloseTables(); }

std::string TCodeTable::TableName() const { return dataPath_ + "\\YTABLE.LF;RES:SimpleCd"; }

void TCodeTable::CloseTables() {
    TableTB.Close();
    SmallTableTB.Close();
}

// Both tables open or neither: a failure on the second closes the first as well, so callers never
// work with half a pair.
bool TCodeTable::OpenTables() {
    CloseTables();
    for (titan::TTable* t : {&TableTB, &SmallTableTB}) {
        try {
            t->SetTableName(TableName());
            t->Open();
            // Look-ups on index 3 give three key parts in this order: table letter, group letter,
            // code padded to four.
            t->SetIndexName("3");
            // SmallTableTB stays unfiltered because the check for 'Any' groups must see rows of
            // group types other than the chosen one.
            if (t == &TableTB) t->SetFiltered(true);
            t->First();
        } catch (const std::exception& e) {
            CloseTables();
            Fail(std::string(e.what()) + "\r\rUnable to open file " + dataPath_ + "\\Ytable.lf." + ContactSuffix);
            return false;
        }
    }
    return true;
}

bool TCodeTable::ChooseTable(char letter, char group) {
    const auto* t = TableOf(letter);
    if (t == nullptr) return false;
    // Asked before anything is closed, so a refused choice leaves the present table open and the
    // letters as they were.
    if (Refused(t->right)) return false;
    CloseTables();
    TableTypeCode = letter;
    // An unlisted group letter falls back to 'F', and tables other than 'G' take a blank: ('G',
    // 'Q') gives 'F', ('D', 'P') gives ' '.
    TableGroupCode = letter == 'G' ? (codetable::GroupTypeOf(group) ? group : 'F') : ' ';
    // When opening fails the new letters remain while the tables are closed, so a set letter does
    // not prove an open table; the row and print methods test Active() as well.
    return OpenTables();
}

bool TCodeTable::ChooseGroup(char group) {
    // No right is asked here, since ChooseTable asked it when the group table was chosen.
    if (TableTypeCode != 'G' || codetable::GroupTypeOf(group) == nullptr) return false;
    TableGroupCode = group;
    return OpenTables();
}

std::string TCodeTable::ListName() const {
    if (TableTypeCode == 'G') {
        const auto* g = codetable::GroupTypeOf(TableGroupCode);
        return std::string(g ? g->caption : "") + " group";
    }
    const auto* t = TableOf(TableTypeCode);
    return t ? t->caption : "";
}

std::string TCodeTable::Caption() const { return "Table Maintenance  -  " + ListName(); }

bool TCodeTable::MayChange() const { return !Refused(codetable::ChangeRight); }
bool TCodeTable::MayAdd() const { return !Refused(codetable::AddRight); }
bool TCodeTable::MayDelete() const { return !Refused(codetable::DeleteRight); }

// Decides whether CheckStuff has work to do. An edit that touches only the description leaves the
// code equal to storedCode_ and gives false, so an old code longer than today's limit is not cut.
bool TCodeTable::CodeGiven() {
    switch (TableTB.State()) {
    case titan::TDataSetState::dsInsert: return true;
    case titan::TDataSetState::dsEdit: return TableTB.FieldByName("code").AsBytes() != storedCode_;
    default: return false;
    }
}

bool TCodeTable::CheckStuff() {
    const auto* t = TableOf(TableTypeCode);
    if (t == nullptr) return false;
    if (!CodeGiven()) return true;
    titan::TField& codeField = TableTB.FieldByName("code");
    std::string code = rtl::Trim(codeField.AsString());
    // An empty code passes here; CheckSave is the one that refuses it.
    if (code.empty()) return true;
    code = TableCase(TableTypeCode, code);
    // The code is cut after the case change and before the look-ups, so duplicates are sought for
    // what will be stored. In table 'D', with length 2, "abc" becomes "ABC", then "AB", and "AB"
    // is looked up.
    if (static_cast<int>(code.size()) > t->codeLength) {
        const std::string old = code;
        code.resize(static_cast<std::size_t>(t->codeLength));
        Inform(" Code " + old + " exceeds " + std::to_string(t->codeLength) + " characters  \r has been changed to  " +
               code + ".");
    }
    if (codeField.AsString() != code) codeField.SetAsString(code);

    // The one found must not be the row itself being changed.
    const bool changing = TableTB.State() == titan::TDataSetState::dsEdit;
    // The zero for a new row is never compared, because the look-up uses it only while changing.
    const int self = changing ? TableTB.FieldByName("auto").AsInteger() : 0;
    // Tells whether another row holds the code in the given group type, and fills the description
    // only when it does. The key is padded to four characters for every table, whatever its code
    // length.
    const auto existing = [&](char group, std::string& description) {
        if (!SmallTableTB.FindKey({std::string(1, TableTypeCode), std::string(1, group), PadText(code, 4)}))
            return false;
        // The row found counts only when its trimmed code is exactly the one wanted, case
        // included.
        if (rtl::Trim(SmallTableTB.FieldByName("code").AsString()) != code) return false;
        if (changing && SmallTableTB.FieldByName("auto").AsInteger() == self) return false;
        description = SmallTableTB.FieldByName("Description").AsString();
        return true;
    };
    std::string description;
    if (existing(TableGroupCode, description)) {
        Inform(codetable::CodeExistsText(code, description));
        return false;
    }
    // A code in group type 'X' shuts out the same code in every other type, and the reverse, while
    // two ordinary types may share one. Adding "12" to 'F' looks in 'F' and 'X'; adding it to 'X'
    // looks in 'X' and then in the other seven.
    if (TableTypeCode != 'G') return true;
    if (TableGroupCode != 'X') {
        if (existing('X', description)) {
            Inform("Code  " + code + "\r  already exists as an  'Any'  type group with description\r  " + description);
            return false;
        }
        return true;
    }
    for (char other : std::string_view("FIDPART")) {
        if (existing(other, description)) {
            Inform("Code  " + code + "\ralready exists as a  " + codetable::GroupTypeOf(other)->caption +
                   "  type group with description\r" + description);
            return false;
        }
    }
    return true;
}

// The field name is set ahead of each test so that any failing return already carries it. It has
// meaning only when the result is false: a row outside the groups returns true with "Description"
// still in it.
bool TCodeTable::CheckSave(std::string& failedField) {
    failedField = "code";
    if (!CheckStuff()) return false;
    TableTB.FieldByName("type code").SetAsString(std::string(1, TableTypeCode));
    titan::TField& codeField = TableTB.FieldByName("code");
    if (rtl::Trim(codeField.AsString()).empty()) {
        Inform("You must enter a Code");
        return false;
    }
    // CheckStuff passes over a stored code that was not changed, so the table's case is applied
    // here for those rows too.
    codeField.SetAsString(TableCase(TableTypeCode, codeField.AsString()));
    failedField = "Description";
    // A substitution may be saved without its substitute; CheckSubstitutions later removes such a
    // row and offers its task code again.
    if (TableTypeCode != 'X' && rtl::Trim(TableTB.FieldByName("Description").AsString()).empty()) {
        Inform("You must enter a Description");
        return false;
    }
    titan::TField& function = TableTB.FieldByName("stmt group function");
    if (TableTypeCode != 'G') {
        // The blank matches the TableGroupCode of these tables, which the look-ups put in their
        // key; with another value here they would miss the row.
        TableTB.FieldByName("transaction type").SetAsString(" ");
        function.SetAsString(" ");
        return true;
    }
    TableTB.FieldByName("transaction type").SetAsString(std::string(1, TableGroupCode));
    if (!codetable::HasStmtFunction(TableTypeCode, TableGroupCode)) {
        // Group types without a statement function store a blank, whatever the field held before.
        function.SetAsString(" ");
        return true;
    }
    failedField = "stmt group function";
    const std::string letter = function.AsBytes();
    if (letter == " ") {
        Inform("You must enter a Statement Grouping Function code");
        return false;
    }
    // The letters are compared by exact case: 'C' and 'c' are two different entries, and both are
    // accepted.
    if (codetable::StmtFunctionLetters.find(letter[0]) == std::string_view::npos) {
        Inform(" Enter a C, c, #, M, m, %, S, s, ^, E, e, + or N ");
        return false;
    }
    failedField.clear();
    return true;
}

// Unlike the look-up in CheckStuff, this does not leave out the row being changed. It serves the
// message after a refused post, when the code may be in the file already.
std::optional<std::string> TCodeTable::StoredDescription(char group, const std::string& code) {
    if (!SmallTableTB.FindKey({std::string(1, TableTypeCode), std::string(1, group), PadText(code, 4)}) ||
        rtl::Trim(SmallTableTB.FieldByName("code").AsString()) != code)
        return std::nullopt;
    return SmallTableTB.FieldByName("Description").AsString();
}

bool TCodeTable::AnotherUsersWork(const titan::EDatabaseError& error, const std::string& code) {
    switch (OthersWorkOf(TableTB, error)) {
    // False hands the error back to WriteRow, which then reports it with the general failure text.
    case TOthersWork::None: return false;
    case TOthersWork::KeyTaken:
        // The one unique key besides the record number is the table's code.
        Inform(codetable::CodeExistsText(code, StoredDescription(TableGroupCode, code).value_or("")));
        // Returns without a refresh, so a new row whose code was taken stays open for correction.
        return true;
    case TOthersWork::RowDeleted: Inform(codetable::CodeDeletedText(code)); break;
    case TOthersWork::RowChanged: Inform(codetable::CodeChangedText(code)); break;
    }
    // The refresh runs only when no edit or insert is pending, so typed values are not lost. A
    // refused change has been cancelled by then, because WriteRow undoes before it calls here.
    if (TableTB.State() == titan::TDataSetState::dsBrowse) TableTB.Refresh();
    return true;
}

// On failure the undo comes first and the message after it: AnotherUsersWork looks at the table's
// state to decide on a refresh, so it must see the state after the undo.
bool TCodeTable::WriteRow(const std::string& code, const std::function<void()>& write, const std::function<void()>& undo,
                          const std::string& failure) {
    try {
        write();
        return true;
    } catch (const rtl::ESilentAbort&) {
        // A lock the user gave up on, or whatever else has said why.
        if (undo) undo();
        return false;
    } catch (const std::exception& e) {
        if (undo) undo();
        // Only a database error can stand for another user's work; other exceptions go straight to
        // the failure text.
        const auto* file = dynamic_cast<const titan::EDatabaseError*>(&e);
        if (file != nullptr && AnotherUsersWork(*file, code)) return false;
        Fail(failure + "\r\r" + e.what() + ContactSuffix);
        return false;
    }
}

bool TCodeTable::EditRow() {
    // The right is asked last, so the user sees a refusal only when there is a row to change.
    if (!TableTB.Active() || TableTB.IsEmpty() || !MayChange()) return false;
    // Read before the edit is tried, since the messages need the code even when the row turns out
    // to be gone.
    const std::string code = rtl::Trim(TableTB.FieldByName("code").AsString());
    return WriteRow(code, [this] { TableTB.Edit(); }, {}, ChangeFailure(code));
}

bool TCodeTable::GoToRow(const titan::TBookmark& row, std::string_view shownCode) {
    // The code for the message comes from the caller, as a row that no longer exists cannot supply
    // it.
    if (!TableTB.BookmarkValid(row)) {
        Inform(codetable::CodeDeletedText(shownCode));
        return false;
    }
    TableTB.GotoBookmark(row);
    return true;
}

bool TCodeTable::SaveRow() {
    const titan::TDataSetState state = TableTB.State();
    if (state != titan::TDataSetState::dsEdit && state != titan::TDataSetState::dsInsert) return true;
    std::string failed;
    if (!CheckSave(failed)) {
        if (state == titan::TDataSetState::dsEdit) TableTB.Cancel();
        return false;
    }
    // Read after CheckSave, so the messages show the code in its normalised form rather than as
    // typed.
    const std::string code = rtl::Trim(TableTB.FieldByName("code").AsString());
    // One update in place for a change: the stored row is replaced whole or not at all.
    // A change refused is discarded; a new row refused stays for correction.
    const bool changing = state == titan::TDataSetState::dsEdit;
    return WriteRow(
        code, [this] { TableTB.Post(); },
        [this, changing] {
            if (changing) TableTB.Cancel();
        },
        changing ? ChangeFailure(code) : "The code " + code + " could not be added.");
}

bool TCodeTable::DeleteRow() {
    if (!TableTB.Active() || TableTB.IsEmpty() || !MayDelete()) return false;
    // Taken before the delete, after which the current row is a different one.
    const std::string code = rtl::Trim(TableTB.FieldByName("code").AsString());
    return WriteRow(code, [this] { TableTB.Delete(); }, {}, "The code " + code + " could not be deleted.");
}

void TCodeTable::SearchCode(std::string_view text) {
    // SearchDescription leaves the table on index 4, so the index is set on each search. For table
    // 'D' the text "ab" gives the key "D", " ", "AB  ".
    TableTB.SetIndexName("3");
    TableTB.FindNearest({std::string(1, TableTypeCode), std::string(1, TableGroupCode),
                         PadText(TableCase(TableTypeCode, text), 4)});
}

void TCodeTable::SearchDescription(std::string_view text) {
    // This key is the description alone, without table or group letter, and the text keeps its
    // case. 120 is the longest description length in Tables().
    TableTB.SetIndexName("4");
    TableTB.FindNearest({PadText(text, 120)});
}

std::string TCodeTable::ListLine(char letter, char group, std::string_view code, std::string_view function,
                                 std::string_view description) {
    // The views need not end in a zero character, which the formatting below relies on, so copies
    // are made first.
    const std::string c(code), g(1, group), f(function), d(description);
    // The widest layout pads to 10 + 6 + 6 + 6 + 120 = 148 characters, well within the buffer. The
    // widths pad but do not cut, and a line too long for the buffer is cut at its end.
    char line[256];
    if (letter != 'G')
        std::snprintf(line, sizeof line, "%-10s%-6s%-120s", " ", c.c_str(), d.c_str());
    else if (codetable::HasStmtFunction(letter, group))
        std::snprintf(line, sizeof line, "%-10s%-6s%-6s%-6s%-120s", " ", c.c_str(), g.c_str(), f.c_str(), d.c_str());
    else
        std::snprintf(line, sizeof line, "%-10s%-6s%-6s%-120s", " ", c.c_str(), g.c_str(), d.c_str());
    return line;
}

bool TCodeTable::PrintList(const std::function<void(int mode, int rptNum)>& askPrintingChoices,
                           std::string& screenFile) {
    screenFile.clear();
    if (TableOf(TableTypeCode) == nullptr || !TableTB.Active()) {
        Fail("Please choose a table to print by clicking on one.");
        return false;
    }
    const std::string name = ListName();
    if (TableTB.RecordCount() == 0) {
        Fail("There are no " + name + " codes\rin data directory " + dataPath_ + ".\r");
        return false;
    }
    const ui::ModalResult order =
        ui::MessageDlg("Do you want the report sorted in code order?\r\rAnswering No will print it in Description order",
                       ui::mtConfirmation, ui::mbYesNoCancel);
    if (order != ui::mrYes && order != ui::mrNo) return false;

    // Zero marks that no destination was chosen. It stays zero when the choices are given up or
    // when no function was passed in, and printing then ends.
    PrintDest = 0;
    if (askPrintingChoices) askPrintingChoices(1, codetable::ListReportNumber);
    if (PrintDest == 0) return false;
    // The screen's file is the one Printing Choices made in the data folder; the list is
    // written there and the viewer is shown that same file.
    if (PrintDest == 100 && PrintFullName == ScreenFullName) {
        screenFile = dataPath_ + "\\" + ReportPrefix(codetable::ListReportNumber) + PrintTimeName.str() + Wsid.str();
        PrintFullName = screenFile;
    }

    // A table object of its own, so that the sort order and the walk do not move the grid's row or
    // change its index.
    titan::TTable list("ListTB");
    // All lines are collected before the printer is started, so a read error is reported before
    // any report has begun.
    std::vector<std::string> lines;
    try {
        list.SetTableName(TableName());
        list.Open();
        list.SetIndexName(order == ui::mrYes ? "5" : "4");
        for (list.First(); !list.Eof(); list.Next()) {
            // The filter belongs to TableTB alone, so this walk meets the rows of every table and
            // must pick out its own.
            if (list.FieldByName("type code").AsBytes()[0] != TableTypeCode) continue;
            const std::string group = list.FieldByName("transaction type").AsBytes();
            if (TableTypeCode == 'G' && group[0] != TableGroupCode) continue;
            lines.push_back(ListLine(TableTypeCode, group[0], list.FieldByName("code").AsString(),
                                     list.FieldByName("stmt group function").AsBytes(),
                                     list.FieldByName("Description").AsString()));
        }
    } catch (const std::exception& e) {
        Fail(std::string(e.what()) + "\r\rError while trying to print report." + ContactSuffix);
        return false;
    }

    TReportPrinter printer({"You will not be able to print the Table audit trail ", codetable::ListReportNumber,
                            askPrintingChoices});
    if (!printer.BeginPrintReport()) {
        // Nothing was written, so the form must not be given a file to show.
        screenFile.clear();
        return false;
    }
    // TableOf was tested at the top, and ChooseTable and ChooseGroup let only listed group letters
    // through, so neither pointer is null here.
    const std::string caption = TableTypeCode == 'G' ? std::string(codetable::GroupTypeOf(TableGroupCode)->caption) +
                                                           " Group"
                                                     : std::string(TableOf(TableTypeCode)->caption);
    const std::string title = TReportPrinter::DatedTitle("  Quorvant   " + caption + " Table File   ", true);
    const auto heading = [title](TReportPrinter& p) {
        p.PrintLine(p.Header(title) + "   Page " + std::to_string(p.PageNum()));
    };
    TListReport report;
    report.subject = name + " list";
    report.firstHeading = [heading](TReportPrinter& p) {
        p.PrintLine("     ");
        heading(p);
    };
    report.nextHeading = heading;
    // The lines are held by reference and must outlive the printing, which ends before this method
    // returns.
    report.body = [&lines](TListBody& body) {
        int count = 0;
        for (const std::string& line : lines) body.BodyLine(line, ++count % 5 == 0 ? 1 : 0);
    };
    return PrintListReport(printer, report);
}

// ---- Task code substitutions ----------------------------------------------------------

const std::string TaskCodeListFailure =
    "A database error was encountered while attempting to\rcreate a task code list. " + ContactSuffix;

namespace {

constexpr int kLetterCodeIndex = 1;
constexpr std::size_t kTaskCodeWidth = 4;
// Equals the description length of table 'X'; a record with only blanks in this stretch has no
// substitute.
constexpr std::size_t kSubstituteWidth = 30;

// Every record of a table letter on index 1, as read.
std::vector<std::string> ReadTable(char letter) {
    // The start key is the letter padded to six, the same width as letter, blank group and
    // four-character code. The walk stops at the first record of another letter, so it relies on
    // the index keeping each letter's records together. The caller must hold the file open through
    // TCodeTableUse.
    std::vector<std::string> records;
    TDynCharArr buffer(codetable::kRecordLength);
    bool eof = false;
    bool found = FindRec(YTableNum, PadText(std::string(1, letter), 6), buffer, eof, SearchGreaterOrEqual);
    while (found && !eof && buffer.Copy(codetable::kTypePos, 1) == std::string(1, letter)) {
        records.push_back(buffer.Copy(1, static_cast<int>(codetable::kRecordLength)));
        GetNextRec(YTableNum, buffer, eof, NoLock);
    }
    return records;
}

std::string CodeOf(const std::string& record) {
    // Record positions count from 1, string positions from 0, hence the subtraction. The padding
    // is kept because the result goes into keys of fixed width.
    return record.substr(codetable::kCodePos - 1, kTaskCodeWidth);
}

}  // namespace

bool TCodeTable::CheckSubstitutions() {
    TaskCodeLines.clear();
    bool changed = false;
    std::vector<std::string> missing;
    try {
        const TCodeTableUse file(kLetterCodeIndex);
        std::vector<std::string> substituted;
        std::vector<std::string> blank;
        // The whole table is read into memory first, so the deletions below cannot upset the walk.
        for (const std::string& r : ReadTable('X')) {
            const std::string substitute = r.substr(codetable::kDescriptionPos - 1, kSubstituteWidth);
            (rtl::Trim(substitute).empty() ? blank : substituted).push_back(CodeOf(r));
        }
        // A substitution with nothing to substitute is no substitution; the record
        // comes back below as a task code still to be given one.
        TDynCharArr buffer(codetable::kRecordLength);
        for (const std::string& code : blank) {
            // DeleteRec is given no key, so the record has to be fetched just before it. One that
            // is already gone is skipped.
            if (!GetEqualRec(YTableNum, "X " + code, buffer, NoLock)) continue;
            DeleteRec(YTableNum);
            changed = true;
        }
        for (const std::string& r : ReadTable('T')) {
            const std::string code = CodeOf(r);
            TaskCodeLines.push_back(code + "  " + r.substr(codetable::kDescriptionPos - 1, 120));
            // Both sides are codes of full width with their padding, so they can be compared
            // without trimming.
            if (std::find(substituted.begin(), substituted.end(), code) == substituted.end())
                missing.push_back(code);
        }
    } catch (const rtl::ESilentAbort&) {
        throw rtl::ESilentAbort(TaskCodeListFailure);
    }
    // The first use of the file ended with the block above, so it does not last while the question
    // waits for an answer. Records deleted there still count as a change, even if the user says
    // no.
    if (missing.empty()) return changed;

    std::string codes;
    for (const std::string& code : missing) codes += rtl::Trim(code) + " ";
    if (ui::MessageDlg("The following Task codes do not have matching entries in the substitution table:\r\r" + codes +
                           "\r\rDo you want Quorvant to add them now?",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return changed;
    try {
        const TCodeTableUse file(kLetterCodeIndex);
        for (const std::string& code : missing) {
            // Caught separately for each code, so one that cannot be written does not keep the
            // rest from being added.
            try {
                // Added meanwhile by another workstation, the task code has its record:
                // nothing to say.
                WriteAfterLookUp(YTableNum, "X " + code, true, "",
                                 [&] { InsertRec(YTableNum, PadText("X " + code, codetable::kDataWidth)); });
                changed = true;
            } catch (const rtl::ESilentAbort& e) {
                // An empty text means there is nothing to tell the user, and the loop goes on to
                // the next code.
                if (*e.what() == '\0') continue;
                Fail("Unable to write " + rtl::Trim(code) +
                     " to the code substitution table. The following error was encountered:\r\r" + e.what() +
                     ContactSuffix);
            }
        }
    } catch (const rtl::ESilentAbort& e) {
        if (*e.what() != '\0') Fail(e.what());
    }
    return changed;
}

std::string TCodeTable::TaskCodeLine(std::string_view code) const {
    // Short codes are padded and long ones cut to the four characters that begin each line: "A1"
    // is sought as "A1  ", and "ABCDE" as "ABCD".
    const std::string key = PadText(code, kTaskCodeWidth).substr(0, kTaskCodeWidth);
    for (const std::string& line : TaskCodeLines)
        if (line.compare(0, kTaskCodeWidth, key) == 0) return line;
    return {};
}
