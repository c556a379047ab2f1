#pragma once
// File times for tests that date files: the time_t of a local date and hour, as the
// file system keeps it and the program shows it back in local time.
#include <ctime>

namespace testsupport {

inline std::time_t LocalTime(int year, int month, int day, int hour = 12) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace testsupport
