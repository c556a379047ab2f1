#include "platform/titan/FieldCodec.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace titan::codec {
namespace {

unsigned char Byte(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

void AppendNibble(std::string& text, unsigned nibble) {
    if (nibble > 9) {
        text.push_back('1');
        nibble -= 10;
    }
    text.push_back(static_cast<char>('0' + nibble));
}

// value rounded to decimals places, halves away from zero, as decimal digits without
// a point. The shortest text that reads back as the same double is rounded, not the
// binary value, so that 0.285 rounds up as it is written.
std::string RoundedDigits(double magnitude, int decimals) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    std::string text(buf, res.ptr);
    std::string whole = text, fraction;
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        whole = text.substr(0, dot);
        fraction = text.substr(dot + 1);
    }
    const bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[static_cast<std::size_t>(decimals)] >= '5';
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    std::string digits = whole + fraction;
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

}  // namespace

double UnpackDecimal(std::string_view bytes, int decimals) {
    if (bytes.empty()) return 0.0;
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        AppendNibble(text, Byte(bytes, i) >> 4);
        if (i + 1 < bytes.size()) AppendNibble(text, Byte(bytes, i) & 0x0F);
    }
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    value /= std::pow(10.0, decimals);
    const bool negative = (Byte(bytes, bytes.size() - 1) & 0x0F) != 0x0F;
    return negative ? -value : value;
}

std::optional<std::string> PackDecimal(double value, int length, int decimals) {
    if (length <= 0 || !std::isfinite(value)) return std::nullopt;
    const std::size_t places = static_cast<std::size_t>(2 * length - 1);
    std::string digits = RoundedDigits(std::fabs(value), decimals);
    if (digits.size() > places) return std::nullopt;
    const bool negative = value < 0 && !digits.empty();
    digits.insert(digits.begin(), places - digits.size(), '0');
    std::string out(static_cast<std::size_t>(length), '\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned hi = static_cast<unsigned>(digits[2 * i] - '0');
        const unsigned lo = i + 1 < out.size() ? static_cast<unsigned>(digits[2 * i + 1] - '0') : (negative ? 0x0Du : 0x0Fu);
        out[i] = static_cast<char>((hi << 4) | lo);
    }
    return out;
}

std::optional<rtl::TDateTime> DecodeDate(std::string_view bytes) {
    if (bytes.size() < 4) return std::nullopt;
    const int day = Byte(bytes, 0), month = Byte(bytes, 1);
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
    if (hundredths > 99 || !rtl::TryEncodeTime(hours, minutes, seconds, hundredths * 10, time)) return std::nullopt;
    return time;
}

std::string EncodeTime(rtl::TDateTime time) {
    unsigned short hour = 0, minute = 0, second = 0, msec = 0;
    rtl::DecodeTime(time, hour, minute, second, msec);
    std::string out(4, '\0');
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
    if (n < 8 && (Byte(bytes, n - 1) & 0x80)) v |= ~std::uint64_t{0} << (8 * n);  // sign-extend
    return static_cast<std::int64_t>(v);
}

std::optional<std::string> EncodeInteger(std::int64_t value, int length) {
    if (length <= 0 || length > 8) return std::nullopt;
    if (length < 8) {
        const std::int64_t limit = std::int64_t{1} << (8 * length - 1);
        if (value < -limit || value >= limit) return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    const auto u = static_cast<std::uint64_t>(value);
    for (int i = 0; i < length; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace titan::codec
