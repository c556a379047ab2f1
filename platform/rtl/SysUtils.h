#pragma once
// String and number routines with the semantics the system's code is written
// against: 1-based positions, tolerant Copy, blanks meaning every byte up to ' ',
// Format and FormatFloat directives, conversions that raise EConvertError.
// All text is Windows-1252 bytes.
#include "platform/rtl/Errors.h"
#include "platform/rtl/FormatSettings.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace rtl {

// ---- strings ------------------------------------------------------------------------

// Remove every byte <= ' ' (controls as well as blanks) from the ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// ASCII letters only.
char UpCase(char c);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Windows-1252 letters too (accented letters, Š Œ Ž Ÿ and their small forms).
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);

// Ordinal byte comparison: < 0, 0, > 0.
int CompareStr(std::string_view a, std::string_view b);
// Ordinal comparison with ASCII letters folded to upper case.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// Equal when both are the same after AnsiUpperCase.
bool AnsiSameText(std::string_view a, std::string_view b);

// 1-based position of the first sub in s, 0 when absent or sub is empty.
int Pos(std::string_view sub, std::string_view s);
// As Pos, searching from position offset; 0 when offset is outside 1..length.
int PosEx(std::string_view sub, std::string_view s, int offset = 1);

// count bytes from the 1-based index. An index below 1 counts as 1 (count is not
// shortened), an index past the end or a count <= 0 gives "", and count is cut at the end.
std::string Copy(std::string_view s, int index, int count);
// Removes count bytes from index in place, clamped as Copy clamps; index < 1 removes nothing.
void Delete(std::string& s, int index, int count);
// Inserts source before the 1-based index; an index past the end appends, below 1 prepends.
void Insert(std::string_view source, std::string& s, int index);

std::string StringOfChar(char c, int count);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Replaces the first (or, with rfReplaceAll, every) occurrence; rfIgnoreCase folds
// Windows-1252 letters.
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          unsigned flags = 0);

// ---- integers -----------------------------------------------------------------------

template <typename T>
concept RtlInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                     !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                     !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

std::string IntToStr(std::int64_t value);
std::string UIntToStr(std::uint64_t value);
template <RtlInteger T>
std::string IntToStr(T value)
{
    if constexpr (std::is_unsigned_v<T>)
        return UIntToStr(value);
    else
        return IntToStr(static_cast<std::int64_t>(value));
}

// Upper-case hexadecimal with at least digits digits. A negative value shows its two's
// complement in 32 bits for types up to 32 bits, in 64 bits for 64-bit types.
std::string IntToHex(std::uint64_t bits, int digits);
template <RtlInteger T>
std::string IntToHex(T value, int digits)
{
    if constexpr (sizeof(T) <= 4)
        return IntToHex(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)), digits);
    else
        return IntToHex(static_cast<std::uint64_t>(value), digits);
}

// Leading blanks, one sign, then decimal digits or hexadecimal after "$", "0x" or "x".
// Nothing may follow, not even a blank. A hexadecimal value may use the full unsigned
// range of the type and then reads as its two's complement ("$FFFFFFFF" is -1).
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, std::int64_t& value);
int StrToInt(std::string_view s);                 // EConvertError "'s' is not a valid integer value"
std::int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int defaultValue);
std::int64_t StrToInt64Def(std::string_view s, std::int64_t defaultValue);

// ---- floating point -----------------------------------------------------------------

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Every conversion starts from the shortest decimal that reads back as the same double,
// rounds it half away from zero to at most 15 significant digits (a double holds no
// more that are meaningful) and then to the places asked for: 2.675 with two places is
// "2.68", 1.005 is "1.01". A value that rounds to zero carries no sign.

// General format, 15 significant digits, exponent form when the decimal exponent is
// below -5 or 15 and above: "1234.5", "1E-6", "1.23456789012346E17".
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& settings);

// ffGeneral: precision significant digits, digits = least exponent digits.
// ffExponent: "-d.ddd…E+dddd", precision digits in all, digits = least exponent digits (0-4).
// ffFixed / ffNumber: digits decimals, ffNumber with thousands separators; an integer
// part longer than precision falls back to the general format.
// ffCurrency: as ffNumber, laid out by CurrencyString, CurrencyFormat and NegCurrFormat.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings);

// Picture masks: '0' digit or zero, '#' digit or nothing, '.' decimal separator,
// ',' anywhere in the integer part groups thousands, "E+00" / "e-0" exponent, '…' and
// "…" literal text, any other character literal. Up to three sections
// "positive;negative;zero": an absent or empty negative section uses the positive one
// with a leading '-', an empty positive section (or mask) means FloatToStr. A value
// that shows as zero at the section's places takes the zero section when there is one.
std::string FormatFloat(std::string_view mask, double value);
std::string FormatFloat(std::string_view mask, double value, const TFormatSettings& settings);

// The one rounding of an amount to a field's places: value x 10^decimals as a whole
// number. The value is taken as the decimal above (the shortest digits that read back
// as the same double, cut to 15 significant digits) and that decimal is rounded half
// away from zero. So the amount a user types rounds as written, 1092.025 to 109203
// hundredths and 0.005 to 1, whichever side of the half its double lies; and a
// computed amount rounds as its exact value does: 0.15 x 101.30 comes out of the
// multiplication as 15.194999999999999 and, as the exact 15.195, gives 1520. What a
// double carries beyond 15 digits is the noise of its arithmetic, never an amount, and
// the amount stored is the one FloatToStr shows. Nothing for a value that is not
// finite, for decimals outside 0-18, or for a result of more than 18 digits.
std::optional<std::int64_t> RoundToScaled(double value, int decimals);

// Leading and trailing blanks, a sign, digits with at most one DecimalSeparator,
// an exponent "E[+|-]digits". No thousands separators. Beyond the largest double fails;
// below the smallest reads as 0.
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings);
double StrToFloat(std::string_view s);             // EConvertError "'s' is not a valid floating point value"
double StrToFloat(std::string_view s, const TFormatSettings& settings);
double StrToFloatDef(std::string_view s, double defaultValue);

// ---- Format -------------------------------------------------------------------------

// One argument of Format, holding a view of the caller's value (strings are not copied:
// a FormatArg must not outlive what it was made from).
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, String, Char };

    template <RtlInteger T>
    FormatArg(T value)  // implicit on purpose: Format builds one from each argument
    {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
        wide_ = sizeof(T) > 4;
    }
    template <std::floating_point T>
    FormatArg(T value) : kind_(Kind::Float), float_(static_cast<double>(value)) {}
    FormatArg(char value) : kind_(Kind::Char), char_(value) {}
    FormatArg(bool) = delete;  // no directive shows a boolean; keeps pointers out too
    FormatArg(const char* value) : kind_(Kind::String), string_(value ? value : "") {}
    FormatArg(std::string_view value) : kind_(Kind::String), string_(value) {}
    FormatArg(const std::string& value) : kind_(Kind::String), string_(value) {}

    Kind kind() const { return kind_; }
    bool wide() const { return wide_; }  // a 64-bit integer (for %x and %u of negatives)
    std::int64_t asSigned() const { return signed_; }
    std::uint64_t asUnsigned() const { return unsigned_; }
    double asFloat() const { return float_; }
    std::string_view asString() const { return string_; }
    char asChar() const { return char_; }

private:
    Kind kind_;
    bool wide_ = false;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double float_ = 0;
    char char_ = 0;
    std::string_view string_;
};

// "%" ["index:"] ["-"] [width] ["." precision] type, index, width and precision may be
// "*" (taken from the next argument, an integer). Types: d u x (integers; precision =
// least digits, zero-filled), e f g n m (floating point; f n default to 2 decimals,
// m to CurrencyDecimals, e g to 15 digits with at least three exponent digits), s (strings and chars;
// precision = most characters), %% a percent.
// Width pads with blanks on the left, or on the right with "-"; a leading 0 in the
// width is just a digit. A directive without a fitting argument raises EConvertError.
std::string FormatArray(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArray(format, list);
}

}  // namespace rtl
