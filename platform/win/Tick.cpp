#include "platform/win/Tick.h"

#include <time.h>

namespace win {

std::uint64_t GetTickCount64() {
    timespec ts{};
    // The boot-time clock keeps counting while the machine sleeps, as a tick
    // count does; the monotonic clock stands in where it is missing.
    if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0) ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

std::uint32_t GetTickCount() { return static_cast<std::uint32_t>(GetTickCount64()); }

}  // namespace win
