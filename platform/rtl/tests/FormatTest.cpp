/*
 * Checks the Format directives: the text each one produces, how it picks its arguments, and the
 * errors it raises. Compile-time assertions fix which C++ types may become an argument, and tables
 * cover the rest by comparing whole strings. Format takes its arguments directly, while
 * FormatArray takes a list built at run time, which the error cases use to pair each format with
 * its own arguments. Separators and the currency layout come from the shared settings, which the
 * fixture resets around each test.
 */
#include "platform/rtl/SysUtils.h"

#include <QString>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using rtl::Format;

// Only the argument types the directives know are accepted, at compile time.
static_assert(std::is_constructible_v<rtl::FormatArg, int>);
static_assert(std::is_constructible_v<rtl::FormatArg, unsigned short>);
static_assert(std::is_constructible_v<rtl::FormatArg, double>);
static_assert(std::is_constructible_v<rtl::FormatArg, std::string>);
static_assert(std::is_constructible_v<rtl::FormatArg, const char*>);
static_assert(std::is_constructible_v<rtl::FormatArg, char>);
// A bool would otherwise convert silently to an integer, and a pointer to a bool, so both have to
// be excluded explicitly.
static_assert(!std::is_constructible_v<rtl::FormatArg, bool>);
static_assert(!std::is_constructible_v<rtl::FormatArg, int*>);
// Text held in a QString has to be converted to single-byte text first.
static_assert(!std::is_constructible_v<rtl::FormatArg, QString>);

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override { rtl::ResetFormatSettings(); }
    void TearDown() override { rtl::ResetFormatSettings(); }
};

// Arguments are taken in order, and a star takes one as width or precision before the value
// itself. An explicit index also moves the position for the directives after it: in "%1:s %s %0:s"
// the middle one continues with argument 2, which gives "b c a".
TEST_F(FormatTest, Directives)
{
    const std::string client = "ABC";
    struct Case {
        // The rows are formatted while the table is being built, so an exception from any of them
        // ends the test before the first comparison.
        std::string actual;
        const char* expected;
    };
    // Precision depends on the type: the most characters for a string, the least digits for an
    // integer, decimal places for f, n and m, and significant digits for e and g. The sign is not
    // counted, so "%5.3d" turns -5 into "-005" and then pads it to five. A negative star width
    // aligns to the left. For u and x the width of the argument's type matters: -1 gives
    // 4294967295 as an int but 18446744073709551615 as a 64-bit value.
    const Case cases[] = {
        // strings: width pads, precision cuts
        {Format("%-7.7s|", "abc"), "abc    |"},
        {Format("%-7.7s|", "abcdefghij"), "abcdefg|"},
        {Format("%7s|", "12"), "     12|"},
        {Format("%7s|", "123456789"), "123456789|"},
        {Format("%7.7s|", "ABCDEFGHI"), "ABCDEFG|"},
        {Format("%-7s%7s", client, "1"), "ABC          1"},
        {Format("%.0s|", "abc"), "|"},
        {Format("%s", 'x'), "x"},
        {Format("%s-%s", std::string("a"), std::string_view("b")), "a-b"},
        {Format("%-15s  %-17s", "9:00 am", "10:00 am"), "9:00 am          10:00 am         "},
        {Format("%-9s%-9s%-4s%-7s|", "Client:", "ABC", "CCA:", "X"), "Client:  ABC      CCA:X      |"},
        // integers
        {Format("%d", 0), "0"},
        {Format("%8d|", 42), "      42|"},
        {Format("%-8d|", 42), "42      |"},
        {Format("%3.3d", 7), "007"},
        {Format("%3.3d", 1234), "1234"},
        {Format("%.3d", -5), "-005"},
        {Format("%5.3d|", -5), " -005|"},
        {Format("%.0d", 0), "0"},
        {Format("%08d|", 5), "       5|"},  // a leading 0 is a width digit, not zero fill
        {Format("%d", std::numeric_limits<int>::min()), "-2147483648"},
        {Format("%d", std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
        {Format("%d", 4000000000u), "4000000000"},
        {Format("%d", static_cast<unsigned short>(65535)), "65535"},
        {Format("%u", -1), "4294967295"},
        {Format("%u", std::int64_t{-1}), "18446744073709551615"},
        {Format("%x", 255), "FF"},
        {Format("%.4x", 255), "00FF"},
        {Format("%x", -1), "FFFFFFFF"},
        {Format("%x", std::int64_t{-1}), "FFFFFFFFFFFFFFFF"},
        {Format("     [%d]", 3), "     [3]"},
        // floating point
        {Format("%10.2f|", 3.14159), "      3.14|"},
        {Format("%.2f", 2.675), "2.68"},
        {Format("%.2f", 1.005), "1.01"},
        {Format("%f", 1.5), "1.50"},
        {Format("%.0f", 2.5), "3"},
        {Format("%.2f", -0.001), "0.00"},
        {Format("%.2f", 1e16), "10000000000000000.00"},
        {Format("%.3f", 1.5f), "1.500"},
        {Format("%n", 1234567.891), "1,234,567.89"},
        {Format("%16n|", -1234.5), "       -1,234.50|"},
        {Format("%24n|", 0.0), "                    0.00|"},
        {Format("%20.2n|", 98765.4321), "           98,765.43|"},
        {Format("%.0n", 1234.5), "1,235"},
        {Format("%m", 1234.5), "$1,234.50"},
        {Format("%m", -5.0), "($5.00)"},
        {Format("%e", 1234.5), "1.23450000000000E+003"},
        {Format("%.3e", -1234.5), "-1.23E+003"},
        {Format("%g", 1234.5), "1234.5"},
        {Format("%.3g", 0.5), "0.5"},
        // percent, indexes, stars, case of the type letter
        {Format("100%%"), "100%"},
        {Format("%%%d%%", 5), "%5%"},
        {Format("%1:s %0:s", "a", "b"), "b a"},
        {Format("%1:s %s %0:s", "a", "b", "c"), "b c a"},
        {Format("%*d|", 5, 42), "   42|"},
        {Format("%-*.*s|", 6, 2, "abcdef"), "ab    |"},
        {Format("%*s|", -4, "ab"), "ab  |"},
        {Format("%D %S %X", 5, "s", 10), "5 s A"},
        {Format("plain text"), "plain text"},
        {Format(""), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(FormatTest, FollowsTheSeparators)
{
    rtl::FormatSettings.DecimalSeparator = ',';
    rtl::FormatSettings.ThousandSeparator = '.';
    EXPECT_EQ(Format("%.2f %n", 1.5, 1234567.5), "1,50 1.234.567,50");
}

TEST_F(FormatTest, WideFields)
{
    // The field is 2383 characters and the bar makes 2384, so a long line must come out whole.
    const std::string line = Format("%-2383s|", "x");
    // Stops the test on a wrong size, since the calls below need a string that is not empty.
    ASSERT_EQ(line.size(), 2384u);
    EXPECT_EQ(line.front(), 'x');
    EXPECT_EQ(line.substr(1, 2382), std::string(2382, ' '));
}

TEST_F(FormatTest, RuntimeArgumentList)
{
    const std::string a = "first", b = "second";
    // The named strings outlive the list, so the result holds whether or not an argument keeps its
    // own copy of the text.
    const std::vector<rtl::FormatArg> args{a, 7, 2.5, b};
    EXPECT_EQ(rtl::FormatArray("%s %d %.1f %s", args), "first 7 2.5 second");
}

TEST_F(FormatTest, MismatchesRaiseConvertError)
{
    struct Case {
        const char* format;
        std::vector<rtl::FormatArg> args;
        const char* message;
    };
    // There are two messages. A wrong type, an unknown letter, a broken directive, a width too
    // large to hold or an explicit index past the end counts as invalid. Running out of arguments
    // in sequence has its own message: in "%*d" with only 5, the star uses up the 5 and nothing is
    // left for the number. No integer is converted for "%f", nor a floating-point value for "%d".
    const std::vector<Case> cases = {
        {"%d", {"x"}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {'c'}, "Format '%d' invalid or incompatible with argument"},
        {"%x", {2.0}, "Format '%x' invalid or incompatible with argument"},
        {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
        {"%n", {"1"}, "Format '%n' invalid or incompatible with argument"},
        {"%s", {5}, "Format '%s' invalid or incompatible with argument"},
        {"%*d", {"5", 1}, "Format '%*d' invalid or incompatible with argument"},
        {"%y", {1}, "Format '%y' invalid or incompatible with argument"},
        {"%p", {1}, "Format '%p' invalid or incompatible with argument"},
        {"abc%", {}, "Format 'abc%' invalid or incompatible with argument"},
        {"%5", {1}, "Format '%5' invalid or incompatible with argument"},
        {"%-", {1}, "Format '%-' invalid or incompatible with argument"},
        {"%5-d", {1}, "Format '%5-d' invalid or incompatible with argument"},
        {"%3:d", {1}, "Format '%3:d' invalid or incompatible with argument"},
        {"%99999999999d", {1}, "Format '%99999999999d' invalid or incompatible with argument"},
        {"%d", {}, "No argument for format '%d'"},
        {"%s %s", {"a"}, "No argument for format '%s %s'"},
        {"%*d", {5}, "No argument for format '%*d'"},
    };
    for (const Case& c : cases) {
        try {
            rtl::FormatArray(c.format, c.args);
            // Records the failure without leaving the test, so the remaining formats are still
            // tried.
            ADD_FAILURE() << c.format << ": no exception";
        } catch (const rtl::EConvertError& e) {
            // The message quotes the whole format string and not just the failing directive, as
            // the "%s %s" row shows.
            EXPECT_STREQ(e.what(), c.message) << c.format;
        }
    }
}

}  // namespace
