/*
 * Checks how doubles become text, through general, fixed, exponent, currency and mask formats, and
 * how text becomes doubles. Most tests run a table of inputs against exact strings, so a change in
 * rounding, sign or separators shows up directly. Separators come either from a TFormatSettings
 * passed to the call or from the process-wide one, which the fixture resets around each test. The
 * last test repeats a sample of the calls while CommaLocale holds the C locale of the process on a
 * decimal comma where it can, and puts the old locale back afterwards.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Resetting on both sides keeps a test independent of earlier changes to the shared settings and
// stops its own changes from reaching later tests.
class Float : public ::testing::Test {
protected:
    void SetUp() override { rtl::ResetFormatSettings(); }
    void TearDown() override { rtl::ResetFormatSettings(); }
};

TEST_F(Float, FloatToStrGeneralFormat)
{
    struct Case {
        double value;
        const char* expected;
    };
    // Values are rounded to 15 significant digits, so 0.1 + 0.2, stored as slightly more than 0.3,
    // prints as 0.3. Exponent form starts at 1E15 and below 0.00001. Trailing zeros and the sign
    // of a negative zero are dropped.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {100, "100"},
        {1234.5, "1234.5"},
        {-0.5, "-0.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.00001, "0.00001"},  // the smallest value still written out
        {0.000001, "1E-6"},
        {-1e-10, "-1E-10"},
        {0.000123456, "0.000123456"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {123456789012345.6, "123456789012346"},
        {9999999999999995.0, "1E16"},  // rounding up to 15 digits adds a digit
        {123456789012345678.0, "1.23456789012346E17"},
        {1.5e300, "1.5E300"},
        {2.2250738585072014e-308, "2.2250738585072E-308"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},  // a subnormal holds one digit
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case& c : cases) EXPECT_EQ(rtl::FloatToStr(c.value), c.expected) << c.expected;
}

TEST_F(Float, FloatToStrF)
{
    struct Case {
        double value;
        rtl::TFloatFormat format;
        // The meaning of digits depends on the format: decimal places for fixed, number and
        // currency, but the least number of exponent digits for exponent and general. Precision is
        // the count of significant digits.
        int precision, digits;
        const char* expected;
    };
    // Precision is applied before the decimal places, so 1234.5678 with precision 4 first becomes
    // 1235 and is then filled with zeros. Halves round away from zero, and a negative value that
    // rounds to zero loses its sign: -0.004 gives 0.00 while -0.005 gives -0.01.
    const Case cases[] = {
        {1234.5678, rtl::ffFixed, 15, 2, "1234.57"},
        {1234.5678, rtl::ffNumber, 15, 2, "1,234.57"},
        {1234.5678, rtl::ffFixed, 15, 0, "1235"},
        {0.5, rtl::ffFixed, 15, 0, "1"},
        {1.5, rtl::ffFixed, 15, 4, "1.5000"},
        {1234.5678, rtl::ffFixed, 4, 3, "1235.000"},  // four significant digits, then three places
        {-0.004, rtl::ffFixed, 15, 2, "0.00"},
        {-0.005, rtl::ffFixed, 15, 2, "-0.01"},
        {123, rtl::ffNumber, 15, 0, "123"},
        {-1234567.891, rtl::ffNumber, 15, 1, "-1,234,567.9"},
        {1e20, rtl::ffFixed, 15, 2, "1E20"},  // more integer digits than the precision
        {1234.5678, rtl::ffExponent, 4, 2, "1.235E+03"},
        {0.00012, rtl::ffExponent, 3, 0, "1.20E-4"},
        {0, rtl::ffExponent, 3, 3, "0.00E+000"},
        {-5, rtl::ffExponent, 1, 1, "-5E+0"},
        {1e100, rtl::ffExponent, 2, 2, "1.0E+100"},
        {1234.5, rtl::ffGeneral, 3, 0, "1.23E3"},
        {1234.5, rtl::ffGeneral, 4, 2, "1235"},
        {0.000001, rtl::ffGeneral, 15, 2, "1E-06"},
        {1234567.891, rtl::ffCurrency, 15, 2, "$1,234,567.89"},
        {-5, rtl::ffCurrency, 15, 2, "($5.00)"},
        {std::numeric_limits<double>::quiet_NaN(), rtl::ffFixed, 15, 2, "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtl::FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected) << c.expected;
}

TEST_F(Float, CurrencyLayouts)
{
    // A local settings object is passed to each call, so the shared settings stay untouched.
    rtl::TFormatSettings fs;
    fs.CurrencyString = "EUR";
    const char* positive[] = {"EUR1.50", "1.50EUR", "EUR 1.50", "1.50 EUR"};
    for (int i = 0; i < 4; ++i) {
        fs.CurrencyFormat = i;
        EXPECT_EQ(rtl::FloatToStrF(1.5, rtl::ffCurrency, 15, 2, fs), positive[i]) << i;
    }
    // The position in the array is the NegCurrFormat value, so the order of the strings is part of
    // the check: 0 is "(EUR1.50)", 5 is "-1.50EUR" and 15 is "(1.50 EUR)".
    const char* negative[] = {"(EUR1.50)", "-EUR1.50",  "EUR-1.50",  "EUR1.50-",  "(1.50EUR)",  "-1.50EUR",
                              "1.50-EUR",  "1.50EUR-",  "-1.50 EUR", "-EUR 1.50", "1.50 EUR-",  "EUR 1.50-",
                              "EUR -1.50", "1.50- EUR", "(EUR 1.50)", "(1.50 EUR)"};
    for (int i = 0; i < 16; ++i) {
        fs.NegCurrFormat = i;
        EXPECT_EQ(rtl::FloatToStrF(-1.5, rtl::ffCurrency, 15, 2, fs), negative[i]) << i;
    }
}

TEST_F(Float, FormatFloatMasks)
{
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    };
    // A 0 forces a digit and a # shows one only when the number has it, so 0.5 is "0.50" under
    // #0.00 but ".5" under #.##. Rounding follows the decimal digits and not the exact binary
    // value: 2.675 is stored slightly below that figure and still gives 2.68. Digits after the
    // fifteenth print as zeros. In an exponent mask the number of integer places sets the scale,
    // so 1234.5 under 00.0E+0 becomes 12.3E+2.
    const Case cases[] = {
        {"#,###,##0.00", 0, "0.00"},
        {"#,###,##0.00", 1234.5, "1,234.50"},
        {"#,###,##0.00", -1234.5, "-1,234.50"},
        {"#,###,##0.00", 1234567.891, "1,234,567.89"},
        {"#,###,##0.00", 999.999, "1,000.00"},
        {"#,###,##0.00", 999999.995, "1,000,000.00"},
        {"#,###,##0.00", 2.675, "2.68"},
        {"#,###,##0.00", -0.001, "0.00"},
        {"#,###,##0.00", 12345678901.23, "12,345,678,901.23"},
        {"#,###,##0.00", 1e20, "100,000,000,000,000,000,000.00"},
        {"#,###,##0.00", 123456789012345678.0, "123,456,789,012,346,000.00"},
        {"###,#00.00", 0, "00.00"},
        {"###,#00.00", 5, "05.00"},
        {"###,#00.00", -7.125, "-07.13"},
        {"###,#00.00", 123, "123.00"},
        {"###,#00.00", 1234.5, "1,234.50"},
        {"###,#00.00", 1234567, "1,234,567.00"},
        {"0.00", 0, "0.00"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 0.005, "0.01"},
        {"0.00", 0.004999, "0.00"},
        {"0.00", 0.125, "0.13"},  // half away from zero, not to even
        {"0.00", -0.125, "-0.13"},
        {"0.00", -0.001, "0.00"},
        {"0.00", -0.005, "-0.01"},
        {"0.00", 1234.5, "1234.50"},
        {"0.00", 1e15, "1000000000000000.00"},
        {"#0.00", 0, "0.00"},
        {"#0.00", 0.5, "0.50"},
        {"#0.00", -3, "-3.00"},
        {"#0.00", 99.995, "100.00"},
        {"#,##0", 0, "0"},
        {"#,##0", 0.4, "0"},
        {"#,##0", -0.4, "0"},
        {"#,##0", 0.5, "1"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", -1234567, "-1,234,567"},
        {"0000", 5, "0005"},
        {"0000", 2.5, "0003"},
        {"0000", -12, "-0012"},
        {"0000", 12345, "12345"},
        {"##0.0", 0, "0.0"},
        {"##0.0", 123.45, "123.5"},
        {"##0.0", 1234.56, "1234.6"},
        {"##0.0", -0.04, "0.0"},
        {"##0.0", -0.05, "-0.1"},
        {"0,000", 5, "0,005"},
        {"#.##", 0.5, ".5"},
        {"#.##", 0, ""},
        {"0.##", 1.5, "1.5"},
        {"0.##", 2, "2"},
        {"0.0#", 0.05, "0.05"},
        {"#", 0, ""},
        // quoted literals and other characters
        {"'$'#,##0.00", 5, "$5.00"},
        {"\"Total: \"0", 3, "Total: 3"},
        {"0.00 DR", 5, "5.00 DR"},
        {"'0#.,;'0", 7, "0#.,;7"},
        {"(000) 000-0000", 8005551234.0, "(800) 555-1234"},
        // sections
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
        {"0.00;;'zero'", -1, "-1.00"},  // an empty negative section borrows the positive one
        {"0.00;;'zero'", 0, "zero"},
        {"0.00;-0.00;'nil'", -0.001, "nil"},  // shows as zero, so the zero section
        {"0.00;-0.00;'nil'", 0.004, "nil"},
        {"0.00;-0.00;", 0, "0.00"},
        {"0.00;'minus';'zero';ignored", -2, "minus"},
        {"", 1234.5, "1234.5"},
        {";(0)", 1234.5, "1234.5"},
        // exponents
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.00e+00", 0, "0.00e+00"},
        {"0.0E+0", -5, "-5.0E+0"},
        {"0.###E-0", 1234, "1.234E3"},
        {"00.0E+0", 1234.5, "12.3E+2"},
        {"0E+0", 9.6, "1E+1"},
        {"0.00E", 1.5, "1.50E"},  // no sign: an ordinary letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtl::FormatFloat(c.mask, c.value), c.expected) << c.mask << " of " << c.value;
}

TEST_F(Float, FormatFloatFollowsTheSeparators)
{
    // In a mask the dot always marks the decimal point and the comma always asks for grouping. The
    // settings decide only which characters are printed, so the mask is the same for every
    // country.
    rtl::TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    EXPECT_EQ(rtl::FormatFloat("#,###,##0.00", 1234567.891, fs), "1.234.567,89");
    EXPECT_EQ(rtl::FloatToStr(-1234.5, fs), "-1234,5");
    EXPECT_EQ(rtl::FloatToStrF(1234.5, rtl::ffNumber, 15, 1, fs), "1.234,5");

    // The overload without a settings argument reads the shared settings at the time of the call.
    rtl::FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(rtl::FormatFloat("0.00", 2.5), "2,50");
}

TEST_F(Float, StrToFloat)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Spaces at either end are skipped, but a tab is not. Digits are needed on at least one side
    // of the point and after an exponent letter. A value too small for a double becomes 0 and
    // succeeds, while one too large fails. Grouping separators, hexadecimal, inf and nan are
    // refused.
    const Case cases[] = {
        {"1.5", true, 1.5},
        {"  1.5  ", true, 1.5},
        {"-1.5", true, -1.5},
        {"+1.5", true, 1.5},
        {"0", true, 0},
        {"007", true, 7},
        {"1e3", true, 1000},
        {"1E-3", true, 0.001},
        {"1.5e+2", true, 150},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"-.25E1", true, -2.5},
        {"0.1", true, 0.1},
        {"123456789012345678901234567890", true, 123456789012345678901234567890.0},
        {"1e-400", true, 0},  // below the smallest double
        {"0.000e999999", true, 0},
        {"1e400", false, 0},
        {"1,5", false, 0},
        {"1,234.5", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1e 5", false, 0},
        {"--1", false, 0},
        {"1.2.3", false, 0},
        {"1 2", false, 0},
        {"\t1", false, 0},
        {"0x10", false, 0},
        {"$10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1.5x", false, 0},
    };
    for (const Case& c : cases) {
        double v = -999;
        EXPECT_EQ(rtl::TryStrToFloat(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            // The comparison is exact, so parsing has to give the very double the compiler makes
            // from the same literal.
            EXPECT_EQ(v, c.value) << '"' << c.text << '"';
        }
        // The fallback variant must agree with the result of TryStrToFloat on every row.
        EXPECT_EQ(rtl::StrToFloatDef(c.text, -999), c.ok ? c.value : -999) << '"' << c.text << '"';
    }
    try {
        rtl::StrToFloat("1,5");
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
    }
}

TEST_F(Float, StrToFloatUsesTheDecimalSeparatorSetting)
{
    rtl::FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(rtl::StrToFloat(" 1,5 "), 1.5);
    EXPECT_EQ(rtl::StrToFloat("-1,25E2"), -125);
    double v = 0;
    // The separator is replaced and not merely added to, so the dot stops being accepted.
    EXPECT_FALSE(rtl::TryStrToFloat("1.5", v));
    EXPECT_EQ(rtl::FloatToStr(1.5), "1,5");
}

// Makes the C locale one whose decimal point is a comma: an installed one, or one
// compiled for the test from the system's locale sources; C.UTF-8 when neither works.
class CommaLocale {
public:
    // A null name only asks for the current locale. The text it returns may be overwritten by the
    // next setlocale call, so it is copied at once.
    CommaLocale() : saved_(std::setlocale(LC_ALL, nullptr))
    {
        // The first installed locale with a decimal comma ends the search and nothing has to be
        // compiled.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
            if (Use(name)) return;
        if (Build("de_DE") && Use("de_DE.UTF-8")) return;
        // With this fallback comma() stays false, and the test still runs without the check that
        // needs a comma.
        Use("C.UTF-8");
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, saved_.c_str());
        if (!dir_.empty()) {
            if (savedLocPath_)
                setenv("LOCPATH", savedLocPath_->c_str(), 1);
            else
                unsetenv("LOCPATH");
            std::filesystem::remove_all(dir_);
        }
    }
    const std::string& name() const { return name_; }
    bool comma() const { return comma_; }

private:
    // Changes the locale of the process even when it returns false: a locale that exists but uses
    // a dot stays in force until the next successful call. The name C.UTF-8 is accepted without a
    // comma because it is the last resort.
    bool Use(const char* name)
    {
        if (!std::setlocale(LC_ALL, name)) return false;
        name_ = name;
        comma_ = std::string(std::localeconv()->decimal_point) == ",";
        return comma_ || name_ == "C.UTF-8";
    }

    bool Build(const char* source)
    {
        // A writable array is needed, since mkdtemp replaces the X characters in place with the
        // name it chose.
        char pattern[] = "/tmp/qv-locale-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        // Stored before localedef runs, so the destructor removes the directory even when a later
        // step fails.
        dir_ = pattern;
        // The slash in the target makes localedef write to this directory and not to the system's
        // archive. Its last part has to match the name later given to setlocale, de_DE.UTF-8.
        const std::string target = dir_ + "/" + source + ".UTF-8";
        std::vector<std::string> args = {"localedef", "-i", source, "-f", "UTF-8", target};
        std::vector<char*> argv;
        // The pointers refer to the strings in args, so args must not change or go away until the
        // process has been started. The list has to end with a null pointer.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // Looks for the program in PATH and starts it without a shell. A result other than 0 means
        // it could not be started, for example because it is not installed.
        if (posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) != 0) return false;
        int status = 0;
        // Waiting also clears the finished child process. A child ended by a signal counts as a
        // failure, as does a nonzero exit code.
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("LOCPATH")) savedLocPath_ = old;
        // Makes setlocale search the new directory, so the next Use call can find the compiled
        // locale.
        setenv("LOCPATH", dir_.c_str(), 1);
        return true;
    }

    std::string saved_;
    std::string name_;
    std::string dir_;
    std::optional<std::string> savedLocPath_;
    bool comma_ = false;
};

// The C locale of the process must not reach any conversion.
TEST_F(Float, NumberRoutinesIgnoreTheCLocale)
{
    // Has to live until the end of the test, because its destructor puts the previous locale back.
    const CommaLocale locale;
    // The name is empty only if no locale could be set at all.
    ASSERT_FALSE(locale.name().empty());
    // Puts the locale in the test report, which shows whether a run really used a decimal comma.
    RecordProperty("locale", locale.name());
    if (locale.comma()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        // Proves that the C library itself now prints a comma. Without this the checks below could
        // pass with no foreign locale in effect.
        ASSERT_STREQ(buf, "1,5") << "the locale is not in force";
    }

    EXPECT_EQ(rtl::FloatToStr(1234.5), "1234.5");
    EXPECT_EQ(rtl::FloatToStr(1.5e-7), "1.5E-7");
    EXPECT_EQ(rtl::FormatFloat("#,###,##0.00", 1234567.891), "1,234,567.89");
    EXPECT_EQ(rtl::FloatToStrF(1234.5, rtl::ffNumber, 15, 2), "1,234.50");
    EXPECT_EQ(rtl::Format("%.2f|%n|%8d", 2.675, 1234.5, 42), "2.68|1,234.50|      42");
    EXPECT_EQ(rtl::StrToFloat("1234.5"), 1234.5);
    EXPECT_EQ(rtl::StrToFloat("-1.5e3"), -1500);
    double v = 0;
    // The comma is the locale's decimal mark but not the one in the settings, so it must still be
    // refused.
    EXPECT_FALSE(rtl::TryStrToFloat("1,5", v));
    EXPECT_EQ(rtl::StrToInt("1234"), 1234);
}

}  // namespace
