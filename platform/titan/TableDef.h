#pragma once
// The record layout of a table as a table-definition resource carries it: the binary
// form that a table named "path;RES:NAME" is opened with. All 16-bit values are
// little-endian:
//
//   name      length byte + characters
//   version   "0002", then one 0 byte
//   fields    number, name (length byte + characters), type, subtype, size, decimals,
//             offset, length, record-manager type, width (each 16-bit)
//   end       "ABCD", then one 0 byte
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace titan {

// What a field holds, from its type and subtype.
enum class FieldKind {
    String,   // blank-padded text (also the six-character file dates)
    AutoInc,  // the 4-byte autoincrement key
    Packed,   // packed decimal with FieldDef::decimals implied places
    Date,     // record-manager date, 4 bytes
    Time,     // record-manager time, 4 bytes
    Int16,    // 16-bit little-endian integer
};

struct FieldDef {
    std::uint16_t number = 0;
    std::string name;
    std::uint16_t type = 0;
    std::uint16_t subtype = 0;
    std::uint16_t size = 0;
    std::uint16_t decimals = 0;
    std::uint16_t offset = 0;  // from 0
    std::uint16_t length = 0;
    std::uint16_t btrieveType = 0;
    std::uint16_t width = 0;
    FieldKind kind = FieldKind::String;
};

struct TableDef {
    std::string name;
    std::string version;
    std::vector<FieldDef> fields;

    // Offset plus length of the last field.
    int RecordLength() const;

    // The field of that name without regard to case; nullptr when there is none.
    const FieldDef* FieldByName(std::string_view fieldName) const;
};

// Raised for data that is not a well-formed resource; the message says what and where.
class ETableDefError : public std::runtime_error {
public:
    explicit ETableDefError(const std::string& message) : std::runtime_error(message) {}
};

// Parses a whole resource. Refuses (ETableDefError) truncated data, a version other
// than "0002", fields not numbered 1, 2, 3, ..., an empty or unknown-typed field,
// size, length and width that differ, a field reaching past 65535 bytes or starting
// before the previous one ends, a resource without fields, and bytes after the end
// marker.
TableDef ParseTableDef(std::string_view bytes);

}  // namespace titan
