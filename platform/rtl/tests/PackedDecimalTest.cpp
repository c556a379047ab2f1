#include "platform/rtl/PackedDecimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

std::string Shown(double value) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", value);
    return b;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- The rounding ----------------------------------------------------------------------

TEST(RoundToScaled, RoundsTheAmountAsWrittenHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        std::optional<std::int64_t> scaled;
    };
    const Case cases[] = {
        // Half a cent, and a hair either side of it in the double: the amount is the
        // decimal of its 15 digits, so all three are 1092.025 and round up.
        {1092.0249999999999, 2, 109203},
        {1092.025, 2, 109203},
        {1092.0250000000001, 2, 109203},
        {-1092.0249999999999, 2, -109203},
        {-1092.025, 2, -109203},
        {-1092.0250000000001, 2, -109203},
        // Below the half within 15 digits is below it.
        {1092.02499999999, 2, 109202},
        {-1092.02499999999, 2, -109202},
        {1092.0251, 2, 109203},
        {0.005, 2, 1},
        {-0.005, 2, -1},
        {0.0049999, 2, 0},
        {-0.0049999, 2, 0},
        // Doubles that lie below the amount typed.
        {0.015, 2, 2},
        {2.675, 2, 268},
        {-2.675, 2, -268},
        {1.005, 2, 101},
        {0.285, 2, 29},
        // Products whose double comes out just below the exact 15.195 and 18.315.
        {0.15 * 101.30, 2, 1520},
        {0.15 * 122.10, 2, 1832},
        {-0.15 * 101.30, 2, -1520},
        // Nothing left: zero, without a sign.
        {-0.001, 2, 0},
        {-0.0, 2, 0},
        {0.0, 0, 0},
        // Other places.
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {0.4, 0, 0},
        {12.34567, 4, 123457},
        {1234.5675, 3, 1234568},
        // Near the limits of the fields: eleven digits, and the 18 a scaled value holds.
        {999999999.99, 2, 99999999999},
        {999999999.993, 2, 99999999999},
        {999999999.995, 2, 100000000000},
        {-999999999.994, 2, -99999999999},
        {99999999999.5, 0, 100000000000},
        {1e17, 0, 100000000000000000},
        {1e18, 0, std::nullopt},
        {1e16, 2, std::nullopt},
        {kNaN, 2, std::nullopt},
        {kInf, 2, std::nullopt},
        {-kInf, 0, std::nullopt},
        {1.0, -1, std::nullopt},
        {1.0, 19, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.value) + " at " + std::to_string(c.decimals));
        EXPECT_EQ(rtl::RoundToScaled(c.value, c.decimals), c.scaled);
    }
}

TEST(RoundToScaled, ComputedAmountsRoundAsTheirExactValues) {
    // Hours times a rate, in hundredths of each: the exact product is in ten-thousandths,
    // and rounding it half away from zero gives the cents a person would write down.
    int checked = 0;
    for (std::int64_t hours = 1; hours <= 999; hours += 7) {
        for (std::int64_t rate = 10000; rate <= 40000; rate += 31) {
            const double amount = static_cast<double>(hours) / 100.0 * (static_cast<double>(rate) / 100.0);
            const std::int64_t cents = (hours * rate + 50) / 100;
            ASSERT_EQ(rtl::RoundToScaled(amount, 2), cents) << hours << " x " << rate << " = " << Shown(amount);
            ASSERT_EQ(rtl::RoundToScaled(-amount, 2), -cents) << hours << " x " << rate;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100000);
}

// ---- Writing ---------------------------------------------------------------------------

TEST(PackedDecimal, WritesDigitsTwoAByteWithTheSignLast) {
    struct Case {
        double value;
        int length, decimals;
        std::string bytes;
    };
    const Case cases[] = {
        {-12.5, 4, 2, Bytes({0x00, 0x01, 0x25, 0x0D})},
        {12.5, 4, 2, Bytes({0x00, 0x01, 0x25, 0x0F})},
        {0.0, 3, 0, Bytes({0x00, 0x00, 0x0F})},
        {-0.0, 3, 0, Bytes({0x00, 0x00, 0x0F})},
        {-0.001, 4, 2, Bytes({0x00, 0x00, 0x00, 0x0F})},  // rounds to zero: written positive
        {0.285, 4, 2, Bytes({0x00, 0x00, 0x02, 0x9F})},    // rounded as written, not as the binary value
        {-0.125, 4, 2, Bytes({0x00, 0x00, 0x01, 0x3D})},   // halves away from zero
        {1092.0249999999999, 6, 2, Bytes({0x00, 0x00, 0x01, 0x09, 0x20, 0x3F})},
        {-1092.025, 6, 2, Bytes({0x00, 0x00, 0x01, 0x09, 0x20, 0x3D})},
        {1.2345, 4, 4, Bytes({0x00, 0x12, 0x34, 0x5F})},
        {999.9999, 4, 4, Bytes({0x99, 0x99, 0x99, 0x9F})},
        {999999999.99, 6, 2, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F})},
        // Less than 0.004 over the largest value: stored as the largest value.
        {999999999.993, 6, 2, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F})},
        {99999.003, 3, 0, Bytes({0x99, 0x99, 0x9F})},
        {99999999.999, 6, 3, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F})},
        {123456, 6, 0, Bytes({0x00, 0x00, 0x01, 0x23, 0x45, 0x6F})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.value));
        const auto packed = rtl::PackNumber(c.value, c.length, c.decimals);
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(*packed, c.bytes);
    }
}

TEST(PackedDecimal, RefusesWhatDoesNotFit) {
    struct Case {
        double value;
        int length, decimals;
    };
    const Case cases[] = {
        {999999999.995, 6, 2},
        {-999999999.995, 6, 2},
        {999999999.9949, 6, 2},  // more than the allowance over the largest value
        {99999.3, 3, 0},
        {-1000, 2, 0},
        {100000, 3, 0},
        // With three or four decimals the allowance would round up to a digit more than
        // the field holds.
        {99999999.9995, 6, 3},
        {999.99995, 4, 4},
        {kNaN, 6, 2},
        {kInf, 6, 2},
        {-kInf, 6, 2},
        {1, 0, 0},     // no bytes
        {1, 1, 2},     // more decimals than digits
        {1, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.value) + " in " + std::to_string(c.length) + "/" + std::to_string(c.decimals));
        EXPECT_FALSE(rtl::PackNumber(c.value, c.length, c.decimals).has_value());
    }
    EXPECT_TRUE(rtl::PackNumber(-999, 2, 0).has_value());
}

TEST(PackedDecimal, TheWorkstationsSeparatorsChangeNothing) {
    rtl::ResetFormatSettings();
    const auto withDot = rtl::PackNumber(-1234567.895, 6, 2);
    rtl::FormatSettings.DecimalSeparator = ',';
    rtl::FormatSettings.ThousandSeparator = '.';
    EXPECT_EQ(rtl::PackNumber(-1234567.895, 6, 2), withDot);
    EXPECT_EQ(withDot, Bytes({0x00, 0x12, 0x34, 0x56, 0x79, 0x0D}));
    EXPECT_EQ(rtl::PackedToNumber(*withDot, 2), -1234567.90);
    EXPECT_EQ(rtl::FormatSettings.DecimalSeparator, ',') << "the workstation's settings are left as they are";
    rtl::ResetFormatSettings();
}

TEST(PackedDecimal, ScaledValuesPackExactlyAtEveryLength) {
    for (int length = 1; length <= 10; ++length) {
        const int digits = 2 * length - 1;
        std::int64_t largest = 0, mixed = 0;
        for (int i = 0; i < std::min(digits, 18); ++i) {
            largest = largest * 10 + 9;
            mixed = mixed * 10 + (i * 7 + 3) % 10;
        }
        for (std::int64_t scaled : {largest, -largest, mixed, -mixed, std::int64_t{1}, std::int64_t{-1}, std::int64_t{0}}) {
            SCOPED_TRACE(std::to_string(scaled) + " in " + std::to_string(length));
            const auto bytes = rtl::PackScaledInt(scaled, length);
            ASSERT_TRUE(bytes.has_value());
            ASSERT_EQ(bytes->size(), static_cast<std::size_t>(length));
            EXPECT_EQ(static_cast<unsigned char>(bytes->back()) & 0x0F, scaled < 0 ? 0x0D : 0x0F);
            EXPECT_EQ(rtl::PackedToScaledInt(*bytes), scaled);
        }
        if (digits <= 18) {
            EXPECT_FALSE(rtl::PackScaledInt(largest + 1, length).has_value()) << "one digit more than " << length;
        }
    }
    // Seventeen digits, which no double holds: they go through unchanged.
    const std::int64_t exact = 12345678901234567;
    ASSERT_NE(static_cast<std::int64_t>(static_cast<double>(exact)), exact);
    EXPECT_EQ(rtl::PackedToScaledInt(*rtl::PackScaledInt(exact, 9)), exact);
    for (std::int64_t extreme : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        SCOPED_TRACE(extreme);
        EXPECT_EQ(rtl::PackedToScaledInt(*rtl::PackScaledInt(extreme, 10)), extreme);
        EXPECT_FALSE(rtl::PackScaledInt(extreme, 9).has_value());
    }
    EXPECT_FALSE(rtl::PackScaledInt(0, 0).has_value());
}

// ---- Reading ---------------------------------------------------------------------------

TEST(PackedDecimal, ReadsAnySignButFAsNegativeAndHalfBytesAboveNineAsTwoDigits) {
    struct Case {
        std::string bytes;
        int decimals;
        std::string text;
        double value;
        std::int64_t scaled;
    };
    const Case cases[] = {
        {Bytes({0x00, 0x01, 0x25, 0x0D}), 2, "-0001250", -12.5, -1250},
        {Bytes({0x00, 0x01, 0x25, 0x0F}), 2, "0001250", 12.5, 1250},
        {Bytes({0x00, 0x01, 0x25, 0x0C}), 2, "-0001250", -12.5, -1250},
        {Bytes({0x00, 0x01, 0x25, 0x00}), 2, "-0001250", -12.5, -1250},
        // Blanks: the digits 2 and 0 in turn, negative.
        {"    ", 2, "-2020202", -20202.02, -2020202},
        {Bytes({0x1A, 0x2F}), 0, "1102", 1102.0, 1102},
        // Read as one decimal number: seventeen digits are the double nearest to them.
        {Bytes({0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x7F}), 2, "12345678901234567",
         123456789012345.67, 12345678901234567},
        {"", 2, "", 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rtl::PackedDigitText(c.bytes), c.text);
        EXPECT_EQ(rtl::PackedToNumber(c.bytes, c.decimals), c.value);
        EXPECT_EQ(rtl::PackedToScaledInt(c.bytes), c.scaled);
    }
    // Nineteen digits still read exactly; damaged bytes whose text passes the 64-bit
    // range read as its end.
    EXPECT_EQ(rtl::PackedToScaledInt(std::string(10, ' ')), -2020202020202020202);
    EXPECT_EQ(rtl::PackedToScaledInt(std::string(10, '\xFF')), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(rtl::PackedToScaledInt(std::string(9, '\xFF') + '\xFC'), std::numeric_limits<std::int64_t>::min());
}

TEST(PackedDecimal, EveryAmountWrittenReadsBackAsItsRoundedSelf) {
    for (double v : {0.01, -0.01, 1234567.89, -98765.43, 1092.03, 0.1 + 0.2, 999999999.99}) {
        SCOPED_TRACE(Shown(v));
        const auto bytes = rtl::PackNumber(v, 6, 2);
        ASSERT_TRUE(bytes.has_value());
        const std::int64_t scaled = *rtl::RoundToScaled(v, 2);
        EXPECT_EQ(rtl::PackedToScaledInt(*bytes), scaled);
        EXPECT_EQ(rtl::PackedToNumber(*bytes, 2), static_cast<double>(scaled) / 100);
        EXPECT_EQ(rtl::PackNumber(rtl::PackedToNumber(*bytes, 2), 6, 2), bytes) << "the reading writes the same bytes";
    }
}

}  // namespace
