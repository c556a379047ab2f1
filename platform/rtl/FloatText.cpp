// Floating point to text and back. Every value passes through one decimal form: the
// shortest digits that read back as the same double, rounded half away from zero
// first to 15 significant digits and then to the places the caller shows. No binary
// arithmetic touches the digits, so 2.675 shows as 2.68 with two places although the
// double nearest to it lies just below.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace rtl {
namespace {

// Turns doubles into display text or scaled integers, and text back into doubles. ToDecimal does
// the rounding for every output path; the layout code then only places its digits: GeneralText,
// ExponentFormText and FixedBody behind FloatToStrF, ScanSection followed by MaskWriter behind
// FormatFloat. ParseFloat goes the other way, rewriting the input as plain ASCII and leaving the
// conversion to from_chars. The overloads without a settings argument read the shared
// FormatSettings at the time of the call; nothing else is kept between calls.
constexpr int kSignificantDigits = 15;
constexpr int kNoDecimalLimit = 100000;  // larger than any decimal exponent of a double

// value = 0.digits x 10^exponent; digits has no leading or trailing zeros and is empty
// for zero.
struct Decimal {
    bool negative = false;
    bool nan = false;
    bool infinite = false;
    // Position of the decimal point counted from the first digit: 1234.5 is digits 12345 with
    // exponent 4, and 0.05 is digits 5 with exponent -1.
    int exponent = 0;
    std::string digits;

    // Also true for nan and infinite values, whose digits stay empty, so a caller that can meet
    // those must test their flags first.
    bool isZero() const { return digits.empty(); }
};

void StripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero has a single form, exponent 0, so code that reads the exponent need not care how the
    // value became zero.
    if (d.digits.empty()) d.exponent = 0;
}

// Keep `keep` leading digits, rounding half away from zero. keep may be zero or below.
void RoundDigits(Decimal& d, int keep)
{
    // The cut lies more than one place above the first digit, so the value is below a tenth of the
    // last kept place and cannot round up: 0.009 to one decimal has exponent -2, keep -1, and
    // becomes zero.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // Missing digits are not padded here; DigitAt supplies the zeros when the number is written.
    if (static_cast<std::size_t>(keep) >= d.digits.size()) return;
    // The digits hold the magnitude only, so looking at the first dropped digit is enough to round
    // half away from zero for either sign.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        // The carry ran past the first digit. 9.99 to one decimal goes from 999 to 00, then to 100
        // with the exponent raised from 1 to 2, which is 10. With keep 0 the loop does not run at
        // all: 0.05 to one decimal becomes digit 1 with exponent 0, which is 0.1.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    // Both the cut and the carry can leave zeros at the end: 1.02 to one decimal keeps 10, which
    // must become 1 again.
    StripTrailingZeros(d);
}

// precision: significant digits kept (at most 15); decimals: digits kept after the
// decimal point.
Decimal ToDecimal(double value, int precision, int decimals)
{
    Decimal d;
    if (std::isnan(value)) {
        d.nan = true;
        return d;
    }
    if (std::isinf(value)) {
        d.infinite = true;
        d.negative = value < 0;
        return d;
    }
    // Negative zero compares equal to zero too, so it leaves here without a sign.
    if (value == 0) return d;

    char buf[64];
    // Without a precision argument to_chars yields the shortest digits that read back as the same
    // double; 64 characters hold that for any double, so the result needs no error check.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    int exp10 = 0;
    std::string_view expText = text.substr(e + 1);
    // from_chars accepts a minus but not a plus sign, and the scientific form writes one for
    // exponents of zero and above.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
    // The scientific form has one digit before the point and Decimal has none, hence the one more:
    // 1234.5 is written 1.2345e+03 and gets exponent 4.
    d.exponent = exp10 + 1;
    StripTrailingZeros(d);

    RoundDigits(d, std::clamp(precision, 1, kSignificantDigits));
    // exponent + decimals is the number of digits from the first one to the last decimal shown:
    // 2.675 with two decimals has exponent 1 and keeps 3 of the digits 2675, giving 268. The
    // exponent is read after the first rounding, which may have raised it.
    if (decimals < kNoDecimalLimit) RoundDigits(d, d.exponent + decimals);
    // The sign is settled after rounding, so -0.001 with two decimals shows as 0.00 and not as
    // -0.00.
    d.negative = value < 0 && !d.isZero();
    return d;
}

// Indexes on either side of the stored digits read as '0'. This gives back the trailing zeros that
// were stripped, as in 1200 stored as 12, and the zeros between the point and the first digit of a
// small fraction.
char DigitAt(const Decimal& d, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < d.digits.size() ? d.digits[static_cast<std::size_t>(index)]
                                                                            : '0';
}

// minDigits pads with zeros and never cuts; the sign is not counted, so 5 with alwaysSign and
// minDigits 3 gives +005.
std::string ExponentText(int exponent, bool alwaysSign, int minDigits)
{
    std::string s;
    if (exponent < 0)
        s.push_back('-');
    else if (alwaysSign)
        s.push_back('+');
    std::string n = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(n.size()) < minDigits) n.insert(0, static_cast<std::size_t>(minDigits) - n.size(), '0');
    return s + n;
}

std::string SpecialText(const Decimal& d)
{
    if (d.nan) return "NAN";
    return d.negative ? "-INF" : "INF";
}

// The integer part with optional grouping and `decimals` decimals, without a sign.
std::string FixedBody(const Decimal& d, int decimals, bool group, const TFormatSettings& fs)
{
    std::string intPart;
    if (d.exponent <= 0) {
        intPart = "0";
    } else {
        for (int i = 0; i < d.exponent; ++i) {
            intPart.push_back(DigitAt(d, i));
            // Integer digits still to come. In 1234567 the separator follows the first digit with
            // 6 left and the fourth with 3 left; the test for more than 0 keeps one from following
            // the last.
            const int left = d.exponent - 1 - i;
            if (group && left > 0 && left % 3 == 0) intPart.push_back(fs.ThousandSeparator);
        }
    }
    if (decimals > 0) {
        intPart.push_back(fs.DecimalSeparator);
        // For values below 0.1 the index starts negative and DigitAt returns the zeros: 0.05 has
        // exponent -1, so two decimals read indexes -1 and 0 and give 05.
        for (int i = 0; i < decimals; ++i) intPart.push_back(DigitAt(d, d.exponent + i));
    }
    return intPart;
}

// Plain notation where the number fits, else an exponent form, with no padding zeros after the
// last significant decimal. The precision serves twice: it limits the digits and sets the size at
// which the exponent form begins.
std::string GeneralText(double value, int precision, int expDigits, const TFormatSettings& fs)
{
    // ToDecimal still keeps at most 15 digits; a precision of 16 to 18 only lets longer whole
    // numbers stay in plain notation, filled up with zeros.
    precision = std::clamp(precision, 1, 18);
    const Decimal d = ToDecimal(value, precision, kNoDecimalLimit);
    if (d.nan || d.infinite) return SpecialText(d);
    if (d.isZero()) return "0";

    std::string s = d.negative ? "-" : "";
    // With precision 15, 1e20 has exponent 21 and shows as 1E20. On the small side 0.00001 has
    // exponent -4 and stays plain, while 0.000001 has exponent -5 and shows as 1E-6.
    if (d.exponent > precision || d.exponent < -4) {
        s.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            s.push_back(fs.DecimalSeparator);
            s.append(d.digits, 1);
        }
        s.push_back('E');
        s += ExponentText(d.exponent - 1, false, std::clamp(expDigits, 0, 4));
        return s;
    }
    if (d.exponent <= 0) {
        s.push_back('0');
        s.push_back(fs.DecimalSeparator);
        s.append(static_cast<std::size_t>(-d.exponent), '0');
        s += d.digits;
        return s;
    }
    for (int i = 0; i < d.exponent; ++i) s.push_back(DigitAt(d, i));
    if (d.digits.size() > static_cast<std::size_t>(d.exponent)) {
        s.push_back(fs.DecimalSeparator);
        s.append(d.digits, static_cast<std::size_t>(d.exponent));
    }
    return s;
}

// One digit before the point and precision - 1 after it, zeros included: 1234.5 with precision 3
// and three exponent digits gives 1.23E+003.
std::string ExponentFormText(double value, int precision, int expDigits, const TFormatSettings& fs)
{
    precision = std::clamp(precision, 1, 18);
    const Decimal d = ToDecimal(value, precision, kNoDecimalLimit);
    if (d.nan || d.infinite) return SpecialText(d);
    std::string s = d.negative ? "-" : "";
    s.push_back(DigitAt(d, 0));
    if (precision > 1) {
        s.push_back(fs.DecimalSeparator);
        for (int i = 1; i < precision; ++i) s.push_back(DigitAt(d, i));
    }
    s.push_back('E');
    // Zero is stored with exponent 0, from which the subtraction would make E-1.
    s += ExponentText(d.isZero() ? 0 : d.exponent - 1, true, std::clamp(expDigits, 0, 4));
    return s;
}

// number comes without a sign, because the layout itself carries the minus or the brackets.
std::string CurrencyLayout(const std::string& number, bool negative, const TFormatSettings& fs)
{
    // In these patterns '1' stands for the number and '$' for CurrencyString; other characters are
    // copied. The setting is the index, so the order of the entries must not change.
    static constexpr const char* kPositive[] = {"$1", "1$", "$ 1", "1 $"};
    static constexpr const char* kNegative[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",
                                                "1-$",  "1$-",  "-1 $", "-$ 1", "1 $-", "$ 1-",
                                                "$ -1", "1- $", "($ 1)", "(1 $)"};
    const char* layout = negative ? kNegative[std::clamp(fs.NegCurrFormat, 0, 15)]
                                  : kPositive[std::clamp(fs.CurrencyFormat, 0, 3)];
    std::string s;
    for (const char* p = layout; *p; ++p) {
        if (*p == '$')
            s += fs.CurrencyString;
        else if (*p == '1')
            s += number;
        else
            s.push_back(*p);
    }
    return s;
}

// ---- FormatFloat --------------------------------------------------------------------

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// The mask split at ';' outside quotes; at most three sections count.
std::array<std::string_view, 3> SplitSections(std::string_view mask, int& count)
{
    std::array<std::string_view, 3> sections{};
    count = 0;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i <= mask.size() && count < 3; ++i) {
        // The bounds test lets the round at mask.size() through even inside an unclosed quote, so
        // the last section is still stored and simply runs to the end of the mask.
        if (i < mask.size() && quote) {
            if (mask[i] == quote) quote = 0;
            continue;
        }
        if (i < mask.size() && IsQuote(mask[i])) {
            quote = mask[i];
            continue;
        }
        if (i == mask.size() || mask[i] == ';') {
            sections[static_cast<std::size_t>(count++)] = mask.substr(start, i - start);
            start = i + 1;
        }
    }
    return sections;
}

struct SectionLayout {
    int digitCount = 0;      // digit placeholders in all
    int decimalIndex = -1;   // placeholders before the decimal point
    int forcedInteger = 0;   // integer places from the first '0' to the point
    int forcedDecimals = 0;  // decimal places up to the last '0'
    bool thousands = false;
    bool scientific = false;
};

// First of two passes over a section: the places must be counted before the first digit can be
// written. For "#,##0.00" this gives digitCount 6, decimalIndex 4, forcedInteger 1 and
// forcedDecimals 2. It must recognise quotes and exponents just as MaskWriter::Write does, or the
// counts no longer match the placeholders met there.
SectionLayout ScanSection(std::string_view section)
{
    SectionLayout l;
    int firstZero = -1;
    int lastZeroEnd = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        switch (c) {
        case '#':
            ++l.digitCount;
            break;
        case '0':
            if (firstZero < 0) firstZero = l.digitCount;
            ++l.digitCount;
            lastZeroEnd = l.digitCount;
            break;
        case '.':
            if (l.decimalIndex < 0) l.decimalIndex = l.digitCount;
            break;
        case ',':
            l.thousands = true;
            break;
        case '"':
        case '\'': {
            const std::size_t close = section.find(c, i + 1);
            i = close == std::string_view::npos ? section.size() : close;
            break;
        }
        case 'E':
        case 'e':
            if (i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
                l.scientific = true;
                // The zeros after E+ or E- set the width of the exponent; counted as placeholders
                // they would raise the number of digits kept.
                i += 1;
                while (i + 1 < section.size() && section[i + 1] == '0') ++i;  // exponent digits
            }
            break;
        default:
            break;
        }
    }
    if (l.decimalIndex < 0) l.decimalIndex = l.digitCount;
    l.forcedInteger = firstZero < 0 ? 0 : std::max(0, l.decimalIndex - firstZero);
    l.forcedDecimals = std::max(0, lastZeroEnd - l.decimalIndex);
    return l;
}

// Writes the section's picture with the rounded value. The digits of the integer part
// that the picture has no place for all come out at its first placeholder; places the
// value does not fill print '0' only from the first '0' on, and decimals past the last
// '0' print only while digits remain.
class MaskWriter {
public:
    // Holds references to all three arguments, so they must outlive the writer. Write uses up the
    // counters, so a writer serves for one call.
    MaskWriter(const Decimal& d, const SectionLayout& l, const TFormatSettings& fs) : d_(d), l_(l), fs_(fs)
    {
        if (l.scientific) {
            // In scientific notation the picture fixes how many digits stand before the point,
            // whatever the size of the value, so there is no surplus or shortage to level out.
            place_ = l.decimalIndex;
            delta_ = 0;
        } else {
            delta_ = d.exponent - l.decimalIndex;
            // Starts at the larger of the digits the value has and the places the picture has.
            // 1234567.89 under "#,##0.00" has exponent 7 against 4 places, so place_ is 7 and
            // delta_ is 3.
            place_ = delta_ >= 0 ? d.exponent : l.decimalIndex;
        }
    }

    std::string Write(std::string_view section, bool minus)
    {
        if (minus) out_.push_back('-');
        for (std::size_t i = 0; i < section.size(); ++i) {
            const char c = section[i];
            switch (c) {
            case '#':
            case '0':
                Placeholder();
                break;
            case '.':
            case ',':
                break;  // the point and the grouping come from the places themselves
            case '"':
            case '\'': {
                const std::size_t close = section.find(c, i + 1);
                const std::size_t end = close == std::string_view::npos ? section.size() : close;
                out_.append(section.substr(i + 1, end - i - 1));
                i = end;
                break;
            }
            case 'E':
            case 'e':
                if (i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
                    const bool plus = section[i + 1] == '+';
                    i += 1;
                    int zeros = 0;
                    while (i + 1 < section.size() && section[i + 1] == '0') {
                        ++i;
                        ++zeros;
                    }
                    out_.push_back(c);
                    // The point stands after decimalIndex digits, so the exponent drops by that
                    // many: 1234 under "0.00E+00" has exponent 4 and one integer place, which
                    // gives 1.23E+03.
                    const int exponent = d_.isZero() ? 0 : d_.exponent - l_.decimalIndex;
                    out_ += ExponentText(exponent, plus, std::min(zeros, 4));
                } else {
                    out_.push_back(c);
                }
                break;
            default:
                out_.push_back(c);
                break;
            }
        }
        return out_;
    }

private:
    void WriteDigit(char digit)
    {
        // The separator is written only together with a first decimal, so 5 under "0.##" shows as
        // 5 without a trailing point.
        if (place_ == 0) out_.push_back(fs_.DecimalSeparator);
        out_.push_back(digit);
        --place_;
        if (l_.thousands && place_ > 0 && place_ % 3 == 0) out_.push_back(fs_.ThousandSeparator);
    }

    // Once the digits run out, integer places still get zeros, because place_ is positive there:
    // 1200 is stored as 12. After the point zeros go on only up to the last '0' of the mask.
    void NextDigit()
    {
        if (next_ < d_.digits.size()) {
            WriteDigit(d_.digits[next_++]);
        } else if (place_ > -l_.forcedDecimals) {
            WriteDigit('0');
        } else {
            --place_;
        }
    }

    void Placeholder()
    {
        // The value has fewer integer digits than the picture. 5 under "000" writes 0 twice before
        // its digit, under "##0" it skips two places. For 0.05 under "0.00" the same branch writes
        // the zero after the point, since place_ is then 0.
        if (delta_ < 0) {
            ++delta_;
            if (place_ <= l_.forcedInteger)
                WriteDigit('0');
            else
                --place_;
            return;
        }
        // Only the first placeholder finds delta_ above 0, so it writes all the surplus digits and
        // then its own.
        for (; delta_ > 0; --delta_) NextDigit();
        NextDigit();
    }

    const Decimal& d_;
    const SectionLayout& l_;
    const TFormatSettings& fs_;
    std::string out_;
    std::size_t next_ = 0;
    int place_ = 0;  // integer places still to write; 0 at the point, negative after it
    int delta_ = 0;  // integer digits beyond the picture's places (< 0: places beyond the digits)
};

// Reads "[blanks][sign]digits[sep digits][E[sign]digits][blanks]" into an ASCII number
// that from_chars understands whatever the decimal separator.
bool ParseFloat(std::string_view s, double& value, const TFormatSettings& fs)
{
    std::size_t i = 0;
    auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    while (i < s.size() && s[i] == ' ') ++i;

    std::string ascii;
    bool negative = false;
    // The sign must touch the number: in "- 5" the blank stops the digit loop, and the input is
    // refused for having no digits.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    int intDigits = 0, leadingZeros = 0, fracDigits = 0;
    bool seenNonZero = false;
    for (; isDigit(i); ++i, ++intDigits) {
        if (s[i] != '0') seenNonZero = true;
        // Leading integer zeros are left out, so the length of ascii tells the size of the integer
        // part.
        if (seenNonZero) ascii.push_back(s[i]);
    }
    const int significantInt = static_cast<int>(ascii.size());
    if (i < s.size() && s[i] == fs.DecimalSeparator) {
        ++i;
        ascii.push_back('.');
        for (; isDigit(i); ++i, ++fracDigits) {
            if (s[i] != '0') seenNonZero = true;
            // Zeros between the separator and the first non-zero digit, used below to tell
            // overflow from underflow.
            if (!seenNonZero) ++leadingZeros;
            ascii.push_back(s[i]);
        }
    }
    if (intDigits + fracDigits == 0) return false;

    long long exponent = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
        if (!isDigit(i)) return false;
        // Capped far beyond the range of a double, so a long run of exponent digits cannot
        // overflow the integer.
        for (; isDigit(i); ++i) exponent = std::min<long long>(exponent * 10 + (s[i] - '0'), 1000000);
        if (expNegative) exponent = -exponent;
    }
    while (i < s.size() && s[i] == ' ') ++i;
    // Anything left over makes the text invalid; grouping separators are not skipped. value is
    // untouched on this and every other failing return.
    if (i != s.size()) return false;

    if (!seenNonZero) {
        value = 0;
        return true;
    }
    ascii = (ascii.front() == '.' ? "0" : "") + ascii + "e" + std::to_string(exponent);
    double parsed = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    if (r.ec == std::errc::result_out_of_range) {
        // Below the smallest double reads as zero; above the largest is no number.
        const long long magnitude = (significantInt > 0 ? significantInt : -leadingZeros) + exponent;
        // magnitude is the decimal exponent of the first non-zero digit's place: 1e400 gives 1 +
        // 400 and is refused, 0.001e-400 gives -2 - 400 and reads as zero.
        if (magnitude > 0) return false;
        parsed = 0;
    } else if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    switch (format) {
    case ffGeneral:
        return GeneralText(value, precision, digits, fs);
    case ffExponent:
        return ExponentFormText(value, precision, digits, fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        precision = std::clamp(precision, 1, 18);
        digits = std::clamp(digits, 0, 18);
        const Decimal d = ToDecimal(value, precision, digits);
        if (d.nan || d.infinite) return SpecialText(d);
        // More integer digits than the precision allows fall back to the general form: 1e18 has
        // exponent 19 against at most 18, so it shows as 1E18 even under ffFixed.
        if (d.exponent > precision) return GeneralText(value, precision, 0, fs);
        const std::string body = FixedBody(d, digits, format != ffFixed, fs);
        if (format == ffCurrency) return CurrencyLayout(body, d.negative, fs);
        return d.negative ? "-" + body : body;
    }
    }
    return GeneralText(value, precision, digits, fs);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings);
}

std::string FloatToStr(double value, const TFormatSettings& fs)
{
    return GeneralText(value, kSignificantDigits, 0, fs);
}

std::string FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings);
}

// Picks a mask section by the sign of the value, rounds to the places that section has, and lets
// MaskWriter fill in the digits. An empty first section gives the FloatToStr text even when later
// sections are filled.
std::string FormatFloat(std::string_view mask, double value, const TFormatSettings& fs)
{
    int count = 0;
    const auto sections = SplitSections(mask, count);
    if (count == 0 || sections[0].empty() || std::isnan(value) || std::isinf(value))
        return FloatToStr(value, fs);

    // The section by the sign; an absent or empty one falls back to the positive one,
    // which then shows its own minus sign.
    auto pick = [&](int wanted) { return wanted < count && !sections[static_cast<std::size_t>(wanted)].empty() ? wanted : 0; };
    int index = pick(value > 0 ? 0 : value < 0 ? 1 : 2);

    SectionLayout layout = ScanSection(sections[static_cast<std::size_t>(index)]);
    // A scientific picture limits the significant digits, the others limit the decimals: "0.00"
    // gives 3 - 1 = 2.
    auto convert = [](double v, const SectionLayout& l) {
        return l.scientific ? ToDecimal(v, std::max(1, l.digitCount), kNoDecimalLimit)
                            : ToDecimal(v, kSignificantDigits, l.digitCount - l.decimalIndex);
    };
    Decimal d = convert(value, layout);
    if (d.isZero() && value != 0 && pick(2) == 2) {
        // A value that shows as zero at these places is shown as zero.
        index = 2;
        // The zero section has its own places, so both the layout and the digits must be made
        // anew. Under "0.00;(0.00);nil" the value -0.001 shows as nil.
        layout = ScanSection(sections[2]);
        d = convert(0.0, layout);
    }
    MaskWriter writer(d, layout, fs);
    // A section of its own for negative values shows the sign by its own text: -5 gives (5) under
    // "0;(0)" and -5 under "0".
    return writer.Write(sections[static_cast<std::size_t>(index)], d.negative && index == 0);
}

std::string FormatFloat(std::string_view mask, double value)
{
    return FormatFloat(mask, value, FormatSettings);
}

std::optional<std::int64_t> RoundToScaled(double value, int decimals)
{
    constexpr int kScaledDigits = 18;  // every number of 18 digits fits a signed 64-bit integer
    if (!std::isfinite(value) || decimals < 0 || decimals > kScaledDigits) return std::nullopt;
    const Decimal d = ToDecimal(value, kSignificantDigits, decimals);
    if (d.isZero()) return 0;
    // The digits kept end at or before the last place, so the whole number has one
    // digit for each place from the first digit down to the last decimal.
    const int digits = d.exponent + decimals;
    if (digits > kScaledDigits) return std::nullopt;
    std::int64_t scaled = 0;
    // Places past the stored digits count as zeros: 1234.5 with two decimals has 4 + 2 places and
    // gives 123450.
    for (int i = 0; i < digits; ++i) scaled = scaled * 10 + (DigitAt(d, i) - '0');
    return d.negative ? -scaled : scaled;
}

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs)
{
    return ParseFloat(s, value, fs);
}

bool TryStrToFloat(std::string_view s, double& value)
{
    return ParseFloat(s, value, FormatSettings);
}

double StrToFloat(std::string_view s, const TFormatSettings& fs)
{
    double v = 0;
    if (!ParseFloat(s, v, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return v;
}

double StrToFloat(std::string_view s)
{
    return StrToFloat(s, FormatSettings);
}

// Does not throw on unreadable text, unlike StrToFloat; the default is returned instead.
double StrToFloatDef(std::string_view s, double defaultValue)
{
    double v = 0;
    return ParseFloat(s, v, FormatSettings) ? v : defaultValue;
}

}  // namespace rtl
