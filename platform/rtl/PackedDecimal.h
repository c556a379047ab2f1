#pragma once
// Packed decimal, the record manager's decimal type. The record layer's field objects
// and the table components' fields both read and write it here, so that one amount
// gives the same bytes whichever layer writes it.
//
// n bytes hold 2n-1 decimal digits, most significant first, two a byte with the high
// half-byte first; the low half-byte of the last byte is the sign, written F for zero
// and positive values and D for negative ones; any sign but F reads negative. The
// value is the digits over 10^decimals.
//
// An amount moves between fields as its scaled whole number (the digits themselves,
// the value x 10^decimals), which reads and writes exactly. A double is rounded to the
// places once, by RoundToScaled (SysUtils.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// The digits as text: each half-byte's value in decimal, the sign half-byte left out,
// "-" in front unless the sign is F. A half-byte above 9 (damaged bytes, blanks) gives
// two characters, "10" to "15", and every reading below goes by this text, so damaged
// bytes read alike everywhere.
std::string PackedDigitText(std::string_view bytes);
// The digit text over 10^decimals as one decimal number, rounded once to the nearest
// double. Empty bytes read as zero.
double PackedToNumber(std::string_view bytes, int decimals);
// The digit text as a whole number, exactly. Only damaged bytes or a field of more than
// 9 bytes make a number beyond the 64-bit range: it reads as the end of the range.
std::int64_t PackedToScaledInt(std::string_view bytes);

// The length bytes of a scaled value; nothing when it has more digits than they hold.
std::optional<std::string> PackScaledInt(std::int64_t scaled, int length);
// The length bytes of value at decimals places, rounded by RoundToScaled; a value
// that rounds to zero is written positive. Nothing for a value that is not finite, for
// decimals the field cannot hold, for a magnitude more than 0.004 above the largest,
// 10^(2n-1-decimals) - 10^-decimals (what lies less than half a cent above it is
// stored as it), and for a value that rounds to more digits than the field holds.
std::optional<std::string> PackNumber(double value, int length, int decimals);

}  // namespace rtl
