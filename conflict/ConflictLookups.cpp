/*
 * Fills the look-up lists from the client, case, employee and relationship tables, matches typed
 * text to their rows, and moves the related tables once a client is chosen. The row functions work
 * on a copied list, so matching does not touch a table. When a client is found, by code or through
 * a chosen last name, a range on the shared case table narrows the matters, and the last-name
 * route also moves the grid. Typed codes are brought to the stored key form before each search.
 */
#include "conflict/ConflictLookups.h"

#include "conflict/ConflictText.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tables/EmpLists.h"

namespace conflict {

namespace {

// "abc" becomes "ABC" and four blanks, the form the searches and ranges here compare with.
std::string ClientKey(const std::string& text) { return LeftIn(rtl::AnsiUpperCase(rtl::Trim(text)), 7); }

// The typed text and a key compared as the list shows them: capitals, no leading blanks.
std::string Comparable(const std::string& text) { return rtl::AnsiUpperCase(rtl::TrimLeft(text)); }

}  // namespace

std::vector<TLookupRow> LookupRows(titan::TTable& table, TLookupList list) {
    std::vector<TLookupRow> rows;
    // A table that is closed or in the middle of an edit gives an empty list, because filling the
    // list has to move its current record.
    if (!table.Active() || table.State() != titan::TDataSetState::dsBrowse) return rows;
    const titan::TBookmark current = table.GetBookmark();
    const auto text = [&table](const char* field) { return rtl::Trim(table.FieldByName(field).AsString()); };
    for (table.First(); !table.Eof(); table.Next()) {
        TLookupRow row;
        const bool clientOrCase = list != TLookupList::Employees && list != TLookupList::Relationships;
        if (clientOrCase) row.ClientCode = text("Client Code");
        switch (list) {
            case TLookupList::ClientCodes:
                row.Key = row.ClientCode;
                row.Detail = emplists::LastCommaFirst(text("Client First Name"), text("Client Last Name"));
                break;
            case TLookupList::ClientCodesLastName:
                row.Key = row.ClientCode;
                row.Detail = text("Client Last Name");
                break;
            case TLookupList::Matters:
                row.Key = text("Case Suffix");
                row.Detail = text("Description Line 1");
                break;
            // Several clients can share a last name, so the key alone does not tell them apart;
            // the row's ClientCode does.
            case TLookupList::ClientNames:
                row.Key = text("Client Last Name");
                row.Detail = text("Client First Name");
                break;
            case TLookupList::Employees:
                row.Key = text("Employee Code");
                row.Detail = emplists::LastCommaFirst(text("Employee First Name"), text("Employee Last Name"));
                break;
            case TLookupList::Relationships:
                row.Key = text("RelationCode");
                row.Detail = text("Description");
                break;
        }
        rows.push_back(std::move(row));
    }
    // Puts the table back on the record it had before the loop. Without a usable bookmark it goes
    // to the first record instead of staying at the end.
    if (current.valid && table.BookmarkValid(current)) table.GotoBookmark(current);
    else table.First();
    return rows;
}

// Typed "smi" finds "Smith". Trailing blanks count, so "smi" followed by a blank does not. With
// several matches the table's order decides.
int MatchingRow(const std::vector<TLookupRow>& rows, const std::string& typed) {
    const std::string t = Comparable(typed);
    if (t.empty()) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (Comparable(rows[i].Key).starts_with(t)) return static_cast<int>(i);
    return -1;
}

// Unlike MatchingRow this needs the whole key, and an empty text is not turned away: it finds a
// row whose key is blank, if there is one.
int RowOfText(const std::vector<TLookupRow>& rows, const std::string& text) {
    const std::string t = rtl::Trim(Comparable(text));
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rtl::Trim(Comparable(rows[i].Key)) == t) return static_cast<int>(i);
    return -1;
}

void TLookupMatching::SetLookUpValues(bool on) { AutoDropDown = ShowMatchText = IncrementalSearch = on; }

// Backspace in an open list switches type-ahead off and asks for the list to close; the next
// letter then finds it closed and switches type-ahead on again. A letter typed while the list is
// open leaves the switches as they are.
bool TLookupMatching::BinKeyUp(TLookupKey key, bool listOpen, bool everyKeyOff) {
    if (key != TLookupKey::Other || everyKeyOff) {
        SetLookUpValues(false);
        return true;
    }
    // Back on only with the list closed, so an open list is not completed under the user.
    if (!listOpen) SetLookUpValues(true);
    return false;
}

// Matters are stored right-aligned, so seven blanks is the lowest value and takes in a case with a
// blank matter. A blank code gives the range of the blank client, not of all clients.
void ClientMattersRange(titan::TTable& cases, const std::string& code) {
    const std::string key = ClientKey(code);
    cases.SetRange({key, std::string(7, ' ')}, {key, "ZZZZZZZ"});
}

void NoMattersRange(titan::TTable& cases) {
    // From above every code down to below every code: no key lies between.
    cases.SetRange({std::string(7, '\xFF'), std::string(7, '\xFF')}, {std::string(), std::string()});
}

void TConflictSearch::ClientFound(const std::string& code) {
    titan::TTable& cases = dm_.CaseTB;
    if (!cases.Active()) return;
    ClientMattersRange(cases, code);
    cases.Refresh();
}

// For a blank or unknown code the result is empty and the matter list keeps the range it had.
TConflictSearch::TClientExit TConflictSearch::ClientExit(const std::string& text) {
    TClientExit r;
    if (rtl::Trim(text).empty()) return r;
    titan::TTable& clients = dm_.ClientTB;
    // FindKey searches the table's current index, which therefore has to begin with the client
    // code.
    if (!clients.Active() || !clients.FindKey({ClientKey(text)})) return r;
    r.found = true;
    r.lastName = rtl::Trim(clients.FieldByName("Client Last Name").AsString());
    ClientFound(text);
    return r;
}

void TConflictSearch::CltNameNotInList(const std::string& typed) const {
    ui::ShowMessage(typed + " is not a valid client last name.");
}

TConflictSearch::TNameExit TConflictSearch::CltNameExit(const std::string& text, const std::string& chosenClientCode) {
    TNameExit r;
    titan::TTable& clients = dm_.ClientTB;
    // The search goes by the code of the chosen row, since a last name may fit several clients.
    // Text typed without choosing a row brings no code and is refused with the message.
    if (rtl::Trim(chosenClientCode).empty() || !clients.Active() || !clients.FindKey({ClientKey(chosenClientCode)})) {
        CltNameNotInList(text);
        return r;
    }
    r.found = true;
    // The code is read back from the record found, so the look-up shows it as stored and not as it
    // was passed in.
    r.clientCode = rtl::Trim(clients.FieldByName("Client Code").AsString());
    ClientFound(r.clientCode);
    GridToNearest(r.clientCode);
    return r;
}

void TConflictSearch::GridToNearest(const std::string& client) {
    try {
        // With only the client given, the search stops at that client's first entry, or at the
        // next higher key when it has none.
        if (grid_.Active()) grid_.FindNearest({ClientKey(client)});
    } catch (const std::exception&) {
        // The grid stays where it is.
    }
}

void TConflictSearch::GridToNearest(const std::string& client, const std::string& matter) {
    try {
        // The matter is right-aligned as in the key: "12" is searched as five blanks and "12".
        // Left-aligned it would sort after the client's numbered matters and land in the wrong
        // place.
        if (grid_.Active()) grid_.FindNearest({ClientKey(client), RightIn(rtl::AnsiUpperCase(rtl::Trim(matter)), 7)});
    } catch (const std::exception&) {
        // The grid stays where it is.
    }
}

}  // namespace conflict
