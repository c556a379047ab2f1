/*
 * Checks the conversions between a TDateTime, which is a double counting days from 30 December
 * 1899 with the time of day in its fraction, and calendar dates, clock times and text. Decode and
 * At wrap the library's decode and encode calls, so that a whole date compares and prints as one
 * Ymd value. The format settings and the test clock are shared by the whole process, so the
 * fixture resets the settings before a test and both of them after it. The text parsing tests also
 * pin the clock and the century window, since a short or missing year is completed from them.
 */
#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

using rtl::TDateTime;

// The fields are plain ints so that the same type can hold invalid input such as year -5 or 10000,
// and the {0, 0, 0} that decoding yields for a value outside the calendar.
struct Ymd {
    int y, m, d;
    bool operator==(const Ymd&) const = default;
};

// Google Test finds this operator through the namespace of Ymd and prints failed comparisons with
// it. Parts are not zero padded, so 1 March 2000 shows as 2000-3-1.
std::ostream& operator<<(std::ostream& os, const Ymd& v)
{
    return os << v.y << '-' << v.m << '-' << v.d;
}

// Ignores the time of day. The library writes unsigned shorts, which widen to the int fields
// without loss.
Ymd Decode(TDateTime value)
{
    unsigned short y, m, d;
    rtl::DecodeDate(value, y, m, d);
    return {y, m, d};
}

// Adding the time is right only from 30 December 1899 on: 1 January 2000 at noon is 36526 + 0.5.
// For a negative day number the time has to be subtracted instead, as the 1776 case below does.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return rtl::EncodeDate(y, mo, d) + rtl::EncodeTime(h, mi, s, ms);
}

class Dates : public ::testing::Test {
protected:
    void SetUp() override { rtl::ResetFormatSettings(); }
    void TearDown() override
    {
        rtl::ResetFormatSettings();
        // An empty optional hands the clock back to the system; without it a pinned time would
        // leak into the next test.
        rtl::SetClockForTest(std::nullopt);
    }
};

TEST_F(Dates, DayNumbers)
{
    struct Case {
        int y, m, d;
        double number;
    };
    // The rows for year 1 and year 9999 are the two ends of the supported range. Day numbers are
    // whole and far below the 53-bit limit of a double, so they can be compared exactly.
    const Case cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},      {1900, 1, 1, 2},    {1899, 12, 29, -1},
        {1900, 2, 28, 60},   {1900, 3, 1, 61},       // 1900 was not a leap year
        {1981, 1, 1, 29587}, {2000, 1, 1, 36526},    {2000, 3, 1, 36586}, {2079, 12, 31, 65745},
        {1, 1, 1, -693593},  {9999, 12, 31, 2958465}, {1600, 2, 29, -109512},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtl::EncodeDate(c.y, c.m, c.d), c.number) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(Decode(c.number), (Ymd{c.y, c.m, c.d}));
    }
}

TEST_F(Dates, InvalidDatesAreRefused)
{
    const Ymd invalid[] = {{2001, 2, 29}, {2000, 2, 30}, {1900, 2, 29}, {2001, 4, 31}, {2001, 13, 1},
                           {2001, 0, 1},  {2001, 1, 0},  {2001, 1, 32}, {0, 1, 1},     {10000, 1, 1},
                           {-5, 1, 1}};
    for (const Ymd& v : invalid) {
        // The 123 is a marker: a refused date must leave the output argument as it was.
        TDateTime d = 123;
        EXPECT_FALSE(rtl::TryEncodeDate(v.y, v.m, v.d, d)) << v;
        EXPECT_EQ(d, 123) << v;
    }
    try {
        rtl::EncodeDate(2001, 2, 29);
        // Reached only when nothing was thrown, since the exception leaves the try block before
        // this line.
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
    TDateTime d = 0;
    EXPECT_TRUE(rtl::TryEncodeDate(2000, 2, 29, d));
    EXPECT_TRUE(rtl::TryEncodeDate(2004, 2, 29, d));
}

// Every day from 1 January 1 to 31 December 9999: decoding gives the day after the
// previous one, and encoding gives the number back.
TEST_F(Dates, DecodeWalksTheWholeCalendar)
{
    Ymd expected{1, 1, 1};
    // The range is inclusive and covers 3,652,059 days.
    for (long n = -693593; n <= 2958465; ++n) {
        const Ymd got = Decode(static_cast<double>(n));
        // An assertion that stops the test, because one wrong day would otherwise throw off the
        // later days too and flood the report.
        ASSERT_EQ(got, expected) << n;
        ASSERT_EQ(rtl::EncodeDate(got.y, got.m, got.d), static_cast<double>(n));
        // Steps the expected date by carrying day into month and month into year. After 28
        // February 1900 the day becomes 29, which exceeds 28, so the next date is 1 March. The
        // walk relies on DaysInAMonth, which CalendarFacts checks against fixed values.
        if (++expected.d > rtl::DaysInAMonth(expected.y, expected.m)) {
            expected.d = 1;
            if (++expected.m > 12) {
                expected.m = 1;
                ++expected.y;
            }
        }
    }
    // The carry after the last day lands on 1 January 10000, which shows that the walk ended
    // exactly on 31 December 9999.
    EXPECT_EQ(expected, (Ymd{10000, 1, 1}));
}

TEST_F(Dates, NegativeValuesKeepTheTimeInTheFraction)
{
    unsigned short h, mi, s, ms;
    // The whole part, cut toward zero, gives the day and the size of the fraction gives the time:
    // -1.25 is day -1 at a quarter of a day, 06:00. The value is therefore not a plain number line
    // before day 0.
    EXPECT_EQ(Decode(-1.25), (Ymd{1899, 12, 29}));
    rtl::DecodeTime(-1.25, h, mi, s, ms);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(mi, 0);

    // Day 0 has no sign of its own, so -0.5 and 0.5 both mean noon on 30 December 1899.
    EXPECT_EQ(Decode(-0.5), (Ymd{1899, 12, 30}));
    rtl::DecodeTime(-0.5, h, mi, s, ms);
    EXPECT_EQ(h, 12);

    // The day number is negative here, so the time is subtracted to make the fraction larger in
    // size.
    const TDateTime independence = rtl::EncodeDate(1776, 7, 4) - rtl::EncodeTime(18, 30, 0, 0);
    EXPECT_EQ(Decode(independence), (Ymd{1776, 7, 4}));
    EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd hh:nn", independence), "1776-07-04 18:30");
}

TEST_F(Dates, OutOfRangeDecodesToZeros)
{
    // The first two values lie one day beyond either end of the calendar. The others cannot be
    // converted to an integer day number at all, so the range has to be tested before any such
    // conversion.
    const double values[] = {-693594, 2958466, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        EXPECT_EQ(Decode(v), (Ymd{0, 0, 0})) << v;
        // Valid weekdays run from 1 to 7, which leaves 0 free to mean that there is no day.
        EXPECT_EQ(rtl::DayOfWeek(v), 0) << v;
    }
}

TEST_F(Dates, EncodeAndDecodeTime)
{
    unsigned short h, mi, s, ms;
    rtl::DecodeTime(rtl::EncodeTime(13, 45, 30, 250), h, mi, s, ms);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(mi, 45);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(ms, 250);
    EXPECT_DOUBLE_EQ(rtl::EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(rtl::EncodeTime(6, 0, 0, 0), 0.25);

    TDateTime t = 0;
    // Each call uses the first value outside one part's range. Hour 24 is refused too, so midnight
    // can be encoded only as hour 0.
    EXPECT_FALSE(rtl::TryEncodeTime(24, 0, 0, 0, t));
    EXPECT_FALSE(rtl::TryEncodeTime(0, 60, 0, 0, t));
    EXPECT_FALSE(rtl::TryEncodeTime(0, 0, 60, 0, t));
    EXPECT_FALSE(rtl::TryEncodeTime(0, 0, 0, 1000, t));
    EXPECT_FALSE(rtl::TryEncodeTime(-1, 0, 0, 0, t));
    EXPECT_THROW(rtl::EncodeTime(25, 0, 0, 0), rtl::EConvertError);

    // Just before midnight rounds to midnight: time and date agree on the next day.
    const TDateTime almost = 36526 + (1 - 1e-10);
    // The gap to midnight is 1e-10 of a day, about 0.009 milliseconds, so the nearest millisecond
    // belongs to the next day. If only the time were rounded, the result would be midnight at the
    // start of the wrong date.
    rtl::DecodeTime(almost, h, mi, s, ms);
    EXPECT_EQ(h + mi + s + ms, 0);
    EXPECT_EQ(Decode(almost), (Ymd{2000, 1, 2}));
}

TEST_F(Dates, CalendarFacts)
{
    EXPECT_TRUE(rtl::IsLeapYear(2000));
    EXPECT_TRUE(rtl::IsLeapYear(2024));
    // 1900 and 2100 divide by 100 but not by 400, so they are common years, while 2000 divides by
    // 400 and is a leap year.
    EXPECT_FALSE(rtl::IsLeapYear(1900));
    EXPECT_FALSE(rtl::IsLeapYear(2100));
    EXPECT_FALSE(rtl::IsLeapYear(2025));
    EXPECT_EQ(rtl::DaysInAMonth(2000, 2), 29);
    EXPECT_EQ(rtl::DaysInAMonth(2001, 2), 28);
    EXPECT_EQ(rtl::DaysInAMonth(2001, 4), 30);
    EXPECT_EQ(rtl::DaysInAMonth(2001, 12), 31);
    // A month outside 1 to 12 has no days; the call returns 0 and does not throw.
    EXPECT_EQ(rtl::DaysInAMonth(2001, 13), 0);

    struct Case {
        int y, m, d, dow;
    };
    // Weekdays count from Sunday as 1 to Saturday as 7. The rows before day 0 check that the
    // remainder stays in that range for negative day numbers.
    const Case days[] = {{1899, 12, 30, 7}, {1899, 12, 29, 6}, {2000, 1, 1, 7},
                         {2026, 1, 1, 5},   {1, 1, 1, 2},      {2025, 3, 4, 3}};
    for (const Case& c : days) EXPECT_EQ(rtl::DayOfWeek(rtl::EncodeDate(c.y, c.m, c.d)), c.dow) << c.y;
    EXPECT_EQ(rtl::DayOfWeek(-1.75), 6);  // 29 December 1899, 18:00
}

TEST_F(Dates, IncDayAndIncMonth)
{
    EXPECT_EQ(Decode(rtl::IncDay(rtl::EncodeDate(2000, 2, 28))), (Ymd{2000, 2, 29}));
    EXPECT_EQ(Decode(rtl::IncDay(rtl::EncodeDate(2000, 3, 1), -1)), (Ymd{2000, 2, 29}));
    // Plain addition would give 0.75, which is 18:00. The day and the time have to be separated,
    // the day moved, and the time put back with the sign of the new day.
    EXPECT_DOUBLE_EQ(rtl::IncDay(-0.25, 1), 1.25);   // 30 Dec 06:00 -> 31 Dec 06:00
    EXPECT_DOUBLE_EQ(rtl::IncDay(1.25, -3), -2.25);  // 31 Dec 06:00 -> 28 Dec 06:00
    EXPECT_DOUBLE_EQ(rtl::IncDay(36526.5, 0), 36526.5);

    struct Case {
        Ymd from;
        int months;
        Ymd to;
    };
    // A day that the target month lacks becomes that month's last day, so 31 January plus one
    // month is 28 or 29 February. Thirteen months back from January 2000 crosses two year
    // boundaries and gives December 1998.
    const Case cases[] = {
        {{2001, 1, 31}, 1, {2001, 2, 28}},   {{2000, 1, 31}, 1, {2000, 2, 29}},  {{2000, 3, 31}, -1, {2000, 2, 29}},
        {{2000, 12, 15}, 1, {2001, 1, 15}},  {{2000, 1, 15}, -13, {1998, 12, 15}}, {{2000, 5, 31}, 12, {2001, 5, 31}},
        {{2000, 5, 31}, 0, {2000, 5, 31}},   {{1899, 12, 15}, 1, {1900, 1, 15}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(rtl::IncMonth(rtl::EncodeDate(c.from.y, c.from.m, c.from.d), c.months)), c.to)
            << c.from << " + " << c.months;

    const TDateTime withTime = At(2001, 1, 31, 15, 30);
    EXPECT_DOUBLE_EQ(rtl::IncMonth(withTime, 1), At(2001, 2, 28, 15, 30));
    // This is 31 January 1850 at 18:00. The time must again be subtracted after the month has
    // moved.
    const TDateTime before1899 = rtl::EncodeDate(1850, 1, 31) - 0.75;
    EXPECT_DOUBLE_EQ(rtl::IncMonth(before1899, 1), rtl::EncodeDate(1850, 2, 28) - 0.75);
    // Results past either end of the calendar raise an error and are not clamped.
    EXPECT_THROW(rtl::IncMonth(rtl::EncodeDate(9999, 12, 1), 1), rtl::EConvertError);
    EXPECT_THROW(rtl::IncMonth(rtl::EncodeDate(1, 1, 1), -1), rtl::EConvertError);
}

TEST_F(Dates, ClockForTests)
{
    const TDateTime fixed = At(2026, 3, 14, 15, 30);
    rtl::SetClockForTest(fixed);
    EXPECT_EQ(rtl::Now(), fixed);
    EXPECT_EQ(rtl::Date(), rtl::EncodeDate(2026, 3, 14));
    // Taking the day number, about 46,000, off the full value leaves a small rounding error in the
    // fraction, so an exact comparison would be too strict.
    EXPECT_NEAR(rtl::Time(), rtl::EncodeTime(15, 30, 0, 0), 1e-9);  // well inside a millisecond
    EXPECT_EQ(rtl::CurrentYear(), 2026);

    rtl::SetClockForTest(std::nullopt);
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // The expected date is in local time, so Date has to follow the time zone of the process and
    // not UTC.
    localtime_r(&t, &local);
    const Ymd today = Decode(rtl::Date());
    // Read around the system clock, in case the test runs across midnight.
    const std::time_t after = std::time(nullptr);
    std::tm localAfter{};
    localtime_r(&after, &localAfter);
    EXPECT_TRUE(today == (Ymd{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}) ||
                today == (Ymd{localAfter.tm_year + 1900, localAfter.tm_mon + 1, localAfter.tm_mday}))
        << today;
    EXPECT_EQ(rtl::Date(), std::trunc(rtl::Date()));
}

TEST_F(Dates, FormatDateTimePatterns)
{
    // Month, day, minute, second and millisecond are all single digits, so padded and unpadded
    // patterns give different text.
    const TDateTime v = At(2025, 3, 4, 14, 5, 9, 7);  // a Tuesday afternoon
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyy-mm-dd", "2025-03-04"},
        {"d/m/yy", "4/3/25"},
        {"y", "25"},
        {"ddd dddd", "Tue Tuesday"},
        {"mmm mmmm MMM", "Mar March Mar"},
        {"hh:nn:ss.zzz", "14:05:09.007"},
        {"h:n:s.z", "14:5:9.7"},
        {"h:mm", "14:05"},          // m after an hour is minutes
        {"hh'h'mm", "14h05"},
        {"mm", "03"},
        {"h:nn am/pm", "2:05 pm"},
        {"h:nn AM/PM", "2:05 PM"},
        {"h:nn Am/Pm", "2:05 Pm"},
        {"h a/p", "2 p"},
        {"h:nn ampm", "2:05 PM"},
        {"hh 'am/pm'", "14 am/pm"},  // quoted, so no 12-hour clock
        {"c", "3/4/2025 2:05:09 PM"},
        {"ddddd", "3/4/2025"},
        {"dddddd", "Tuesday, March 4, 2025"},
        {"t", "2:05 PM"},
        {"tt", "2:05:09 PM"},
        {"'Date:' yyyy", "Date: 2025"},
        {"\"m\"m", "m3"},
        {"yyyy/mm/dd", "2025/03/04"},
        {"[dd]", "[04]"},
        {"", "3/4/2025 2:05:09 PM"},
    };
    for (const Case& c : cases) EXPECT_EQ(rtl::FormatDateTime(c.format, v), c.expected) << c.format;

    // On the 12-hour clock both hour 0 and hour 12 are written as 12, and only the suffix tells
    // them apart.
    EXPECT_EQ(rtl::FormatDateTime("h:nn am/pm", At(2025, 3, 4, 0, 30)), "12:30 am");
    EXPECT_EQ(rtl::FormatDateTime("h:nn am/pm", At(2025, 3, 4, 12, 0)), "12:00 pm");
    // The "c" pattern leaves out the time when it is exactly midnight.
    EXPECT_EQ(rtl::FormatDateTime("c", At(2025, 3, 4)), "3/4/2025");
    EXPECT_EQ(rtl::FormatDateTime("yyyy", rtl::EncodeDate(5, 1, 1)), "0005");

    // The slash and the colon in a pattern stand for the configured separators, so the same kind
    // of pattern now prints a dash and a dot.
    rtl::FormatSettings.DateSeparator = '-';
    rtl::FormatSettings.TimeSeparator = '.';
    EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy hh:nn", v), "04-03-2025 14.05");
}

TEST_F(Dates, DateToStrFollowsTheShortFormat)
{
    const TDateTime v = At(2025, 3, 4, 9, 5, 0);
    EXPECT_EQ(rtl::DateToStr(v), "3/4/2025");
    EXPECT_EQ(rtl::TimeToStr(v), "9:05:00 AM");
    EXPECT_EQ(rtl::DateTimeToStr(v), "3/4/2025 9:05:00 AM");
    rtl::FormatSettings.ShortDateFormat = "dd/mm/yy";
    EXPECT_EQ(rtl::DateToStr(v), "04/03/25");
    // a format that names the short date inside itself does not recurse
    rtl::FormatSettings.ShortDateFormat = "x ddddd";
    // The outer pass writes "x " and expands ddddd once. The nested pass writes "x " again and
    // gives nothing for its own ddddd, hence "x x ".
    EXPECT_EQ(rtl::DateToStr(v), "x x ");
}

class StrToDateTest : public Dates {
protected:
    void SetUp() override
    {
        // The base setup resets the format settings, so it has to run before the window is set.
        Dates::SetUp();
        rtl::SetClockForTest(At(2026, 6, 15, 10, 0));
        // The window is 46 years, so two-digit years start at 1980: 80 means 1980 and 79 means
        // 2079.
        rtl::FormatSettings.TwoDigitYearCenturyWindow = 2026 - 1980;
    }

    // A failed assertion here returns from Check only, so the calling test goes on with its next
    // text.
    static void Check(const char* text, Ymd expected)
    {
        TDateTime d = -1;
        ASSERT_TRUE(rtl::TryStrToDate(text, d)) << '"' << text << '"' << " with " << rtl::FormatSettings.ShortDateFormat;
        EXPECT_EQ(Decode(d), expected) << '"' << text << '"';
        EXPECT_EQ(d, std::trunc(d));
    }
};

TEST_F(StrToDateTest, MonthFirst)
{
    // A year of one or two digits goes through the century window, while three or four digits are
    // taken literally: "5" is 2005 but "0005" is year 5. Without a year, the pinned clock supplies
    // 2026.
    const struct {
        const char* text;
        Ymd expected;
    } cases[] = {
        {"3/15/05", {2005, 3, 15}},   {"1/1/80", {1980, 1, 1}},      {"12/31/79", {2079, 12, 31}},
        {"3/15/2005", {2005, 3, 15}}, {"03/05/2005", {2005, 3, 5}},  {"  3/15/2005  ", {2005, 3, 15}},
        {"3/15/5", {2005, 3, 15}},    {"3/15/0005", {5, 3, 15}},      {"3/15/100", {100, 3, 15}},
        {"2/29/2000", {2000, 2, 29}}, {"3/15", {2026, 3, 15}},        {"12/31/9999", {9999, 12, 31}},
    };
    for (const auto& c : cases) Check(c.text, c.expected);
}

TEST_F(StrToDateTest, DayFirstAndYearFirst)
{
    rtl::FormatSettings.ShortDateFormat = "dd/mm/yy";
    Check("15/03/05", {2005, 3, 15});
    Check("31/12/79", {2079, 12, 31});
    Check("1/2/1999", {1999, 2, 1});
    Check("15/3", {2026, 3, 15});

    // The format sets only the order of the parts, not their width, so "05" is still a two-digit
    // year under yyyy. A text with two parts is read as month and day.
    rtl::FormatSettings.ShortDateFormat = "yyyy-MM-dd";
    rtl::FormatSettings.DateSeparator = '-';
    Check("2005-03-15", {2005, 3, 15});
    Check("05-3-15", {2005, 3, 15});
    Check("3-15", {2026, 3, 15});
    TDateTime d = 0;
    EXPECT_FALSE(rtl::TryStrToDate("2005/03/15", d));

    // the order is that of the letters' first appearance, whatever it is
    rtl::FormatSettings.ShortDateFormat = "'m' yyyy.dd.MM";
    rtl::FormatSettings.DateSeparator = '.';
    Check("2005.15.03", {2005, 3, 15});
}

TEST_F(StrToDateTest, CenturyWindow)
{
    struct Case {
        int window;
        const char* text;
        int year;
    };
    // A window above 0 starts that many years before 2026. With 50 it starts at 1976, so 76 stays
    // in the 1900s and 75 moves on to 2075; with 100 it starts at 1926.
    const Case cases[] = {
        {0, "1/1/05", 2005},  {0, "1/1/99", 2099},  {0, "1/1/00", 2000},   // the current century
        {50, "1/1/76", 1976}, {50, "1/1/75", 2075}, {50, "1/1/00", 2000},  // from 1976 on
        {46, "1/1/80", 1980}, {46, "1/1/79", 2079}, {46, "1/1/7", 2007},
        {100, "1/1/26", 1926}, {100, "1/1/25", 2025},
    };
    for (const Case& c : cases) {
        rtl::FormatSettings.TwoDigitYearCenturyWindow = c.window;
        TDateTime d = 0;
        ASSERT_TRUE(rtl::TryStrToDate(c.text, d)) << c.text;
        EXPECT_EQ(Decode(d).y, c.year) << c.text << " window " << c.window;
    }
}

TEST_F(StrToDateTest, InvalidTextFails)
{
    // Spaces around the whole text are accepted, but a tab, or a space next to a separator, is
    // not. The day and month take at most two digits, so "001" fails although its value is valid.
    const char* invalid[] = {
        "2/30/2001", "13/1/2001", "", "   ", "1/1/1/1", "a/b/c", "2/29/2001", "0/1/2001", "1/0/2001",
        "1/1/0000", "1/1/10000", "001/1/2001", "1/001/2001", "1/1/2001x", "1-1-2001", "1/1/", "/1/1",
        "1//1", "1 /1/2001", "1/ 1/2001", "1/1/2001 1", "+1/1/2001", "1.5/1/2001", "1", "1/", "\t1/1/2001",
        "3/15/-5",
    };
    for (const char* text : invalid) {
        TDateTime d = 42;
        EXPECT_FALSE(rtl::TryStrToDate(text, d)) << '"' << text << '"';
        EXPECT_EQ(d, 42);
        // The fallback is returned as given, without being checked as a date.
        EXPECT_EQ(rtl::StrToDateDef(text, 7), 7);
    }
    try {
        rtl::StrToDate("2/30/2001");
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'2/30/2001' is not a valid date");
    }
    EXPECT_EQ(rtl::StrToDate("1/1/1981"), 29587);
}

}  // namespace
