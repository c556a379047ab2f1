#pragma once
// Another workstation's work met by a write: through a table, its current row deleted or
// changed since it was read, or its key stored meanwhile; through the direct record
// layer, a record added or deleted between a look-up and the write. The forms say it in
// their own table's words and then show the file as it now is, never the file's status.
#include <functional>
#include <string>

#include "platform/btrieve/Btrieve.h"
#include "platform/titan/Table.h"

enum class TOthersWork { None, RowDeleted, RowChanged, KeyTaken };

// What the error of an edit, post or delete of the table's current row stands for.
inline TOthersWork OthersWorkOf(titan::TTable& table, const titan::EDatabaseError& error) {
    switch (error.Status()) {
    case btrieve::StatusInvalidRecordAddress: return TOthersWork::RowDeleted;
    // The row is not as it was read: changed, or gone.
    case btrieve::StatusConflict:
        return table.BookmarkValid(table.GetBookmark()) ? TOthersWork::RowChanged : TOthersWork::RowDeleted;
    case btrieve::StatusDuplicateKey: return TOthersWork::KeyTaken;
    default: return TOthersWork::None;
    }
}

// A write through the direct record layer in slot, after a look-up of key on the slot's
// index found what the write expects. Refused because another workstation came between
// the two (a record of key stored meanwhile when stored holds, gone when it does not),
// it raises the silent-abort exception with othersWork, the words in which the look-up
// would have said so; any other refusal goes on as the record layer raised it.
void WriteAfterLookUp(int slot, const std::string& key, bool stored, const std::string& othersWork,
                      const std::function<void()>& write);
