#pragma once
// Records built from field values, laid out by a table-definition resource: the
// templates' records and the fixture rows of the tests are both written this way.
//
// A new record is four zero bytes (the record manager assigns the number), blanks in
// every text field, zero in every packed, integer, date and time field, and blanks in
// any byte no field covers. Values are text:
//   string   the bytes as given, blank-padded on the right; longer than the field is
//            refused. A date written "2025-01-31" into a six-character field becomes
//            the file date (YYMMDD, the year counted from 1980: "450131").
//   packed   a decimal number ("-12.5", "1234.56"), rounded to the field's decimals
//            with halves away from zero; two digits a byte, the last half-byte the
//            sign (F positive, D negative)
//   int16    a whole number, 16-bit little-endian
//   autoinc  a whole number, 32-bit little-endian (0 asks the record manager for one)
//   date     "2025-01-31" or "0": day, month, then the year 16-bit little-endian
//   time     "09:30:00" or "09:30:00.25" or "0": hundredths, seconds, minutes, hours
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/titan/TableDef.h"
#include "resources/keys/KeyTable.h"

namespace resources {

class ERecordValueError : public std::runtime_error {
public:
    explicit ERecordValueError(const std::string& message) : std::runtime_error(message) {}
};

// The layout of a record type by its resource name (without regard to case).
// Throws ERecordValueError when there is no such resource.
titan::TableDef RecordLayout(std::string_view resource);

// A new record of the given length (at least the layout's).
std::string BlankRecord(const titan::TableDef& layout, size_t length);

// Writes one value into its field. Throws ERecordValueError naming the field.
void SetFieldValue(std::string& record, const titan::FieldDef& field, std::string_view value);

// A new record with the given fields set; names are matched without regard to case.
std::string BuildRecord(const titan::TableDef& layout, size_t length, const FieldValues& values);

// The packed-decimal bytes of a number, and the number text back (digits, a point
// before the decimals, "-" when negative).
std::string EncodePacked(std::string_view number, int size, int decimals);
std::string DecodePacked(std::string_view bytes, int decimals);

// "YYYY-MM-DD" as a file date ("450131"); empty when the text is not such a date.
std::string IsoToFileDate(std::string_view iso);

}  // namespace resources
