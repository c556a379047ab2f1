#pragma once
// The key tables: one text file per template (or per family of templates that share
// one definition), read by mkclo to create the templates and by the tests to
// check what the templates report. A table gives the file's record length, page size
// and file flags, every key with its segments, and the records the template carries.
//
//   # a comment runs from '#' to the end of the line ('#' inside quotes is text)
//   template Fee.clo Hfee.clo       every template made from this table
//   record   FEES                   the record's resource: its length, and the fields
//                                   that segments and values name
//   length   97                     instead of record, for a file without a resource
//   page     1024
//   flags    0
//
//   key 0 unique                    keys in order from 0; "unique" or "dups", then
//     1 4 autoinc AutoIncrement     "modifiable" when the key may change in place
//   key 1 dups modifiable
//     5 7 string Client Code        position (from 1), length, type (autoinc, string,
//     12 7 string ci desc Case Suffix   int16), then "ci" and "desc" when wanted,
//                                   then the field the segment lies in, checked
//                                   against the resource
//
//   insert FEEREC1 into Fee.clo     one record, laid out by the named resource; without
//     ClientCode = fill "\x01"      "into" it goes into every template of the table
//     LastInvoiceUsed = "       0"
//   end
//
//   rows PRINT                      several records: a header of field names, then one
//     ReportNum | DisplayNum        line per record, values in the header's order
//     "1"       | 100
//   end
//
// Values: "text" with the escapes \\ \" \xHH (a text field is blank-padded and may
// not be longer than its field); fill "t" repeats t over the whole field; a bare
// token (a number, a date 2025-01-31, a time 09:30:00) for the other field types.
// Fields a record does not name are blank, zero or empty (RecordImage.h).
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/btrieve/Btrieve.h"

namespace resources {

// Raised for a table that cannot be used; the message names the file and the line.
class EKeyTableError : public std::runtime_error {
public:
    explicit EKeyTableError(const std::string& message) : std::runtime_error(message) {}
};

// Field name and value, in the order given; the value is the text as it goes into
// the field (quotes and escapes already resolved).
using FieldValues = std::vector<std::pair<std::string, std::string>>;

struct TemplateRecord {
    std::string resource;
    std::string into;  // empty: every template of the table
    FieldValues values;
    int line = 0;
};

struct KeyTable {
    std::string source;  // where the table was read from, for messages
    std::vector<std::string> templates;
    std::string resource;  // empty when the file has no resource
    btrieve::FileSpec spec;
    std::vector<TemplateRecord> records;

    // The records that go into one template, in the table's order.
    std::vector<TemplateRecord> RecordsFor(std::string_view templateName) const;
};

// Parses one table and checks it against the resources: the record length, every
// named field, and every record's fields and values. Throws EKeyTableError.
KeyTable ParseKeyTable(std::string_view text, std::string_view sourceName);
KeyTable LoadKeyTable(const std::filesystem::path& file);
// Every "*.key" file of a folder, in name order; a template named twice is refused.
std::vector<KeyTable> LoadKeyTables(const std::filesystem::path& folder);

}  // namespace resources
