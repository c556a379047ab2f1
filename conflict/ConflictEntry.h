#pragma once
// One conflict entry's stored texts, as the writers that add entries in bulk (the
// import, copy and move) read and write them through a table on Conflict.lc.
#include <string>
#include <string_view>

#include "platform/titan/Table.h"

namespace conflict {

struct TConflictEntry {
    std::string Client, Matter, LastNameAsEntered, LastNameCaps, LastNameConsOnly, FirstName, Relationship, Comment;

    // Every field in its normal form, from texts as typed or read.
    static TConflictEntry Normal(std::string_view client, std::string_view matter, std::string_view lastName,
                                 std::string_view firstName, std::string_view relationship, std::string_view comment);
    // The current record's fields as stored.
    static TConflictEntry Read(titan::TTable& table);
    // Into the record in insert or edit.
    void Write(titan::TTable& table) const;

    bool operator==(const TConflictEntry&) const = default;
};

// A row of the conflict file as a grid showed it: where it lies and what it held. The
// place of a record another station deleted goes to the next record added (with its
// number too, when it was the last), so a row is the row only while both agree.
struct TConflictRow {
    titan::TBookmark Bookmark;
    int Auto = 0;
    TConflictEntry Entry;

    // The table's current record.
    static TConflictRow Current(titan::TTable& table);
};

// How a row a grid showed stands in the file now. The table is left on the row's record
// unless it is deleted (where it then stands is not said). Any other failure to read it
// raises as the table raises it.
enum class TRowNow { AsShown, Changed, Deleted };
TRowNow RowNow(titan::TTable& table, const TConflictRow& row);

// Makes the row's record the table's current one when it still stands there as the row
// holds it; false when it is gone or changed.
bool GotoRow(titan::TTable& table, const TConflictRow& row);

}  // namespace conflict
