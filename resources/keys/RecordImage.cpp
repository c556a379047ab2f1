/*
 * Builds the fixed-length byte image of a record from field names and text values. BuildRecord
 * starts from BlankRecord and has SetFieldValue write each value over it at the field's offset, in
 * the form its kind requires; packed numbers pass through EncodePacked, and DecodePacked is the
 * way back to text. RecordLayout supplies the layout that fixes names, offsets and kinds. Values
 * that do not suit their field raise ERecordValueError instead of being cut to fit, except that
 * packed numbers are rounded to their decimals.
 */
#include "resources/keys/RecordImage.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/rtl/PackedDecimal.h"
#include "resources/Resources.h"

namespace resources {

namespace {

using titan::FieldDef;
using titan::FieldKind;

[[noreturn]] void Refuse(const FieldDef& field, std::string_view value, const std::string& why) {
    throw ERecordValueError("field \"" + field.name + "\": " + why + " (value \"" + std::string(value) + "\")");
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

template <typename T>
bool ParseWhole(std::string_view s, T& out) {
    // from_chars accepts a minus for signed types but no plus, so a leading plus is skipped here.
    // With an unsigned T a minus is refused. The whole text must be used up, and an out-of-range
    // number fails as well.
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last;
}

void Put16(std::string& record, size_t at, std::uint16_t v) {
    // Low byte first: 258 is stored as 02 01.
    record[at] = static_cast<char>(v & 0xFF);
    record[at + 1] = static_cast<char>(v >> 8);
}

bool ValidDate(int y, int m, int d) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    if (d > kDays[m - 1]) return false;
    // The table allows 29 days for February, so only that day needs the leap year test: 2000
    // passes, 1900 does not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

// "YYYY-MM-DD" split; false when the text is not that.
bool SplitIso(std::string_view iso, int& y, int& m, int& d) {
    // The length comes first because it makes the subscripts and the substr calls below valid.
    if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return false;
    const std::string_view ys = iso.substr(0, 4), ms = iso.substr(5, 2), ds = iso.substr(8, 2);
    // ParseWhole alone would accept a sign, so a month written "+1" has to be stopped here. After
    // this test the three calls below cannot fail.
    if (!AllDigits(ys) || !AllDigits(ms) || !AllDigits(ds)) return false;
    ParseWhole(ys, y);
    ParseWhole(ms, m);
    ParseWhole(ds, d);
    return ValidDate(y, m, d);
}

}  // namespace

titan::TableDef RecordLayout(std::string_view resource) {
    const auto bytes = FindTableResource(resource);
    if (!bytes) throw ERecordValueError("no table-definition resource \"" + std::string(resource) + "\"");
    return titan::ParseTableDef(*bytes);
}

std::string BlankRecord(const titan::TableDef& layout, size_t length) {
    // Blanks are the starting state, so text fields need no work and bytes beyond the last field
    // stay blank when length exceeds the layout.
    std::string record(length, ' ');
    for (const FieldDef& f : layout.fields) {
        switch (f.kind) {
            case FieldKind::String:
                break;
            case FieldKind::Packed:
                // Zero is written by the same encoder as a given value, so both have the same
                // form.
                SetFieldValue(record, f, "0");
                break;
            default:
                record.replace(f.offset, f.length, f.length, '\0');
                break;
        }
    }
    // The number is the record manager's to give unless a record names one.
    record.replace(0, 4, 4, '\0');
    return record;
}

std::string IsoToFileDate(std::string_view iso) {
    int y = 0, m = 0, d = 0;
    // Two digits cover exactly the hundred years from 1980 to 2079. "2025-01-31" gives year 45 and
    // the text "450131"; a date outside the range, or text that is no date, gives an empty string.
    if (!SplitIso(iso, y, m, d) || y < 1980 || y > 2079) return {};
    char out[7];
    const int yy = y - 1980;
    out[0] = static_cast<char>('0' + yy / 10);
    out[1] = static_cast<char>('0' + yy % 10);
    out[2] = static_cast<char>('0' + m / 10);
    out[3] = static_cast<char>('0' + m % 10);
    out[4] = static_cast<char>('0' + d / 10);
    out[5] = static_cast<char>('0' + d % 10);
    out[6] = '\0';
    return std::string(out, 6);
}

std::string EncodePacked(std::string_view number, int size, int decimals) {
    // Each byte holds two half-bytes and one of them is the sign, so 4 bytes have room for 7
    // digits.
    if (size < 1 || decimals < 0 || decimals > 2 * size - 1)
        throw ERecordValueError("packed field of " + std::to_string(size) + " bytes cannot have " +
                                std::to_string(decimals) + " decimals");
    std::string_view s = number;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const size_t point = s.find('.');
    std::string whole(s.substr(0, point));
    std::string frac(point == std::string_view::npos ? std::string_view() : s.substr(point + 1));
    // One side of the point may be empty, so "12." and ".5" are numbers, but a lone sign or point
    // is not.
    if ((whole.empty() && frac.empty()) || (!whole.empty() && !AllDigits(whole)) || (!frac.empty() && !AllDigits(frac)))
        throw ERecordValueError("\"" + std::string(number) + "\" is not a number");

    // The digits scaled by the decimals; what lies beyond them rounds half away from zero.
    const bool roundUp = frac.size() > static_cast<size_t>(decimals) && frac[static_cast<size_t>(decimals)] >= '5';
    // Cuts or pads the fraction to the decimals, which is why the rounding digit is read
    // beforehand. "12.345" with 2 decimals leaves "1234" and a pending round up to "1235".
    frac.resize(static_cast<size_t>(decimals), '0');
    std::string digits = whole + frac;
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        // Carries through trailing nines. "9.995" with 2 decimals goes from "999" to "000", and i
        // falls below 0, so a 1 is put in front: "1000", meaning 10.00.
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<size_t>(i)];
    }
    // Leading zeros must not count against the room, and a value of zero becomes an empty string,
    // read as 0 below.
    const size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? std::string() : digits.substr(first);
    const size_t room = static_cast<size_t>(2 * size - 1);
    // Measured after rounding, since that can add a digit: "999.5" without decimals becomes 1000
    // and no longer fits 2 bytes. The limit of 18 digits keeps stoll within 64 bits.
    const std::optional<std::string> packed =
        digits.size() > room || digits.size() > 18
            ? std::nullopt
            : rtl::PackScaledInt((negative ? -1 : 1) * (digits.empty() ? 0 : std::stoll(digits)), size);
    if (!packed)
        throw ERecordValueError("\"" + std::string(number) + "\" does not fit " + std::to_string(size) +
                                " packed bytes with " + std::to_string(decimals) + " decimals");
    return *packed;
}

std::string DecodePacked(std::string_view bytes, int decimals) {
    const std::int64_t scaled = rtl::PackedToScaledInt(bytes);
    // The magnitude as text, without negating the most negative value.
    std::string digits = std::to_string(scaled);
    if (scaled < 0) digits.erase(0, 1);
    if (decimals > 0) {
        // Pads so that one digit stays before the point: -5 with 2 decimals goes from "5" to "005"
        // and comes out as "-0.05".
        if (digits.size() <= static_cast<size_t>(decimals))
            digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    }
    return scaled < 0 ? "-" + digits : digits;
}

void SetFieldValue(std::string& record, const FieldDef& field, std::string_view value) {
    // A field may end exactly at the end of the record: offset 4 and length 7 need at least 11
    // bytes.
    if (static_cast<size_t>(field.offset) + field.length > record.size()) Refuse(field, value, "lies beyond the record");
    const size_t at = field.offset;
    switch (field.kind) {
        case FieldKind::String: {
            std::string text(value);
            // Lets a date be written as 2025-01-31 for a 6-character text field, which stores
            // "450131". Ten characters that do not convert stay as they are and are refused below
            // as too long.
            if (field.length == 6 && text.size() == 10) {
                if (std::string date = IsoToFileDate(text); !date.empty()) text = date;
            }
            if (text.size() > field.length) Refuse(field, value, "longer than its " + std::to_string(field.length) + " characters");
            text.resize(field.length, ' ');
            record.replace(at, field.length, text);
            return;
        }
        case FieldKind::Packed:
            try {
                record.replace(at, field.length, EncodePacked(value, field.length, field.decimals));
            } catch (const ERecordValueError& e) {
                // EncodePacked does not know the field, so its message is wrapped to name it.
                Refuse(field, value, e.what());
            }
            return;
        case FieldKind::Int16: {
            int v = 0;
            // Read as int first, so that 40000 is refused instead of wrapping to a negative
            // number.
            if (!ParseWhole(value, v) || v < -32768 || v > 32767) Refuse(field, value, "not a 16-bit whole number");
            Put16(record, at, static_cast<std::uint16_t>(v));
            return;
        }
        case FieldKind::AutoInc: {
            std::uint32_t v = 0;
            if (!ParseWhole(value, v) || field.length != 4) Refuse(field, value, "not a record number");
            // Lowest byte first: record number 258 is stored as 02 01 00 00.
            for (int i = 0; i < 4; ++i) record[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
            return;
        }
        case FieldKind::Date: {
            // "0" stands for no date and is stored as four zero bytes.
            if (value == "0") {
                record.replace(at, 4, 4, '\0');
                return;
            }
            int y = 0, m = 0, d = 0;
            if (!SplitIso(value, y, m, d)) Refuse(field, value, "not a date YYYY-MM-DD");
            // Day, month, then the year low byte first: 2025-01-31 becomes 1F 01 E9 07.
            record[at] = static_cast<char>(d);
            record[at + 1] = static_cast<char>(m);
            Put16(record, at + 2, static_cast<std::uint16_t>(y));
            return;
        }
        case FieldKind::Time: {
            if (value == "0") {
                record.replace(at, 4, 4, '\0');
                return;
            }
            // HH:MM:SS or HH:MM:SS.hh
            int h = 0, mi = 0, se = 0, hu = 0;
            // The length is tested before any subscript, and the point at index 8 is looked at
            // only in the 11-character form.
            const bool shape = (value.size() == 8 || (value.size() == 11 && value[8] == '.')) && value[2] == ':' &&
                               value[5] == ':' && AllDigits(value.substr(0, 2)) && AllDigits(value.substr(3, 2)) &&
                               AllDigits(value.substr(6, 2)) && (value.size() == 8 || AllDigits(value.substr(9, 2)));
            if (shape) {
                ParseWhole(value.substr(0, 2), h);
                ParseWhole(value.substr(3, 2), mi);
                ParseWhole(value.substr(6, 2), se);
                if (value.size() == 11) ParseWhole(value.substr(9, 2), hu);
            }
            if (!shape || h > 23 || mi > 59 || se > 59) Refuse(field, value, "not a time HH:MM:SS");
            // Smallest unit first: 09:30:00 becomes 00 00 1E 09, with hundredths of 0 when none
            // are given.
            record[at] = static_cast<char>(hu);
            record[at + 1] = static_cast<char>(se);
            record[at + 2] = static_cast<char>(mi);
            record[at + 3] = static_cast<char>(h);
            return;
        }
    }
}

std::string BuildRecord(const titan::TableDef& layout, size_t length, const FieldValues& values) {
    std::string record = BlankRecord(layout, length);
    // Values are applied in the order given, so when a field is named twice the later value stays.
    for (const auto& [name, value] : values) {
        const FieldDef* field = layout.FieldByName(name);
        if (field == nullptr) throw ERecordValueError(layout.name + " has no field \"" + name + "\"");
        SetFieldValue(record, *field, value);
    }
    return record;
}

}  // namespace resources
