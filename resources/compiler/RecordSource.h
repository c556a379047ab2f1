#pragma once
// The text sources of the table-definition resources and their translation into the
// binary form that the table components read. A source names one record type, its
// length, and one line per field:
//
//   # comment
//   record WSNAME 56
//     1 | Btrieve  | autoinc |  4 | 0 |  0
//     2 | Wsid     | string  |  2 | 0 |  4
//
// Columns: field number, name (spaces allowed, no "|"), type (string, autoinc, packed,
// date, time, int16), size in bytes, decimals, offset from 0. The checks here are what
// stops a typing slip in a layout from reaching a data file.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace resources {

enum class SourceFieldType { String, AutoInc, Packed, Date, Time, Int16 };

struct SourceField {
    int number = 0;
    std::string name;
    SourceFieldType type = SourceFieldType::String;
    int size = 0;
    int decimals = 0;
    int offset = 0;
    int line = 0;  // line of the source, for messages
};

struct RecordSource {
    std::string file;  // label used in messages
    std::string name;
    int length = 0;
    int headerLine = 0;
    std::vector<SourceField> fields;
};

// One catalogue line: the length and field count a record type must have.
struct CatalogueEntry {
    int length = 0;
    int fieldCount = 0;
    int line = 0;
};
using Catalogue = std::map<std::string, CatalogueEntry>;

// Each parser appends "file:line: message" texts to errors and returns what it could
// read; a caller goes on only when errors stayed empty.
RecordSource ParseRecordSource(std::string_view text, const std::string& file,
                               std::vector<std::string>& errors);
Catalogue ParseCatalogue(std::string_view text, const std::string& file,
                         std::vector<std::string>& errors);

// Fields numbered from 1 in order, field 1 the 4-byte autoincrement key at offset 0,
// every field starting where the previous one ends and the last one ending at the
// record length, sizes and decimals that fit the type, names unique without regard to
// case, and the length and field count that the catalogue gives.
void CheckRecordSource(const RecordSource& record, const Catalogue& catalogue,
                       std::vector<std::string>& errors);

// Every catalogue entry has exactly one source and every source is catalogued.
void CheckCatalogueCoverage(const std::vector<RecordSource>& records, const Catalogue& catalogue,
                            const std::string& catalogueFile, std::vector<std::string>& errors);

// Type, subtype and record-manager type of a field as the table components know them.
struct WireType {
    std::uint16_t type;
    std::uint16_t subtype;
    std::uint16_t btrieveType;
};
WireType WireTypeOf(SourceFieldType type);

// The binary resource of a checked record.
std::string EncodeTableResource(const RecordSource& record);

// A C++ source that defines resources::detail::kEmbeddedResources (sorted by name) and
// kEmbeddedResourceCount with every resource's bytes, constant-initialised.
std::string GenerateEmbeddingSource(const std::map<std::string, std::string>& resourcesByName);

}  // namespace resources
