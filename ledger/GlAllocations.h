#pragma once
// A category's allocation: the accounts that replace its default ones for each value of
// a property of the matter, client or timekeeper. The value list comes from the
// employees, the code tables or the statement formats; the stored rows are the
// category's account rows keyed by its letter and a value. No widgets: TGlAlloF shows
// the rows and calls these.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ledger/GlControl.h"

// What the control-file editor hands the allocation editor.
struct TGlAllocation {
    int page = 1, slot = 1;
    int package = 0;
    int category = 0;
    int choice = 1;  // 1 to 14
    std::string journalAll;
    int journalLength = 2;
    int typingLimit = 8;
    bool subAccounts = false;
    int allocCol = 4;
    char Letter() const { return gl::CategoryLetters[static_cast<std::size_t>(category)]; }
    int AccountColumns() const { return allocCol - 2; }
};

// One row of the allocation grid: the value and its accounts. cells as TGlCells
// without the allocation column: [1 .. allocCol - 2] accounts, [allocCol - 1] journal.
struct TGlAlloRow {
    std::string code;         // trimmed
    std::string description;  // empty for a stored value that no longer exists
    TGlCells cells;
};

namespace gl {

// The allocation editor's labels of the choices (1 to 14).
extern const std::array<std::string, 15> AlloChoiceLabels;
// The word of a value source in "You have no ..." (by choice).
std::string ValueWord(int choice);
// The form's caption words: page word, group word, kind word.
std::string AllocationTitle(const TGlAllocation& a);

}  // namespace gl

// The choice's values, each the code padded to 4 and the description padded to 30, in
// sorted order. Nothing when a value file could not be opened (after its message).
std::optional<std::vector<std::string>> AllocationValueList(TGLDM& dm, const TGlAllocation& a);
// The values merged with the category's stored allocation rows, in code order.
std::vector<TGlAlloRow> AllocationRows(TGLDM& dm, const TGlAllocation& a, const std::vector<std::string>& values);
// The first row (from 0) whose accounts are neither all filled nor all empty, after
// the message; nothing when every row passes.
std::optional<std::size_t> EditAllocatGrid(const TGlAllocation& a, const std::vector<TGlAlloRow>& rows);
// Replaces every allocation row of the category by the rows with a debit account, in
// one transaction: a failure leaves the stored rows as they were.
bool SaveAlloGrid(TGLDM& dm, const TGlAllocation& a, const std::vector<TGlAlloRow>& rows);
