// Bounded random input (fixed seed) for the readers: they must never misbehave, and
// what they accept must survive writing out and reading back.
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace {

constexpr int kRounds = 4000;

class RandomInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        rtl::ResetFormatSettings();
        rtl::SetClockForTest(rtl::EncodeDate(2026, 6, 15));
    }
    void TearDown() override
    {
        rtl::ResetFormatSettings();
        rtl::SetClockForTest(std::nullopt);
    }

    // Mostly characters the readers care about, now and then any byte.
    std::string RandomText(std::size_t maxLength)
    {
        static constexpr char kAlphabet[] = "0123456789 /.,:-+eE$xX";
        std::uniform_int_distribution<std::size_t> length(0, maxLength);
        std::uniform_int_distribution<int> pick(0, 9);
        std::uniform_int_distribution<std::size_t> fromAlphabet(0, sizeof kAlphabet - 2);
        std::uniform_int_distribution<int> anyByte(0, 255);
        std::string s(length(rng_), ' ');
        for (char& c : s) c = pick(rng_) == 0 ? static_cast<char>(anyByte(rng_)) : kAlphabet[fromAlphabet(rng_)];
        return s;
    }

    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    std::mt19937 rng_{20240314u};
};

TEST_F(RandomInput, Integers)
{
    int accepted = 0;
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = RandomText(12);
        int v = 0;
        std::int64_t v64 = 0;
        const bool ok = rtl::TryStrToInt(text, v);
        const bool ok64 = rtl::TryStrToInt64(text, v64);
        if (ok) {
            ++accepted;
            ASSERT_TRUE(ok64) << text;  // whatever fits 32 bits reads in 64 too
            EXPECT_EQ(rtl::StrToInt(rtl::IntToStr(v)), v) << text;
        }
        if (ok64) {
            EXPECT_EQ(rtl::StrToInt64(rtl::IntToStr(v64)), v64) << text;
        }
    }
    EXPECT_GT(accepted, 0);
}

TEST_F(RandomInput, Floats)
{
    int accepted = 0;
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = RandomText(14);
        double v = 0;
        if (!rtl::TryStrToFloat(text, v)) continue;
        ++accepted;
        ASSERT_TRUE(std::isfinite(v)) << text;
        // Fifteen digits read back give the same fifteen digits, and a value close by.
        const std::string shown = rtl::FloatToStr(v);
        const double back = rtl::StrToFloat(shown);
        EXPECT_EQ(rtl::FloatToStr(back), shown) << text;
        if (std::fabs(v) >= DBL_MIN) {
            EXPECT_LE(std::fabs(back - v), std::fabs(v) * 1e-14) << text;
        }
        // Every mask writes something without failing.
        EXPECT_NO_THROW(rtl::FormatFloat("#,###,##0.00;(#,##0.00);'-'", v));
    }
    EXPECT_GT(accepted, 0);
}

TEST_F(RandomInput, RandomDateText)
{
    const char* formats[] = {"M/d/yyyy", "dd/mm/yy", "yyyy/mm/dd"};
    int accepted = 0;
    for (int i = 0; i < kRounds; ++i) {
        rtl::FormatSettings.ShortDateFormat = formats[i % 3];
        const std::string text = RandomText(12);
        rtl::TDateTime d = 0;
        if (!rtl::TryStrToDate(text, d)) continue;
        ++accepted;
        ASSERT_EQ(d, std::trunc(d)) << text;
        if (i % 3 != 1) {  // formats with four-digit years
            EXPECT_EQ(rtl::StrToDate(rtl::DateToStr(d)), d) << text;
        }
    }
    EXPECT_GT(accepted, 0);
}

// Numbers in date order, valid or not: the reader accepts exactly the real dates, and
// gives the date the parts name.
TEST_F(RandomInput, DateLikeText)
{
    rtl::FormatSettings.TwoDigitYearCenturyWindow = 46;
    for (int i = 0; i < kRounds; ++i) {
        const bool dayFirst = i % 2 == 1;
        rtl::FormatSettings.ShortDateFormat = dayFirst ? "dd/mm/yyyy" : "M/d/yyyy";
        const int month = Between(0, 13), day = Between(0, 32);
        const bool shortYear = Between(0, 1) == 1;
        const int year = shortYear ? Between(0, 99) : Between(0, 9999);
        const std::string text = rtl::Format(shortYear ? "%s%d/%d/%.2d%s" : "%s%d/%d/%.4d%s",
                                             std::string(static_cast<std::size_t>(Between(0, 2)), ' '),
                                             dayFirst ? day : month, dayFirst ? month : day, year,
                                             std::string(static_cast<std::size_t>(Between(0, 2)), ' '));
        const int fullYear = !shortYear ? year : year < 80 ? 2000 + year : 1900 + year;

        rtl::TDateTime expected = 0;
        const bool real = rtl::TryEncodeDate(fullYear, month, day, expected);
        rtl::TDateTime d = -1;
        ASSERT_EQ(rtl::TryStrToDate(text, d), real) << '"' << text << '"';
        if (!real) continue;
        EXPECT_EQ(d, expected) << text;
        EXPECT_EQ(rtl::StrToDate(rtl::DateToStr(d)), d) << text;
    }
}

// Picture masks, date formats and Format directives made of random bytes never break
// the writers: they return text or, for Format, raise EConvertError.
TEST_F(RandomInput, RandomPictures)
{
    const double values[] = {0, -0.001, 1234.5678, -98765.4321, 1e20, 5e-300};
    for (int i = 0; i < kRounds; ++i) {
        std::string picture = RandomText(10);
        for (char& c : picture)
            if (Between(0, 3) == 0) c = "#0.,;E+-'\"dmyhnsztacp%*:"[Between(0, 23)];
        const double v = values[i % 6];
        EXPECT_NO_THROW(rtl::FormatFloat(picture, v)) << picture;
        EXPECT_NO_THROW(rtl::FormatDateTime(picture, 36526.75)) << picture;
        try {
            rtl::Format(picture, 5, 2.5, "text", 'c', -7);
        } catch (const rtl::EConvertError&) {
        }
    }
}

}  // namespace
