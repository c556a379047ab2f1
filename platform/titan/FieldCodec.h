#pragma once
// The bytes of the record manager's field types and the values the table components
// read and write through them.
//
//   packed decimal  read and written by the codec the record layer uses too
//                   (platform/rtl/PackedDecimal.h), so both write the same bytes
//   date            4 bytes: day, month, year (16-bit little-endian); all zero is null
//   time            4 bytes: hundredths, seconds, minutes, hours; all zero is null
//   integer         little-endian two's complement (16-bit, or the 4-byte autoincrement)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/DateUtils.h"

namespace titan::codec {

// Dates and times; a time is the fraction of a day. Reading gives nothing for null
// bytes and for bytes that name no date or time.
std::optional<rtl::TDateTime> DecodeDate(std::string_view bytes);
std::string EncodeDate(rtl::TDateTime date);  // zero bytes for a date before year 1
std::optional<rtl::TDateTime> DecodeTime(std::string_view bytes);
std::string EncodeTime(rtl::TDateTime time);

std::int64_t DecodeInteger(std::string_view bytes);  // signed, 1 to 8 bytes
// Nothing when the value does not fit in length bytes.
std::optional<std::string> EncodeInteger(std::int64_t value, int length);

}  // namespace titan::codec
