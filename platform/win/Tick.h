#pragma once
// Milliseconds since the machine started, from a clock that never goes back:
// the 32-bit count wraps after 49.7 days, so compare two ticks by their
// difference (later - earlier as uint32_t), never by their order.
#include <cstdint>

namespace win {

std::uint32_t GetTickCount();
std::uint64_t GetTickCount64();

}  // namespace win
