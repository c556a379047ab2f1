/*
 * Checks the text form of numbers in the reports and of the result file as a whole: up to 15
 * significant digits, no trailing zeros, an exponent for very small and very large values, and CR
 * LF after each line.
 */
#include <gtest/gtest.h>

#include "dashboard/DashNumbers.h"
#include "platform/rtl/FormatSettings.h"

namespace {

TEST(DashNumberText, GeneralDecimalForm) {
    struct Case {
        double value;
        const char* text;
    };
    // The limits lie between neighbouring rows: 0.00001 is written out but 0.000001 is not, and
    // 1E15 would need a sixteenth digit.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},  // a negated empty payment sum
        {-1234.5, "-1234.5"},
        {1234.5, "1234.5"},
        {0.3, "0.3"},
        {0.1 + 0.2, "0.3"},  // 0.30000000000000004 has more than 15 significant digits
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-0.0000025, "-2.5E-6"},
        {123456789012345.6, "123456789012346"},
        {1234567.891234567, "1234567.89123457"},
        {999999999.99, "999999999.99"},
        {1e15, "1E15"},
    };
    for (const Case& c : cases) EXPECT_EQ(dashboard::DashNumberText(c.value), c.text) << c.text;
}

TEST(DashNumberText, IgnoresTheWorkstationsSeparators) {
    rtl::FormatSettings.DecimalSeparator = ',';
    rtl::FormatSettings.ThousandSeparator = '.';
    const std::string text = dashboard::DashNumberText(1234567.25);
    // The settings are global, so they are restored before the check, with the text already taken.
    rtl::ResetFormatSettings();
    EXPECT_EQ(text, "1234567.25");
}

// An empty line still gets its line end, whereas an empty list gives no text at all.
TEST(ResultFileText, EveryLineEndsWithCrLf) {
    EXPECT_EQ(dashboard::ResultFileText({"", "0", "Smith, Ann"}), "\r\n0\r\nSmith, Ann\r\n");
    EXPECT_EQ(dashboard::ResultFileText({}), "");
}

}  // namespace
