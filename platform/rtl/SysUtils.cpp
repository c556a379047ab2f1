// Strings and integers. Floating point lives in FloatText.cpp, Format in Format.cpp.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace rtl {
namespace {

bool IsBlankOrControl(char c)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, and
    // accented letters at the ends of a text would be trimmed as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

unsigned char AnsiUpper(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // Small accented letters lie 0x20 above their capitals. 0xF7 is the division sign, not a
    // letter, and 0xDF (ß) lies below the range, so both stay as they are.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
    }
}

unsigned char AnsiLower(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

std::string InvalidInteger(std::string_view s)
{
    return "'" + std::string(s) + "' is not a valid integer value";
}

// The shared integer reader: magnitude limits in unsigned arithmetic, so that the most
// negative value and the hexadecimal two's-complement forms need no special cases.
template <typename Int>
bool ParseInteger(std::string_view s, Int& result)
{
    using UInt = std::make_unsigned_t<Int>;
    // Skips the blank byte alone, not the controls Trim removes, so a leading tab makes the
    // reading fail.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;

    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    // A leading zero belongs to a prefix only with x after it: "0x1F" is 31, while "010" is
    // decimal 10.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digit after it, fails here; result is left untouched
    // on every failure.
    if (i >= s.size()) return false;

    // For a 32-bit Int the limit is 4294967295 in hexadecimal, 2147483648 after a minus and
    // 2147483647 otherwise.
    const UInt limit = hex ? std::numeric_limits<UInt>::max()
                       : negative ? static_cast<UInt>(std::numeric_limits<Int>::max()) + 1u
                                  : static_cast<UInt>(std::numeric_limits<Int>::max());
    const unsigned base = hex ? 16 : 10;
    UInt magnitude = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        // Tests before multiplying, so magnitude cannot wrap. With limit 2147483647 and 214748364
        // read so far, a 7 gives (limit - 7) / 10 = 214748364 and passes; an 8 gives 214748363 and
        // fails.
        if (magnitude > (limit - digit) / base) return false;
        magnitude = static_cast<UInt>(magnitude * base + digit);
    }
    // Unsigned negation wraps by definition: 2147483648 keeps the same bits, which the cast reads
    // as the lowest int. A minus also applies to hexadecimal, so "-$FFFFFFFF" is 1.
    if (negative) magnitude = static_cast<UInt>(UInt{0} - magnitude);
    result = static_cast<Int>(magnitude);
    return true;
}

}  // namespace

// ---- strings ------------------------------------------------------------------------

std::string TrimLeft(std::string_view s)
{
    std::size_t b = 0;
    while (b < s.size() && IsBlankOrControl(s[b])) ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s)
{
    std::size_t e = s.size();
    while (e > 0 && IsBlankOrControl(s[e - 1])) --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlankOrControl(s[b])) ++b;
    while (e > b && IsBlankOrControl(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

char UpCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

std::string UpperCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = UpCase(c);
    return r;
}

std::string LowerCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    return r;
}

std::string AnsiUpperCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(AnsiUpper(static_cast<unsigned char>(c)));
    return r;
}

std::string AnsiLowerCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(AnsiLower(static_cast<unsigned char>(c)));
    return r;
}

int CompareStr(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    // With a common prefix the shorter text sorts first: "ab" against "abc" gives -1.
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int CompareText(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Folding up rather than down affects the order: '_' (0x5F) sorts after the letters, as
        // 'a' compares as 0x41.
        const auto x = static_cast<unsigned char>(UpCase(a[i]));
        const auto y = static_cast<unsigned char>(UpCase(b[i]));
        if (x != y) return x - y;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AnsiUpper(static_cast<unsigned char>(a[i])) != AnsiUpper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int Pos(std::string_view sub, std::string_view s)
{
    return PosEx(sub, s, 1);
}

int PosEx(std::string_view sub, std::string_view s, int offset)
{
    // An empty s always gives 0, because even offset 1 is past its end.
    if (sub.empty() || offset < 1 || static_cast<std::size_t>(offset) > s.size()) return 0;
    const std::size_t at = s.find(sub, static_cast<std::size_t>(offset - 1));
    // Back to 1-based, counted from the start of s and not from offset: PosEx("a", "banana", 3) is
    // 4.
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Copy(std::string_view s, int index, int count)
{
    const std::size_t start = index < 1 ? 0 : static_cast<std::size_t>(index) - 1;
    // substr throws when start is beyond the end, so this test must come first; a count running
    // past the end is cut by substr itself.
    if (start >= s.size() || count <= 0) return {};
    return std::string(s.substr(start, static_cast<std::size_t>(count)));
}

void Delete(std::string& s, int index, int count)
{
    if (index < 1 || count <= 0 || static_cast<std::size_t>(index) > s.size()) return;
    s.erase(static_cast<std::size_t>(index) - 1, static_cast<std::size_t>(count));
}

void Insert(std::string_view source, std::string& s, int index)
{
    std::size_t at = index < 1 ? 0 : static_cast<std::size_t>(index) - 1;
    at = std::min(at, s.size());
    s.insert(at, source);
}

std::string StringOfChar(char c, int count)
{
    return count > 0 ? std::string(static_cast<std::size_t>(count), c) : std::string();
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          unsigned flags)
{
    // An empty pattern would be found at from each time without moving it on, so with rfReplaceAll
    // the loop could not advance.
    if (oldPattern.empty()) return std::string(s);
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    // The folded copies serve only the search. Folding keeps every byte's position, so a place
    // found in haystack is valid in s, and the kept text retains its case.
    const std::string folded = ignoreCase ? AnsiUpperCase(s) : std::string();
    const std::string pattern = ignoreCase ? AnsiUpperCase(oldPattern) : std::string(oldPattern);
    const std::string_view haystack = ignoreCase ? std::string_view(folded) : s;

    std::string result;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = haystack.find(pattern, from);
        if (at == std::string_view::npos) break;
        result.append(s.substr(from, at - from));
        result.append(newPattern);
        // Goes on after the match in the source, so inserted text is never searched again: "aaa"
        // with "aa" replaced by "a" gives "aa".
        from = at + pattern.size();
        if ((flags & rfReplaceAll) == 0) break;
    }
    result.append(s.substr(from));
    return result;
}

// ---- integers -----------------------------------------------------------------------

std::string IntToStr(std::int64_t value)
{
    // Enough for the longest value, 20 characters with the sign; to_chars writes no terminating
    // zero, so r.ptr marks the end.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string UIntToStr(std::uint64_t value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string IntToHex(std::uint64_t bits, int digits)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
    std::string hex(buf, r.ptr);
    for (char& c : hex) c = UpCase(c);
    // digits is a minimum, never a cut: 255 with 4 gives "00FF", 0x1234 with 2 stays "1234". The
    // signed comparison makes a negative digits add nothing.
    if (static_cast<int>(hex.size()) < digits)
        hex.insert(0, static_cast<std::size_t>(digits) - hex.size(), '0');
    return hex;
}

bool TryStrToInt(std::string_view s, int& value)
{
    return ParseInteger(s, value);
}

bool TryStrToInt64(std::string_view s, std::int64_t& value)
{
    return ParseInteger(s, value);
}

int StrToInt(std::string_view s)
{
    int v = 0;
    if (!ParseInteger(s, v)) throw EConvertError(InvalidInteger(s));
    return v;
}

std::int64_t StrToInt64(std::string_view s)
{
    std::int64_t v = 0;
    if (!ParseInteger(s, v)) throw EConvertError(InvalidInteger(s));
    return v;
}

int StrToIntDef(std::string_view s, int defaultValue)
{
    int v = 0;
    // ParseInteger fails alike on malformed and out-of-range text, so both give the default.
    return ParseInteger(s, v) ? v : defaultValue;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t defaultValue)
{
    std::int64_t v = 0;
    return ParseInteger(s, v) ? v : defaultValue;
}

}  // namespace rtl
