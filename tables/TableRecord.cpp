/*
 * Moves a table's current record to and from one flat byte string, pairing each field with the
 * bytes at its offset and passing over calculated fields.
 */
#include "tables/TableRecord.h"

#include <algorithm>

#include "platform/titan/Table.h"

std::string TableRecordBytes(const titan::TTable& table, std::size_t length) {
    std::string bytes(length, '\0');
    for (const auto& field : table.Fields()) {
        if (field->Calculated()) continue;
        const auto offset = static_cast<std::size_t>(field->Offset());
        if (offset >= length) continue;
        // Both sides are cut alike: with length 504, a ten-byte field at offset 500 gives only its
        // first four bytes, so the string does not grow.
        bytes.replace(offset, std::min(static_cast<std::size_t>(field->Size()), length - offset),
                      field->AsBytes().substr(0, length - offset));
    }
    return bytes;
}

void TableRecordStore(titan::TTable& table, std::string_view bytes) {
    for (const auto& field : table.Fields()) {
        // The key is the record manager's to give; writing it back would only repeat it.
        if (field->Calculated() || field->DataType() == titan::TFieldType::ftAutoInc) continue;
        const auto offset = static_cast<std::size_t>(field->Offset());
        if (offset >= bytes.size()) continue;
        field->SetAsBytes(bytes.substr(offset, static_cast<std::size_t>(field->Size())));
    }
}
