#pragma once
// The look-up drop-downs of conflict file maintenance without their widgets: the lists
// they offer from the client and case files, the type-ahead that completes a typed
// code from the list, and the rules of the search group (a client found narrows the
// matter list to its matters; a client named by its last name).
//
// Type-ahead is three switches that go on and off together: the list drops down as
// the user types, the text is completed from the first matching row, and the list's
// current row follows the typed text. Editing keys switch them off, so that Backspace
// really removes a letter instead of having it completed again.
#include <string>
#include <vector>

#include "conflict/ConfDM.h"

namespace conflict {

// One row of a drop-down list: the value the box takes and the column shown beside it.
struct TLookupRow {
    std::string Key;         // trimmed: the suffixes stored right-aligned show without blanks
    std::string Detail;
    std::string ClientCode;  // the client the row stands for, in the client and case lists
};

enum class TLookupList {
    ClientCodes,          // "Client Code" with "LastCommaFirst"
    ClientCodesLastName,  // "Client Code" with "Client Last Name"
    Matters,              // "Case Suffix" with "Description Line 1"
    ClientNames,          // "Client Last Name" with "Client First Name"
    Employees,            // "Employee Code" with "LastCommaFirst"
    Relationships,        // "RelationCode" with "Description"
};

// The list the table offers in its current index and range; the table's current record
// is kept.
std::vector<TLookupRow> LookupRows(titan::TTable& table, TLookupList list);

// The first row whose key begins with the typed text, capitals and leading blanks
// aside; -1 when none does or nothing is typed.
int MatchingRow(const std::vector<TLookupRow>& rows, const std::string& typed);
// The row whose key is the text, capitals and blanks aside; -1 when none is.
int RowOfText(const std::vector<TLookupRow>& rows, const std::string& text);

// A key released in a look-up, as the type-ahead rules tell them apart.
enum class TLookupKey { Backspace, Delete, Left, Right, Home, End, Other };

class TLookupMatching {
public:
    bool AutoDropDown = true;
    bool ShowMatchText = true;
    bool IncrementalSearch = true;

    bool On() const { return AutoDropDown && ShowMatchText && IncrementalSearch; }
    void SetLookUpValues(bool on);
    // Run on every key release. True when the drop-down list is to close. everyKeyOff:
    // the look-up takes what is typed as it stands (a copy target's matter of a
    // client not on file), so no key switches type-ahead on.
    bool BinKeyUp(TLookupKey key, bool listOpen, bool everyKeyOff = false);
};

// The case table's range on one client's matters: from the code and seven blanks to
// the code and "ZZZZZZZ".
void ClientMattersRange(titan::TTable& cases, const std::string& code);
// A range no case lies in: the matter list of a client not on file offers nothing.
void NoMattersRange(titan::TTable& cases);

// The rules of the search group over the data module's ClientTB, Client3TB and CaseTB
// and the grid's table.
class TConflictSearch {
public:
    TConflictSearch(TConfDM& dm, titan::TTable& grid) : dm_(dm), grid_(grid) {}

    // The matter list offers the client's matters only.
    void ClientFound(const std::string& code);

    struct TClientExit {
        bool found = false;
        std::string lastName;  // the client's last name, for the last-name look-up
    };
    // Leaving the client code look-up: a code on file narrows the matter list; one that
    // is not stays, without a message.
    TClientExit ClientExit(const std::string& text);

    // A last name typed that no client has: said, and refused.
    void CltNameNotInList(const std::string& typed) const;
    struct TNameExit {
        bool found = false;
        std::string clientCode;  // trimmed, for the client look-up
    };
    // Leaving the last-name look-up with the code of the chosen row: the client's
    // matters in the matter list and the grid at the client's first entry. A code not
    // on file is said.
    TNameExit CltNameExit(const std::string& text, const std::string& chosenClientCode);

    // The grid to the nearest entry (errors ignored).
    void GridToNearest(const std::string& client);
    void GridToNearest(const std::string& client, const std::string& matter);

private:
    TConfDM& dm_;
    titan::TTable& grid_;
};

}  // namespace conflict
