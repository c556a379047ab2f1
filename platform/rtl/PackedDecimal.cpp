#include "platform/rtl/PackedDecimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/rtl/SysUtils.h"

namespace rtl {
namespace {

unsigned char Byte(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

double PowerOfTen(int exponent) {
    double p = 1;
    for (int i = 0; i < std::abs(exponent); ++i) p *= 10;
    return exponent < 0 ? 1 / p : p;
}

}  // namespace

std::string PackedDigitText(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += std::to_string(Byte(bytes, i) >> 4);
        if (i + 1 < bytes.size()) text += std::to_string(Byte(bytes, i) & 0x0F);
    }
    if (!bytes.empty() && (Byte(bytes, bytes.size() - 1) & 0x0F) != 0x0F) text.insert(0, "-");
    return text;
}

double PackedToNumber(std::string_view bytes, int decimals) {
    if (bytes.empty()) return 0.0;
    // The decimals go in as an exponent, so the text is read as the one decimal number
    // it stands for: no second rounding from dividing by a power of ten.
    const std::string text = PackedDigitText(bytes) + "e" + std::to_string(-decimals);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::int64_t PackedToScaledInt(std::string_view bytes) {
    const std::string text = PackedDigitText(bytes);
    if (text.empty()) return 0;
    std::int64_t v = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc::result_out_of_range)
        return text[0] == '-' ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return v;
}

std::optional<std::string> PackScaledInt(std::int64_t scaled, int length) {
    if (length < 1) return std::nullopt;
    const std::size_t places = 2 * static_cast<std::size_t>(length) - 1;
    // The magnitude as unsigned, so that the most negative value has one too.
    const std::uint64_t magnitude = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string digits = std::to_string(magnitude);
    if (digits.size() > places) return std::nullopt;
    digits.insert(0, places - digits.size(), '0');
    std::string out(static_cast<std::size_t>(length), '\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned high = static_cast<unsigned>(digits[2 * i] - '0');
        const unsigned low = i + 1 < out.size() ? static_cast<unsigned>(digits[2 * i + 1] - '0') : scaled < 0 ? 0x0Du : 0x0Fu;
        out[i] = static_cast<char>((high << 4) | low);
    }
    return out;
}

std::optional<std::string> PackNumber(double value, int length, int decimals) {
    const int places = 2 * length - 1;
    if (length < 1 || decimals < 0 || decimals > places || !std::isfinite(value)) return std::nullopt;
    const double largest = PowerOfTen(places - decimals) - PowerOfTen(-decimals);
    if (std::fabs(value) > largest + 0.004) return std::nullopt;
    // With three or more decimals the allowance reaches past the last place: such a value
    // rounds to a digit more than the field holds, and packing refuses it.
    const std::optional<std::int64_t> scaled = RoundToScaled(value, decimals);
    if (!scaled) return std::nullopt;
    return PackScaledInt(*scaled, length);
}

}  // namespace rtl
