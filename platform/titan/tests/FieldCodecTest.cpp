#include "platform/titan/FieldCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace titan::codec;

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST(FieldCodec, PackedDecimalsWriteTwoDigitsAByteWithTheSignLast) {
    struct Case {
        double value;
        int length, decimals;
        std::string bytes;
    };
    const Case cases[] = {
        {-12.5, 4, 2, Bytes({0x00, 0x01, 0x25, 0x0D})},
        {12.5, 4, 2, Bytes({0x00, 0x01, 0x25, 0x0F})},
        {0.0, 3, 0, Bytes({0x00, 0x00, 0x0F})},
        {-0.001, 4, 2, Bytes({0x00, 0x00, 0x00, 0x0F})},  // rounds to zero: written positive
        {0.285, 4, 2, Bytes({0x00, 0x00, 0x02, 0x9F})},    // rounded as written, not as the binary value
        {-0.125, 4, 2, Bytes({0x00, 0x00, 0x01, 0x3D})},   // halves away from zero
        {1.2345, 4, 4, Bytes({0x00, 0x12, 0x34, 0x5F})},
        {999999999.99, 6, 2, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F})},
        {999999999.993, 6, 2, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F})},
        {123456, 6, 0, Bytes({0x00, 0x00, 0x01, 0x23, 0x45, 0x6F})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto packed = PackDecimal(c.value, c.length, c.decimals);
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(*packed, c.bytes);
    }
}

TEST(FieldCodec, PackedDecimalsRefuseWhatDoesNotFit) {
    EXPECT_FALSE(PackDecimal(999999999.995, 6, 2).has_value());
    EXPECT_FALSE(PackDecimal(-1000, 2, 0).has_value());
    EXPECT_TRUE(PackDecimal(-999, 2, 0).has_value());
    EXPECT_FALSE(PackDecimal(std::numeric_limits<double>::infinity(), 6, 2).has_value());
    EXPECT_FALSE(PackDecimal(std::numeric_limits<double>::quiet_NaN(), 6, 2).has_value());
}

TEST(FieldCodec, PackedDecimalsReadNegativeForEverySignButF) {
    EXPECT_DOUBLE_EQ(UnpackDecimal(Bytes({0x00, 0x01, 0x25, 0x0D}), 2), -12.5);
    EXPECT_DOUBLE_EQ(UnpackDecimal(Bytes({0x00, 0x01, 0x25, 0x0F}), 2), 12.5);
    EXPECT_DOUBLE_EQ(UnpackDecimal(Bytes({0x00, 0x01, 0x25, 0x0C}), 2), -12.5);
    EXPECT_DOUBLE_EQ(UnpackDecimal(Bytes({0x00, 0x01, 0x25, 0x00}), 2), -12.5);
    // Blanks: the digits 2 and 0 in turn, negative.
    EXPECT_DOUBLE_EQ(UnpackDecimal("    ", 2), -20202.02);
    // Half-bytes above 9 read as two digits, as the direct record layer reads them.
    EXPECT_DOUBLE_EQ(UnpackDecimal(Bytes({0x1A, 0x2F}), 0), 1102.0);
    for (double v : {0.01, -0.01, 1234567.89, -98765.43}) {
        SCOPED_TRACE(v);
        EXPECT_DOUBLE_EQ(UnpackDecimal(*PackDecimal(v, 6, 2), 2), v);
    }
}

TEST(FieldCodec, DatesAndTimesAreFourBytes) {
    const rtl::TDateTime leapDay = rtl::EncodeDate(2024, 2, 29);
    EXPECT_EQ(EncodeDate(leapDay), Bytes({29, 2, 0xE8, 0x07}));
    EXPECT_EQ(DecodeDate(Bytes({29, 2, 0xE8, 0x07})), leapDay);
    EXPECT_FALSE(DecodeDate(Bytes({0, 0, 0, 0})).has_value());    // null
    EXPECT_FALSE(DecodeDate(Bytes({30, 2, 0xE8, 0x07})).has_value());  // no such day

    const rtl::TDateTime time = rtl::EncodeTime(13, 45, 30, 250);
    EXPECT_EQ(EncodeTime(time), Bytes({25, 30, 45, 13}));
    EXPECT_DOUBLE_EQ(*DecodeTime(Bytes({25, 30, 45, 13})), time);
    EXPECT_FALSE(DecodeTime(Bytes({0, 0, 0, 0})).has_value());
    EXPECT_FALSE(DecodeTime(Bytes({0, 0, 60, 0})).has_value());
}

TEST(FieldCodec, IntegersAreLittleEndianAndChecked) {
    EXPECT_EQ(EncodeInteger(1600, 2), Bytes({0x40, 0x06}));
    EXPECT_EQ(EncodeInteger(-2, 2), Bytes({0xFE, 0xFF}));
    EXPECT_EQ(DecodeInteger(Bytes({0xFE, 0xFF})), -2);
    EXPECT_EQ(DecodeInteger(Bytes({0x01, 0x00, 0x00, 0x80})), -2147483647);
    EXPECT_FALSE(EncodeInteger(32768, 2).has_value());
    EXPECT_TRUE(EncodeInteger(-32768, 2).has_value());
}

}  // namespace
