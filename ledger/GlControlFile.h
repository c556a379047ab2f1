#pragma once
// The general-ledger control file Gl.lc: which ledger package the firm uses and which
// accounts each kind of billing transaction goes to, for the outside bridge that
// writes the ledger's interface file. One file, one key space, three kinds of record:
// the general information ("    A"), the category record ("    B") with one character
// per posting category, and the account rows, keyed by the category's letter and
// either four blanks (its default accounts) or an allocation value.
//
// Index 1 orders the keys byte by byte, so one category's rows lie together and its
// default row comes first; every walk below relies on that.
//
// TGLDM holds the table components of the file and of the three look-up files the
// allocation editor lists. Its open methods say what failed in the system's words and
// answer false; OpenGL1 alone creates the file from its template.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/titan/LockRetry.h"
#include "platform/titan/Table.h"

namespace gl {

// Character n of CategoryLetters is the key letter of category n (from 0).
inline constexpr std::string_view CategoryLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
inline constexpr int CategoryCount = 40;
// A category's character in the category record: its allocation choice's position here.
inline constexpr std::string_view ChoiceChars = "0ABCDEFGHIJKLMN";
inline constexpr int ChoiceCount = 15;
inline constexpr int GroupCodeChoice = 13, WorkingAttyChoice = 14;
inline constexpr std::string_view GeneralKey = "    A", CategoryKey = "    B";

// The category record's field of each category.
extern const std::array<std::string, CategoryCount> CategoryFields;

// The editor's labels of the allocation choices, "None" first.
extern const std::array<std::string, ChoiceCount> ChoiceLabels;
// The choice of a label; 0 for an unknown one.
int ChoiceOfLabel(std::string_view label);
// The choice a category character stands for: -1 for a blank (not posted).
int ChoiceOfChar(char c);

struct Package {
    const char* name;
    char glNum;
    int typingLimit;    // characters of an account cell
    int journalLength;  // characters of a journal
    bool upperJournal;
    bool asksCompany, asksSubAccounts, asksBatch;
};
inline constexpr int PackageCount = 4;
const std::array<Package, PackageCount>& Packages();
// The package of a stored GLNum; -1 for none.
int PackageOfGlNum(char glNum);

// The group type of a category's group, as the code tables give group types:
// "F", "D", "I", "P", "A", "R", "T", "X".
char GroupTypeOf(int category);
// The group (1 "Fee" to 8 "Unallocated") and kind (1 "Actual" to 10 "Debit") of a
// category, by the words of the allocation editor's caption.
int GroupIndexOf(int category);
int KindIndexOf(int category);
extern const std::array<std::string, 9> GroupWords;   // [1..8]
extern const std::array<std::string, 11> KindWords;   // [1..10]

// The four grid pages (1 to 4) of the editor: each row's label, and the category of a
// data row (-1 for a title or label row). Row 0 holds the column titles.
struct PageRow {
    std::string label;
    int category = -1;
};
const std::vector<PageRow>& PageRows(int page);
int SlotCount(int page);
int FirstCategory(int page);
// The grid row of a slot (from 1), and the slot of a row (0 for none).
int RowOfSlot(int page, int slot);
int SlotOfRow(int page, int row);
// The allocation choices a page offers: every one on pages 1 and 2, not group codes or
// working attorneys on page 3, not working attorneys on page 4.
std::vector<int> ChoicesOffered(int page);

// The account and journal columns' titles of a package (each after one blank).
std::vector<std::string> ColumnTitles(int package, bool subAccounts);
// 4 with two account columns, 6 with four: the Solomon packages with sub-accounts.
int AllocColOf(int package, bool subAccounts);

}  // namespace gl

class TGLDM {
public:
    TGLDM();
    ~TGLDM();
    TGLDM(const TGLDM&) = delete;
    TGLDM& operator=(const TGLDM&) = delete;

    titan::TTable GL1TB, GL2TB, GL3TB;
    titan::TTable EmpTB, SimpleTB, TscTB;

    // Each opens its table on the data folder when it is not open and sets index 1.
    // OpenGL1 first creates Gl.lc from the program folder's template when it is missing.
    bool OpenGL1();
    bool OpenGL2();
    bool OpenGL3();
    bool OpenEmpTB();
    bool OpenSimpleTB();
    bool OpenTscTB();
    // Closes every table that is open.
    void CloseAll();

    // Posts the account row being inserted or edited in GL3TB, its Free field blanked.
    bool Gl3TBPost();

private:
    bool Open(titan::TTable& table, const std::string& fileName, const std::string& resource,
              const std::string& filePart);
    titan::TLockRetry locks_;
};
// The permanent data module of the program.
TGLDM& GLDM();
