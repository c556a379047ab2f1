#pragma once
// Date and time values as the system's code holds them: a double counting days since
// 30 December 1899, the fraction being the time of day. A date before that day has a
// negative number whose fraction is still the time: -1.25 is 29 December 1899, 06:00.
#include "platform/rtl/Errors.h"
#include "platform/rtl/FormatSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace rtl {

using TDateTime = double;

constexpr int MSecsPerDay = 24 * 60 * 60 * 1000;

bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int DaysInAMonth(int year, int month);

// Years 1-9999. EncodeDate raises EConvertError "Invalid argument to date encode".
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
TDateTime EncodeDate(int year, int month, int day);
// A value outside 1 January 1 .. 31 December 9999 (or not a number) gives 0, 0, 0.
void DecodeDate(TDateTime date, unsigned short& year, unsigned short& month, unsigned short& day);

// EncodeTime raises EConvertError "Invalid argument to time encode".
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
// The time of day to the nearest millisecond (a value that rounds up to midnight is
// 00:00 of the next day, and DecodeDate agrees).
void DecodeTime(TDateTime time, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec);

// Sunday = 1 ... Saturday = 7; 0 outside the date range.
int DayOfWeek(TDateTime date);
// The calendar date at midnight and the time of day as a fraction, both as the
// value's own sign would have them.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
// Whole days forward or back, keeping the time of day (also across 30 December 1899).
TDateTime IncDay(TDateTime value, int days = 1);
// Months forward or back, the day cut to the end of a shorter month, the time kept.
// Raises EConvertError when the year leaves 1..9999.
TDateTime IncMonth(TDateTime value, int months = 1);

// The local date and time, or the test clock when one is set.
TDateTime Now();
TDateTime Date();
TDateTime Time();
int CurrentYear();
// Date(), Now(), Time() and the two-digit-year window read this clock while it is set.
void SetClockForTest(std::optional<TDateTime> clock);

// Patterns, letters in either case: c (short date, and the long time unless midnight),
// d dd ddd dddd ddddd (short date) dddddd (long date), m mm mmm mmmm, yy yyyy,
// h hh, n nn, s ss, z zzz, t (short time) tt (long time), am/pm a/p (12-hour clock,
// written in the case given), ampm (TimeAMString / TimePMString), '/' the date
// separator, ':' the time separator, '…' and "…" literal. An m right after h or hh is
// minutes. An empty format means "c".
std::string FormatDateTime(std::string_view format, TDateTime value);
std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings);
std::string DateToStr(TDateTime value);
std::string DateToStr(TDateTime value, const TFormatSettings& settings);
std::string TimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value);

// Day, month and year in the order ShortDateFormat names them, joined by
// DateSeparator; day and month of 1-2 digits, the year of 1-4 digits or left out (the
// current year). A year of one or two digits is placed by TwoDigitYearCenturyWindow.
// Blanks may lead and trail; nothing else may. StrToDate raises EConvertError
// "'s' is not a valid date".
bool TryStrToDate(std::string_view s, TDateTime& date);
bool TryStrToDate(std::string_view s, TDateTime& date, const TFormatSettings& settings);
TDateTime StrToDate(std::string_view s);
TDateTime StrToDate(std::string_view s, const TFormatSettings& settings);
TDateTime StrToDateDef(std::string_view s, TDateTime defaultValue);

}  // namespace rtl
