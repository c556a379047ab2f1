#pragma once
// Another workstation's work met by a write of a table's current row: the row deleted or
// changed since it was read, or its key stored meanwhile. The forms say it in their own
// table's words and then show the file as it now is, never the file's status.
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
