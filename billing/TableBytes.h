#pragma once
// A table's current record as the bytes of its layout, and back: how the billing cycle
// hands a record read through a table to the record rules of BillingRecords.h and
// copies one record into another file of the same layout.
#include <string>

#include "platform/fs/Files.h"
#include "platform/titan/Table.h"

namespace billing {

// The record under the table's cursor (or being edited), as its bytes.
inline std::string RecordOf(titan::TTable& t) {
    std::string bytes(static_cast<size_t>(t.RecordLength()), ' ');
    for (const auto& f : t.Fields())
        if (!f->Calculated() && f->Offset() >= 0)
            bytes.replace(static_cast<size_t>(f->Offset()), static_cast<size_t>(f->Size()), f->AsBytes());
    return bytes;
}

// Every field but the record number, from bytes of the same layout, into the record
// being edited or appended.
inline void StoreRecord(titan::TTable& t, const std::string& bytes) {
    for (const auto& f : t.Fields())
        if (!f->Calculated() && f->Offset() >= 0 && f->DataType() != titan::TFieldType::ftAutoInc)
            f->SetAsBytes(std::string_view(bytes).substr(static_cast<size_t>(f->Offset()), static_cast<size_t>(f->Size())));
}

// Leaves edit or insert mode without a word: used while a failed unit is undone.
inline void CancelEdit(titan::TTable& t) {
    if (t.Active() && t.State() != titan::TDataSetState::dsBrowse) {
        try {
            t.Cancel();
        } catch (...) {
        }
    }
}

// The report list a run walks, opened on its first record; each way it can fail is said
// by the run in its own words.
enum class TListOpen { Opened, Missing, Unopenable, Empty };
// error: the record manager's text when the list cannot be opened.
inline TListOpen OpenRunList(titan::TTable& list, const std::string& file, std::string& error) {
    if (!fs::FileExists(file)) return TListOpen::Missing;
    try {
        if (list.TableName().empty()) list.SetTableName(file + ";RES:RptList");
        list.Open();
    } catch (const std::exception& e) {
        error = e.what();
        return TListOpen::Unopenable;
    }
    if (list.IsEmpty()) return TListOpen::Empty;
    list.First();
    return TListOpen::Opened;
}

}  // namespace billing
