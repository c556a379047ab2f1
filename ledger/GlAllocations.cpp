/*
 * Builds, checks and stores the account rows that override a category's default accounts for
 * single values of a property. AllocationValueList gathers the values as fixed-width strings,
 * AllocationRows merges them with the stored rows, EditAllocatGrid refuses half-filled rows and
 * SaveAlloGrid writes the result back. The functions keep no state of their own beyond the data
 * module's tables. The check belongs before the save, because saving looks only at the debit
 * account to decide whether a row is kept.
 */
#include "ledger/GlAllocations.h"

#include <algorithm>
#include <exception>

#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/DbErrors.h"
#include "platform/ui/Seam.h"

namespace gl {

// Entry 0 is a blank filler, so a choice from 1 to 14 is its own index.
const std::array<std::string, 15> AlloChoiceLabels = {
    "",           "Clt coord atty", "Client type 1", "Client type 2", "Office",
    "Resp atty 1", "Resp atty 2",   "Resp atty 3",   "Case type 1",   "Case type 2",
    "Case type 3", "Department",    "Statement format", "Group",     "Working atty"};

namespace {

bool IsEmployeeChoice(int choice) { return choice == 1 || (choice >= 5 && choice <= 7) || choice == 14; }

// The code table of a choice's values; blank for employees and statement formats.
char CodeTableOf(int choice) {
    // Numbered variants share one table: both client types read L and all three case types read A.
    switch (choice) {
    case 2:
    case 3: return 'L';
    case 4: return 'O';
    case 8:
    case 9:
    case 10: return 'A';
    case 11: return 'D';
    case 13: return 'G';
    default: return ' ';
    }
}

}  // namespace

std::string ValueWord(int choice) {
    if (IsEmployeeChoice(choice)) return "employee";
    switch (choice) {
    case 12: return "billing format";
    case 2:
    case 3: return "Client type";
    case 4: return "office";
    case 11: return "Department";
    case 13: return "group";
    default: return "case type";
    }
}

std::string AllocationTitle(const TGlAllocation& a) {
    return std::string(a.page == 1 ? "Incurred" : "") + " " + GroupWords[static_cast<std::size_t>(GroupIndexOf(a.category))] +
           " " + KindWords[static_cast<std::size_t>(KindIndexOf(a.category))];
}

}  // namespace gl

namespace {

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

std::string Padded(std::string_view text, std::size_t width) {
    // Cuts as well as pads: at width 4, AB gains two blanks and ABCDE becomes ABCD.
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

std::string Value(std::string_view code, std::string_view description) {
    // The fixed widths are a contract with AllocationRows, which takes the code from the first 4
    // characters and the description from the 30 after them.
    return Padded(rtl::Trim(code), 4) + Padded(rtl::Trim(description), 30);
}

// The code-table records of one type letter and transaction type, or of every
// transaction type when any is set.
void AddCodes(titan::TTable& codes, char letter, char transactionType, bool any, std::vector<std::string>& values) {
    // Starts at the letter's first record, a blank transaction type sorting ahead of the others,
    // and stops at the first record outside the range. This relies on SimpleTB being ordered by
    // type code and then transaction type.
    codes.FindNearest({std::string(1, letter), std::string(1, any ? ' ' : transactionType)});
    for (; !codes.Eof(); codes.Next()) {
        const std::string type = codes.FieldByName("type code").AsBytes();
        const std::string group = codes.FieldByName("transaction type").AsBytes();
        if (type != std::string(1, letter) || (!any && group != std::string(1, transactionType))) break;
        values.push_back(Value(codes.FieldByName("code").AsString(), codes.FieldByName("Description").AsString()));
    }
}

std::string KeyOf(titan::TTable& gl3) { return gl3.FieldByName("Key").AsBytes(); }

// Moves to the category's first allocation row (its default row passed over); false
// when it has none.
bool FirstAllocationRow(titan::TTable& gl3, char letter) {
    // The letter with four blanks is the default row's key and sorts ahead of the category's other
    // keys, so the search lands on that row or, when it is absent, on whatever follows.
    gl3.FindNearest({std::string(1, letter) + "    "});
    for (; !gl3.Eof(); gl3.Next()) {
        const std::string key = KeyOf(gl3);
        if (key.empty() || key[0] != letter) return false;
        if (!rtl::Trim(key.substr(1)).empty()) return true;
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::string>> AllocationValueList(TGLDM& dm, const TGlAllocation& a) {
    std::vector<std::string> values;
    const char table = gl::CodeTableOf(a.choice);
    if (gl::IsEmployeeChoice(a.choice)) {
        if (!dm.OpenEmpTB()) return std::nullopt;
        dm.EmpTB.Refresh();
        for (dm.EmpTB.First(); !dm.EmpTB.Eof(); dm.EmpTB.Next())
            values.push_back(Value(dm.EmpTB.FieldByName("Employee Code").AsString(),
                                   dm.EmpTB.FieldByName("LastCommaFirst").AsString()));
    } else if (a.choice == 12) {
        if (!dm.OpenTscTB()) return std::nullopt;
        dm.TscTB.Refresh();
        // Each statement format is two records; the first carries its code.
        bool first = true;
        for (dm.TscTB.First(); !dm.TscTB.Eof(); dm.TscTB.Next(), first = !first)
            if (first) values.push_back(Value(dm.TscTB.FieldByName("TableName").AsString(), ""));
    } else {
        if (!dm.OpenSimpleTB()) return std::nullopt;
        dm.SimpleTB.Refresh();
        if (table == 'G') {
            const char groupType = gl::GroupTypeOf(a.category);
            // A category whose own type is X gets this pass only; a second one would list its
            // groups twice.
            AddCodes(dm.SimpleTB, 'G', groupType, false, values);
            // Groups of every kind ("X") serve each category too.
            if (groupType != 'X') AddCodes(dm.SimpleTB, 'G', 'X', false, values);
        } else {
            AddCodes(dm.SimpleTB, table, ' ', true, values);
        }
    }
    // The merge in AllocationRows needs code order, and the G values may arrive as two separate
    // runs. The code leads each string, so a plain sort is enough.
    std::sort(values.begin(), values.end());
    return values;
}

std::vector<TGlAlloRow> AllocationRows(TGLDM& dm, const TGlAllocation& a, const std::vector<std::string>& values) {
    std::vector<TGlAlloRow> stored;
    if (dm.OpenGL3()) {
        titan::TTable& gl3 = dm.GL3TB;
        gl3.Refresh();
        if (FirstAllocationRow(gl3, a.Letter()))
            for (; !gl3.Eof() && KeyOf(gl3)[0] == a.Letter(); gl3.Next())
                stored.push_back({rtl::Trim(KeyOf(gl3).substr(1)), "", CellsOfRow(gl3, a.allocCol)});
    }
    // A journal for all accounts replaces the stored one in each row shown; the table itself
    // changes only when the rows are saved.
    const auto journal = [&a](TGlCells& cells) {
        if (!rtl::Trim(a.journalAll).empty()) cells[static_cast<std::size_t>(a.allocCol - 1)] = a.journalAll;
    };
    std::vector<TGlAlloRow> rows;
    std::size_t s = 0, v = 0;
    // Merges two lists in code order. Stored B and D with values A, B and C give A blank, B with
    // its stored accounts, C blank, and last D without a description.
    while (s < stored.size() || v < values.size()) {
        const std::string valueCode = v < values.size() ? rtl::Trim(values[v].substr(0, 4)) : std::string();
        if (v >= values.size() || (s < stored.size() && stored[s].code < valueCode)) {
            // A stored row of a value that no longer exists.
            rows.push_back(stored[s++]);
        } else {
            TGlAlloRow row{valueCode, rtl::Trim(values[v].size() > 4 ? values[v].substr(4, 30) : ""),
                           TGlCells(static_cast<std::size_t>(a.allocCol + 1))};
            if (s < stored.size() && stored[s].code == valueCode) row.cells = stored[s++].cells;
            rows.push_back(std::move(row));
            ++v;
        }
        journal(rows.back().cells);
    }
    return rows;
}

std::optional<std::size_t> EditAllocatGrid(const TGlAllocation& a, const std::vector<TGlAlloRow>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int filled = 0;
        // The journal is not counted: with allocCol 6 a row needs 0 or 4 accounts, with allocCol 4
        // it needs 0 or 2.
        for (int column = 1; column <= a.AccountColumns(); ++column)
            if (!rtl::Trim(rows[r].cells[static_cast<std::size_t>(column)]).empty()) ++filled;
        if (filled != 0 && filled != a.AccountColumns()) {
            Fail("All debit and credit account numbers must be entered or all must be blank.");
            return r;
        }
    }
    return std::nullopt;
}

bool SaveAlloGrid(TGLDM& dm, const TGlAllocation& a, const std::vector<TGlAlloRow>& rows) {
    if (!dm.OpenGL3()) return false;
    titan::TTable& gl3 = dm.GL3TB;
    try {
        TRecordTransaction transaction;
        gl3.Refresh();
        // The old rows go first, so the loop can insert without looking for existing keys. Being
        // in the same transaction, they come back if a later insert fails.
        DeleteAllocationRows(gl3, a.Letter());
        for (const TGlAlloRow& row : rows) {
            // A row whose accounts were cleared is simply not written again, which is how an
            // allocation is removed. A journal alone does not keep a row.
            if (rtl::Trim(row.cells[1]).empty()) continue;
            gl3.Insert();
            // The key is five characters: letter Q and code 12 give Q12 and two blanks. The blanks
            // matter, as keys are compared at full width.
            gl3.FieldByName("Key").SetAsString(Padded(std::string(1, a.Letter()) + rtl::Trim(row.code), 5));
            SetAccounts(gl3, AccountsOfCells(row.cells, a.allocCol));
            if (!dm.Gl3TBPost()) throw TGlStop{};
        }
        transaction.Commit();
        return true;
    } catch (const TGlStop&) {
    } catch (const titan::EAbort&) {
        // A lock the user gave up on: nothing more to say.
    } catch (const std::exception& e) {
        Fail("Unable to write to file " + DataPath + "\\Gl.lc\r\r" + e.what() + ContactSuffix);
    }
    // The transaction object is gone by now, so this rereads the table as it stands after the
    // failure.
    gl3.Refresh();
    return false;
}
