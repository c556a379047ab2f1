/*
 * Pins down how integers are written as decimal and hexadecimal text and which texts read back as
 * 32-bit or 64-bit values. Each row of the reading tables goes through two entry points, one that
 * reports success and one that returns a fallback, so both must agree on what is valid. The
 * raising forms are checked last, down to the exact message.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Integer, IntToStrAndIntToHex)
{
    EXPECT_EQ(rtl::IntToStr(0), "0");
    EXPECT_EQ(rtl::IntToStr(-42), "-42");
    // The minimum has no positive counterpart in its own type, so a writer that negates first and
    // then emits digits would overflow here.
    EXPECT_EQ(rtl::IntToStr(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(rtl::IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    // Above the int maximum of 2147483647: narrowed to 32 signed bits it would print as
    // -294967296.
    EXPECT_EQ(rtl::IntToStr(4000000000u), "4000000000");
    EXPECT_EQ(rtl::IntToStr(static_cast<unsigned short>(65535)), "65535");

    EXPECT_EQ(rtl::IntToHex(255, 4), "00FF");
    // The second argument is a minimum width: 255 at width 4 is padded to 00FF, but six digits at
    // width 2 are not cut.
    EXPECT_EQ(rtl::IntToHex(0xABCDEF, 2), "ABCDEF");
    EXPECT_EQ(rtl::IntToHex(0, 0), "0");
    EXPECT_EQ(rtl::IntToHex(-1, 1), "FFFFFFFF");
    // A short is widened with its sign to 32 bits, giving eight digits rather than FFFE.
    EXPECT_EQ(rtl::IntToHex(static_cast<short>(-2), 1), "FFFFFFFE");
    EXPECT_EQ(rtl::IntToHex(std::int64_t{-1}, 1), "FFFFFFFFFFFFFFFF");
}

TEST(Integer, TryStrToIntAcceptsWhatTheSystemReads)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Hexadecimal may fill all 32 bits, so $FFFFFFFF reads as -1, while decimal 2147483648 is
    // refused as out of range.
    const Case cases[] = {
        {"0", true, 0},
        {"123", true, 123},
        {"   123", true, 123},
        {"+5", true, 5},
        {"-5", true, -5},
        {"  -0007", true, -7},
        {"$1F", true, 31},
        {"$ff", true, 255},
        {"0x1f", true, 31},
        {"0X10", true, 16},
        {"x1F", true, 31},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"$80000000", true, std::numeric_limits<int>::min()},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"123 ", false, 0},  // trailing blanks are not allowed
        {"\t123", false, 0}, // only blanks lead
        {"1 2", false, 0},
        {"1.5", false, 0},
        {"1e3", false, 0},
        {"--5", false, 0},
        {"+-5", false, 0},
        {"- 5", false, 0},
        {"$G", false, 0},
        {"12a", false, 0},
        {"1,000", false, 0},
    };
    for (const Case& c : cases) {
        int v = -999;
        EXPECT_EQ(rtl::TryStrToInt(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << '"' << c.text << '"';
        }
        // No row expects -999, so a returned fallback cannot be mistaken for a parsed value.
        EXPECT_EQ(rtl::StrToIntDef(c.text, -999), c.ok ? c.value : -999) << '"' << c.text << '"';
    }
}

TEST(Integer, Int64Range)
{
    struct Case {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    // With 64 bits the sign sits higher: $FFFFFFFF is now 4294967295, and sixteen F digits are
    // needed for -1.
    const Case cases[] = {
        {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"$FFFFFFFF", true, 0xFFFFFFFFll},
        {"4294967296", true, 4294967296ll},
        {"$1FFFFFFFFFFFFFFFF", false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t v = -999;
        EXPECT_EQ(rtl::TryStrToInt64(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        EXPECT_EQ(rtl::StrToInt64Def(c.text, -999), c.ok ? c.value : -999) << c.text;
    }
}

TEST(Integer, StrToIntRaisesWithTheTextQuoted)
{
    EXPECT_EQ(rtl::StrToInt(" -12"), -12);
    EXPECT_EQ(rtl::StrToInt64("$7FFFFFFFFFFFFFFF"), std::numeric_limits<std::int64_t>::max());
    try {
        rtl::StrToInt("12 ");
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        // The message quotes the text untrimmed, so the trailing blank that caused the refusal
        // stays visible.
        EXPECT_STREQ(e.what(), "'12 ' is not a valid integer value");
    }
    try {
        rtl::StrToInt64("");
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

}  // namespace
