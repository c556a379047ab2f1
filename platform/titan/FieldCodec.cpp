/*
 * Converts between the little-endian bytes of date, time and integer fields and their values. The
 * decoders answer nothing for empty or impossible dates and times, and EncodeInteger answers
 * nothing for a number that does not fit. Nothing here throws on its own account; the field
 * methods choose the default or the error.
 */
#include "platform/titan/FieldCodec.h"

#include <algorithm>

namespace titan::codec {
namespace {

// Through unsigned char, because a plain char from 0x80 up may be negative and would spoil the
// shifts and ORs.
unsigned char Byte(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

}  // namespace

std::optional<rtl::TDateTime> DecodeDate(std::string_view bytes) {
    if (bytes.size() < 4) return std::nullopt;
    const int day = Byte(bytes, 0), month = Byte(bytes, 1);
    // Low byte first: 2024 is 0x07E8, stored as E8 07.
    const int year = Byte(bytes, 2) | (Byte(bytes, 3) << 8);
    if (day == 0 && month == 0 && year == 0) return std::nullopt;
    rtl::TDateTime date = 0;
    if (!rtl::TryEncodeDate(year, month, day, date)) return std::nullopt;
    return date;
}

std::string EncodeDate(rtl::TDateTime date) {
    unsigned short year = 0, month = 0, day = 0;
    rtl::DecodeDate(date, year, month, day);
    std::string out(4, '\0');
    out[0] = static_cast<char>(day);
    out[1] = static_cast<char>(month);
    out[2] = static_cast<char>(year & 0xFF);
    out[3] = static_cast<char>(year >> 8);
    return out;
}

std::optional<rtl::TDateTime> DecodeTime(std::string_view bytes) {
    if (bytes.size() < 4) return std::nullopt;
    const int hundredths = Byte(bytes, 0), seconds = Byte(bytes, 1), minutes = Byte(bytes, 2), hours = Byte(bytes, 3);
    if (hundredths == 0 && seconds == 0 && minutes == 0 && hours == 0) return std::nullopt;
    rtl::TDateTime time = 0;
    // The bound on hundredths keeps the milliseconds below 1000.
    if (hundredths > 99 || !rtl::TryEncodeTime(hours, minutes, seconds, hundredths * 10, time)) return std::nullopt;
    return time;
}

std::string EncodeTime(rtl::TDateTime time) {
    unsigned short hour = 0, minute = 0, second = 0, msec = 0;
    rtl::DecodeTime(time, hour, minute, second, msec);
    std::string out(4, '\0');
    // The last digit of the milliseconds is dropped: 259 becomes 25.
    out[0] = static_cast<char>(msec / 10);
    out[1] = static_cast<char>(second);
    out[2] = static_cast<char>(minute);
    out[3] = static_cast<char>(hour);
    return out;
}

std::int64_t DecodeInteger(std::string_view bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 8);
    if (n == 0) return 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(Byte(bytes, i)) << (8 * i);
    // FE FF gives 0xFFFE, and filling the upper bits makes it -2. Eight bytes are left out, since
    // a shift by 64 is undefined.
    if (n < 8 && (Byte(bytes, n - 1) & 0x80)) v |= ~std::uint64_t{0} << (8 * n);  // sign-extend
    return static_cast<std::int64_t>(v);
}

std::optional<std::string> EncodeInteger(std::int64_t value, int length) {
    if (length <= 0 || length > 8) return std::nullopt;
    if (length < 8) {
        // Two bytes give a limit of 32768, so -32768 to 32767 fit. Eight bytes hold any value and
        // skip the test.
        const std::int64_t limit = std::int64_t{1} << (8 * length - 1);
        if (value < -limit || value >= limit) return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    const auto u = static_cast<std::uint64_t>(value);
    for (int i = 0; i < length; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace titan::codec
