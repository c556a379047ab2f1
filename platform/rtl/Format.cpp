// Format: the directive language of the system's report lines and keys.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace rtl {
namespace {

// Expands '%' directives in a text with values from an argument list. FormatArray runs one
// Formatter, whose Run copies plain characters and hands each directive to Directive, which reads
// index, width, precision and type in that order and pads the converted text. All steps share
// pos_, the place in the format, and next_, the argument due next, so the order of reading decides
// which argument goes where. Any mismatch throws EConvertError, so a caller gets the whole text or
// none.
constexpr long kMaxWidth = 1 << 20;  // beyond any line the system writes

class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArg> args) : format_(format), args_(args) {}

    std::string Run()
    {
        std::string out;
        out.reserve(format_.size() + 16 * args_.size());
        while (pos_ < format_.size()) {
            const char c = format_[pos_++];
            if (c != '%') {
                out.push_back(c);
                continue;
            }
            if (pos_ < format_.size() && format_[pos_] == '%') {
                ++pos_;
                out.push_back('%');
                continue;
            }
            Directive(out);
        }
        return out;
    }

private:
    [[noreturn]] void Invalid() const
    {
        throw EConvertError("Format '" + std::string(format_) + "' invalid or incompatible with argument");
    }

    // Each call uses up an argument, so a '*' width or precision takes its value ahead of the one
    // to be shown: "%*d" needs two.
    const FormatArg& NextArg()
    {
        if (next_ >= args_.size()) throw EConvertError("No argument for format '" + std::string(format_) + "'");
        return args_[next_++];
    }

    bool IsDigitAt(std::size_t at) const
    {
        return at < format_.size() && format_[at] >= '0' && format_[at] <= '9';
    }

    // A number written in the directive or "*" taken from the arguments.
    std::optional<long> Number()
    {
        if (pos_ < format_.size() && format_[pos_] == '*') {
            ++pos_;
            const FormatArg& a = NextArg();
            // Clamped to one past the limit, not to the limit, so that the callers' range checks
            // still see an excessive value, and the cast to long loses nothing.
            if (a.kind() == FormatArg::Kind::Signed) return static_cast<long>(std::clamp<std::int64_t>(a.asSigned(), -kMaxWidth - 1, kMaxWidth + 1));
            if (a.kind() == FormatArg::Kind::Unsigned) return static_cast<long>(std::min<std::uint64_t>(a.asUnsigned(), kMaxWidth + 1));
            Invalid();
        }
        if (!IsDigitAt(pos_)) return std::nullopt;
        long n = 0;
        while (IsDigitAt(pos_)) {
            // Holding n at the limit plus one keeps a long run of digits from overflowing and
            // still lets the range check refuse it.
            n = std::min(n * 10 + (format_[pos_++] - '0'), kMaxWidth + 1);
        }
        return n;
    }

    void Directive(std::string& out)
    {
        // A leading number may be an argument index or the width; only a following ':' tells.
        // "%1:8d" sets the index to 1 and then reads width 8, "%8d" has width 8.
        std::optional<long> first = Number();
        if (first && pos_ < format_.size() && format_[pos_] == ':') {
            ++pos_;
            // Indexes count from 0. One equal to the argument count passes here and fails in
            // NextArg with the missing-argument message.
            if (*first < 0 || static_cast<std::size_t>(*first) > args_.size()) Invalid();
            // Later directives go on from here: after "%1:s" a plain "%s" takes argument 2.
            next_ = static_cast<std::size_t>(*first);
            first.reset();
        }
        bool left = false;
        long width = 0;
        if (first) {
            width = *first;
        } else {
            if (pos_ < format_.size() && format_[pos_] == '-') {
                left = true;
                ++pos_;
            }
            width = Number().value_or(0);
        }
        // Only a '*' can deliver a negative width; it means left-justified, as if '-' had been
        // written.
        if (width < 0) {
            left = true;
            width = -width;
        }
        if (width > kMaxWidth) Invalid();

        std::optional<long> precision;
        if (pos_ < format_.size() && format_[pos_] == '.') {
            ++pos_;
            precision = Number().value_or(0);
            // A negative '*' precision counts as none given, so the default of the type applies; a
            // point without a number means 0.
            if (*precision < 0) precision.reset();
            else if (*precision > kMaxWidth) Invalid();
        }
        if (pos_ >= format_.size()) Invalid();
        const char type = UpCase(format_[pos_++]);

        std::string text;
        switch (type) {
        case 'D': text = Integer(NextArg(), precision, Radix::Decimal); break;
        case 'U': text = Integer(NextArg(), precision, Radix::Unsigned); break;
        case 'X': text = Integer(NextArg(), precision, Radix::Hex); break;
        case 'E': text = Float(NextArg(), ffExponent, static_cast<int>(precision.value_or(15)), 3); break;
        // For F, N and M the precision is the number of decimals, while for E and G it is the
        // number of significant digits.
        case 'F': text = Float(NextArg(), ffFixed, 18, static_cast<int>(precision.value_or(2))); break;
        case 'G': text = Float(NextArg(), ffGeneral, static_cast<int>(precision.value_or(15)), 3); break;
        case 'N': text = Float(NextArg(), ffNumber, 18, static_cast<int>(precision.value_or(2))); break;
        case 'M':
            text = Float(NextArg(), ffCurrency, 18, static_cast<int>(precision.value_or(FormatSettings.CurrencyDecimals)));
            break;
        case 'S': {
            const FormatArg& a = NextArg();
            if (a.kind() == FormatArg::Kind::String)
                text = std::string(a.asString());
            else if (a.kind() == FormatArg::Kind::Char)
                text = std::string(1, a.asChar());
            else
                Invalid();
            // For text the precision is a maximum length: "%.3s" turns abcdef into abc.
            if (precision && text.size() > static_cast<std::size_t>(*precision))
                text.resize(static_cast<std::size_t>(*precision));
            break;
        }
        default:
            Invalid();
        }

        const std::size_t w = static_cast<std::size_t>(width);
        // The width is a minimum; longer text is never cut.
        if (text.size() >= w) {
            out += text;
        } else if (left) {
            out += text;
            out.append(w - text.size(), ' ');
        } else {
            out.append(w - text.size(), ' ');
            out += text;
        }
    }

    enum class Radix { Decimal, Unsigned, Hex };

    std::string Integer(const FormatArg& a, std::optional<long> precision, Radix radix)
    {
        bool negative = false;
        std::uint64_t magnitude = 0;
        if (a.kind() == FormatArg::Kind::Signed) {
            const std::int64_t v = a.asSigned();
            if (radix == Radix::Decimal) {
                negative = v < 0;
                // Subtracting in unsigned arithmetic also works for the smallest 64-bit value,
                // whose magnitude does not fit a signed integer.
                magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            } else {
                // An unsigned view of a negative value is its two's complement in the
                // argument's own width.
                magnitude = a.wide() ? static_cast<std::uint64_t>(v) : static_cast<std::uint32_t>(v);
            }
        } else if (a.kind() == FormatArg::Kind::Unsigned) {
            magnitude = a.asUnsigned();
        } else {
            Invalid();
        }
        // The longest result is a 64-bit value in decimal, 20 digits, so the conversion cannot run
        // out of room.
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, radix == Radix::Hex ? 16 : 10);
        std::string digits(buf, r.ptr);
        if (radix == Radix::Hex)
            for (char& c : digits) c = UpCase(c);
        // Pads the digits alone, before the sign is put in front: -42 under "%.5d" gives -00042.
        if (precision && digits.size() < static_cast<std::size_t>(*precision))
            digits.insert(0, static_cast<std::size_t>(*precision) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }

    std::string Float(const FormatArg& a, TFloatFormat format, int precision, int digits)
    {
        // Integers are not converted: "%f" with an integer argument raises the error.
        if (a.kind() != FormatArg::Kind::Float) Invalid();
        return FloatToStrF(a.asFloat(), format, precision, digits, FormatSettings);
    }

    // Views of the caller's text and arguments, not copies; both must stay alive until Run
    // returns.
    std::string_view format_;
    std::span<const FormatArg> args_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
};

}  // namespace

std::string FormatArray(std::string_view format, std::span<const FormatArg> args)
{
    return Formatter(format, args).Run();
}

}  // namespace rtl
