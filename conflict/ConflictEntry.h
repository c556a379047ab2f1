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
};

}  // namespace conflict
