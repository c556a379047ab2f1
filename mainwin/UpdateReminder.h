#pragma once
// The reminder to fetch the suite's program updates at start-up: due when no program
// file of the suite in the program folder is less than half a year old.
#include <optional>
#include <string>

#include "platform/rtl/DateUtils.h"

// Program files this many days old, and none newer, bring the reminder.
inline constexpr int UpdateReminderDays = 183;

// The reminder's text when it is due on `now` for the program folder (a Windows path):
// no file of the suite there is newer than now less UpdateReminderDays, or none is
// there. Nothing when it is not due.
std::optional<std::string> UpdateReminderText(const std::string& programFolder, rtl::TDateTime now);
