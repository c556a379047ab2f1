#pragma once
// The generic import table Genimp.lc: the firm's import devices, where each one's file
// lies, its default transaction type, its date layout and its group code, for the
// suite's generic import program. No widgets: TSysGenF edits the table in a grid and
// calls these.
//
// Changing the table needs special-function right 1: without it the screen shows the
// rows and changes none of them, however the grid is used.
#include <string>
#include <utility>
#include <vector>

#include "platform/titan/LockRetry.h"
#include "platform/titan/Table.h"

namespace genimport {

inline constexpr int ChangeRight = 1;  // a special-function right
// The transaction types and date layouts as the grid's lists show and store them.
inline constexpr const char* TypeNames[] = {"Direct cost", "Indirect cost", "Fee", "Trust", "Payment", "Adjustment"};
inline constexpr std::string_view TypeCodes = "DIFTPA";
inline constexpr const char* DateFormatNames[] = {"YYMMDD", "MM/DD/YY", "MMDDYY", "DD/MM/YY", "DDMMY"};
inline constexpr std::string_view DateFormatCodes = "12345";

// The user may change the table.
bool MayChange();

// A chosen file as the row stores it: its folder without the trailing backslash (a
// drive's root as the drive letter and colon) and its name.
std::pair<std::string, std::string> SplitChosenFile(const std::string& winPath);

// The group look-up's filter: with a default type of D, I, F, T or P only the groups of
// that type pass; any other type lets every code-table record through.
bool GroupPasses(char defaultType, const std::string& typeCode, const std::string& transactionType);

}  // namespace genimport

class TGenImport {
public:
    TGenImport();
    ~TGenImport();
    TGenImport(const TGenImport&) = delete;
    TGenImport& operator=(const TGenImport&) = delete;

    titan::TTable GenImpTB;  // the devices, in entry order
    titan::TTable TableTB;   // the code tables, read only, for the group look-up

    // Creates Genimp.lc from its template when missing and opens both tables; false
    // after the message (the screen is then not shown).
    bool Open();
    void Close();

    // The group look-up for a row's default type: the code-table records that pass
    // the filter, code and description, read afresh.
    std::vector<std::pair<std::string, std::string>> Groups(char defaultType);

private:
    titan::TLockRetry locks_;
};
