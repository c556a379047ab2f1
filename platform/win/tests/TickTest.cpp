/*
 * Reads the 32-bit count between two 64-bit ones and checks, with differences taken modulo 2^32,
 * that it lies between them, so a wrap of the low part does not matter.
 */
#include <gtest/gtest.h>

#include "platform/win/Tick.h"

namespace {

TEST(Tick, ThirtyTwoBitCountIsTheLowPartOfTheSixtyFourBitOne) {
    const std::uint64_t before = win::GetTickCount64();
    const std::uint32_t tick = win::GetTickCount();
    const std::uint64_t after = win::GetTickCount64();
    EXPECT_LE(before, after);
    // Elapsed times are differences of wrapped counts.
    EXPECT_LE(static_cast<std::uint32_t>(tick - static_cast<std::uint32_t>(before)), after - before);
    EXPECT_LE(static_cast<std::uint32_t>(static_cast<std::uint32_t>(after) - tick), after - before);
    EXPECT_GT(before, 0u);
}

}  // namespace
