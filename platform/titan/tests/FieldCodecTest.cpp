/*
 * Pins the exact bytes in which dates, times and integers are stored, and which bytes or values
 * the codec refuses by returning no value.
 */
#include "platform/titan/FieldCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace titan::codec;

// Takes int so that bytes above 127, such as 0xE8, can be listed without a narrowing error.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST(FieldCodec, DatesAndTimesAreFourBytes) {
    const rtl::TDateTime leapDay = rtl::EncodeDate(2024, 2, 29);
    // Day, month, then the year with its low byte first: 2024 is 0x07E8.
    EXPECT_EQ(EncodeDate(leapDay), Bytes({29, 2, 0xE8, 0x07}));
    EXPECT_EQ(DecodeDate(Bytes({29, 2, 0xE8, 0x07})), leapDay);
    EXPECT_FALSE(DecodeDate(Bytes({0, 0, 0, 0})).has_value());    // null
    EXPECT_FALSE(DecodeDate(Bytes({30, 2, 0xE8, 0x07})).has_value());  // no such day

    const rtl::TDateTime time = rtl::EncodeTime(13, 45, 30, 250);
    // Hundredths, seconds, minutes, hours: 250 ms become 25.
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
    // Two bytes hold -32768 to 32767, so 32768 is one too many and must not wrap.
    EXPECT_FALSE(EncodeInteger(32768, 2).has_value());
    EXPECT_TRUE(EncodeInteger(-32768, 2).has_value());
}

}  // namespace
