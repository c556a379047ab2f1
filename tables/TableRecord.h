#pragma once
// Records as raw bytes: the text fields of a record struct, and a table's current record
// through its data fields, each field's bytes at the field's offset. The table side
// serves the record types whose fields cover the record whole (SYSOP1, FEEREC1), so that
// the bytes a table shows are the bytes the direct record layer reads.
#include <cstddef>
#include <string>
#include <string_view>

namespace titan {
class TTable;
}

// A field's characters as they stand, blanks kept.
template <std::size_t N>
std::string RecText(const char (&field)[N]) {
    return std::string(field, N);
}
// Blank-padded, or cut to the field.
template <std::size_t N>
void SetRecText(char (&field)[N], std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) field[i] = i < text.size() ? text[i] : ' ';
}

// length bytes: zero where no field lies. A field reaching past length is cut.
std::string TableRecordBytes(const titan::TTable& table, std::size_t length);
// Sets every data field but the autoincrement key from the bytes at its offset; the table
// is in edit or insert state.
void TableRecordStore(titan::TTable& table, std::string_view bytes);
