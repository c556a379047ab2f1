/*
 * Checks the conversions between dates and six-digit file dates, in which the first two digits
 * count the years from 1980 and month and day follow. A conversion that fails returns a fallback,
 * 1 January 1981 in the form asked for, sets DateConvFailed to 1 and shows one message unless the
 * quiet flag is passed. The tests read DateConvFailed, the Today parts and the shown messages
 * straight after a call, because the next conversion changes them. Results also depend on two
 * process-wide settings, the short date format and the clock, so the fixture fixes both.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "testsupport/ScriptedUi.h"

namespace {

// The scripted ui collects the messages instead of putting them on a screen, so a test can count
// them and compare their text.
class FileDates : public ::testing::Test {
protected:
    void SetUp() override {
        // The format is global to the process, and several tests change it halfway through.
        // TearDown puts back the value saved here, also after a failed assertion.
        savedFormat = rtl::FormatSettings.ShortDateFormat;
        rtl::FormatSettings.ShortDateFormat = "M/d/yyyy";
        // The expectations for TodayYear and for the century window are worked out from the year
        // 2026, so they hold only while the clock stands here.
        rtl::SetClockForTest(rtl::EncodeDate(2026, 12, 21));
    }
    void TearDown() override {
        rtl::FormatSettings.ShortDateFormat = savedFormat;
        rtl::SetClockForTest(std::nullopt);
    }
    testsupport::ScriptedUi ui;
    std::string savedFormat;
};

// Two digits hold exactly the hundred years 1980 to 2079. A step of 1 is one day, so the loop
// takes all 36525 days of the window through both directions, leap days included.
TEST_F(FileDates, EveryDayOf1980To2079RoundTrips) {
    for (rtl::TDateTime d = rtl::EncodeDate(1980, 1, 1); d <= rtl::EncodeDate(2079, 12, 31); d += 1) {
        const std::string fd = DateToFileDate(d, false);
        // Asserted rather than expected: the first bad day ends the test instead of reporting
        // thousands of days after it.
        ASSERT_EQ(DateConvFailed, 0);
        ASSERT_EQ(fd.size(), 6u);
        ASSERT_EQ(FileDateToDateTime(fd, false), d) << fd;
        ASSERT_EQ(DateConvFailed, 0);
    }
    EXPECT_TRUE(ui.Seam().Shown().empty());
}

TEST_F(FileDates, YearPartsAndBoundaries) {
    struct Case { const char* fileDate; int y, m, d; };
    // The year part plus 1980 gives the year: 79 is 2059, 99 is 2079, 19 is 1999 and 20 is 2000.
    // The century therefore changes in the middle of the range, not at 00.
    for (const Case& c : {Case{"000101", 1980, 1, 1}, Case{"790615", 2059, 6, 15}, Case{"991231", 2079, 12, 31},
                          Case{"191231", 1999, 12, 31}, Case{"200101", 2000, 1, 1}, Case{"010101", 1981, 1, 1}}) {
        EXPECT_EQ(FileDateToDateTime(c.fileDate, true), rtl::EncodeDate(c.y, c.m, c.d)) << c.fileDate;
        EXPECT_EQ(DateToFileDate(rtl::EncodeDate(c.y, c.m, c.d), true), c.fileDate);
    }
}

TEST_F(FileDates, YearsOutsideTheWindowAreRefusedNotWrittenAsMinusFiveOrHundred) {
    // Less 1980 these years give -5, -1, 100 and 170, none of which fits two digits. 1979 and 2080
    // are the nearest years outside the window on either side.
    for (int year : {1975, 1979, 2080, 2150}) {
        EXPECT_EQ(DateToFileDate(rtl::EncodeDate(year, 3, 1), false), "010101");
        EXPECT_EQ(DateConvFailed, 1);
        EXPECT_EQ(TodayYear, year) << "the parts of the converted date stay behind for the caller";
    }
    // The messages are not cleared inside the loop, so there is one for each of the four years, in
    // loop order.
    ASSERT_EQ(ui.Seam().Shown().size(), 4u);
    // The date in brackets follows the short date format set in SetUp, without leading zeros,
    // while the fallback date is spelled with them.
    EXPECT_EQ(ui.Seam().Shown()[0].text,
              "Invalid date (3/1/1975) cannot convert to QV file format. Date 01/01/1981 will be used. "
              "\r\rPlease contact Tamsel, Inc. for assistance.");
}

TEST_F(FileDates, TodayPartsAreThoseOfTheConvertedDate) {
    DateToFileDate(rtl::EncodeDate(1991, 7, 4), true);
    EXPECT_EQ(TodayYear, 1991);
    EXPECT_EQ(TodayMonth, 7);
    EXPECT_EQ(TodayDay, 4);
    // The text stands for 4 July 1991, yet the year left behind is that of the pinned clock. A
    // caller can't take the parts of a file date it has read from these globals.
    FileDateToDateTime("110704", true);
    EXPECT_EQ(TodayYear, 2026) << "reading a file date first puts today's parts there";
}

TEST_F(FileDates, BadFileDatesFallBackWithTheirMessages) {
    const std::string tail = "Date 01/01/1981 will be used. \r\rPlease contact Tamsel, Inc. for assistance.";
    struct Case { std::string text, message; };
    // The first four fail the test for six digits; "-12345" has six characters, but a sign is not
    // a digit. The last two pass it and fail as dates, with month 13 and 30 February 1985, and so
    // get the other message.
    const Case cases[] = {
        {"", "Invalid date - must be 6 integers. () " + tail},
        {"12345", "Invalid date - must be 6 integers. (12345) " + tail},
        {"12a456", "Invalid date - must be 6 integers. (12a456) " + tail},
        {"-12345", "Invalid date - must be 6 integers. (-12345) " + tail},
        {"051315", "Invalid QV file date  051315" + tail},
        {"050230", "Invalid QV file date  050230" + tail},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of one and the message at index 0 belong to
        // this text.
        ui.Seam().ClearShown();
        EXPECT_EQ(FileDateToDateTime(c.text, false), rtl::EncodeDate(1981, 1, 1)) << c.text;
        EXPECT_EQ(DateConvFailed, 1);
        ASSERT_EQ(ui.Seam().Shown().size(), 1u) << c.text;
        EXPECT_EQ(ui.Seam().Shown()[0].text, c.message);
    }
}

TEST_F(FileDates, QuietFlagShowsNothingButStillReports) {
    EXPECT_EQ(FileDateToDateTime("bad", true), rtl::EncodeDate(1981, 1, 1));
    EXPECT_EQ(DateConvFailed, 1);
    // The fallback for display has a two-digit year, unlike the ten characters of a converted
    // date.
    EXPECT_EQ(FileDateToDisplayDate("bad", true), "01/01/81");
    EXPECT_EQ(DisplayDateToFileDate("99/99/99", true), "010101");
    EXPECT_EQ(DateConvFailed, 1);
    EXPECT_TRUE(ui.Seam().Shown().empty());
}

TEST_F(FileDates, DisplayFormsFollowTheShortDateFormat) {
    // The first letter of the format decides whether day or month comes first. The rest of it has
    // no say in the year: the long form shows four digits even under "yy", and the short form
    // shows two even under "yyyy".
    rtl::FormatSettings.ShortDateFormat = "dd/mm/yy";
    EXPECT_EQ(FileDateToDisplayDate("050315", false), "15/03/1985");
    EXPECT_EQ(FileDateToShortDisplayDate("050315", false), "15/03/85");
    // Year part 25 is 2005, shown as 05. The short form gives the last two digits of the calendar
    // year, not the digits of the file date.
    EXPECT_EQ(FileDateToShortDisplayDate("250315", false), "15/03/05");
    rtl::FormatSettings.ShortDateFormat = "M/d/yyyy";
    EXPECT_EQ(FileDateToDisplayDate("050315", false), "03/15/1985");
    EXPECT_EQ(FileDateToShortDisplayDate("990101", false), "01/01/79");
    // A format that begins with neither letter shows month first rather than a made-up date.
    rtl::FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    EXPECT_EQ(FileDateToDisplayDate("050315", false), "03/15/1985");
    EXPECT_EQ(DateConvFailed, 0);
    EXPECT_TRUE(ui.Seam().Shown().empty());
}

TEST_F(FileDates, DisplayDateMessages) {
    const std::string contact = "\r\rPlease contact Tamsel, Inc. for assistance.";
    struct Case { std::string text; bool shortForm; std::string message; };
    // "051399" has six digits but month 13, so it gets past the digit test and fails in the date
    // itself; that message also names the format in use. The wording differs between the long and
    // the short form, and the texts are compared to the last space.
    const Case cases[] = {
        {"12345", false, "Invalid QV file date length - Must be 6 integers. (12345)  Can't convert to QV display "
                         "date. Date 01/01/81 will be used. " + contact},
        {"12a456", false, "Invalid QV file date - must be 6 integers. (12a456)  Can't convert to QV display date. "
                          "Date 01/01/81 will be used. " + contact},
        {"051399", false, "Can't convert QV file date to QV display date. DateFormat = M/d/yyyy. QV file date = "
                          "051399. Date 01/01/1981 will be used. " + contact},
        {"12a456", true, "Invalid QV file date length - Must be 6 integers. (12a456)  Can't convert to QV display "
                         "date. Date 01/01/81 will be used. " + contact},
        {"051399", true, "Can't convert QV file date to QV display date. DateFormat = M/d/yyyy.  QV file date = "
                         "051399. Date 01/01/81 will be used. " + contact},
    };
    for (const Case& c : cases) {
        ui.Seam().ClearShown();
        EXPECT_EQ(c.shortForm ? FileDateToShortDisplayDate(c.text, false) : FileDateToDisplayDate(c.text, false),
                  "01/01/81");
        ASSERT_EQ(ui.Seam().Shown().size(), 1u);
        EXPECT_EQ(ui.Seam().Shown()[0].text, c.message);
    }
}

TEST_F(FileDates, TypedDatesUseTheWorkstationOrderAndTheWindow) {
    // A typed two-digit year falls into 1980 to 2079: 05 becomes 2005 and is stored as 25, 79
    // becomes 2079 and is stored as 99, 80 becomes 1980 and is stored as 00.
    EXPECT_EQ(DisplayDateToFileDate("3/15/05", false), "250315");
    EXPECT_EQ(DisplayDateToFileDate("12/31/79", false), "991231");
    EXPECT_EQ(DisplayDateToFileDate("1/1/80", false), "000101");
    EXPECT_EQ(DisplayDateToFileDate("7/4/1991", false), "110704");
    // The window reaches back from the current year: 2026 less 46 is 1980, the first year a file
    // date can hold.
    EXPECT_EQ(rtl::FormatSettings.TwoDigitYearCenturyWindow, 2026 - 1980);
    rtl::FormatSettings.ShortDateFormat = "dd/mm/yy";
    EXPECT_EQ(DisplayDateToFileDate("15/3/05", false), "250315");
    EXPECT_TRUE(ui.Seam().Shown().empty());

    // No order of day and month makes 31/31 a date, so this fails whatever the format says.
    EXPECT_EQ(DisplayDateToFileDate("31/31/05", false), "010101");
    ASSERT_EQ(ui.Seam().Shown().size(), 1u);
    EXPECT_EQ(ui.Seam().Shown()[0].text, "Invalid QV display date - date = 31/31/05.  Can't convert to QV file "
                                         "date. Date 01/01/1981 will be used. \r\rPlease contact Tamsel, Inc. "
                                         "for assistance.");
}

// Whatever a record or a user hands over, each conversion answers: a date or its fallback.
TEST_F(FileDates, RandomTextAlwaysGivesAResultOrTheFallback) {
    // A fixed seed gives the same 20000 texts in each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    const std::string alphabet = "0123456789/ -.aZ\t\x84\xe9";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int len = static_cast<int>(rng() % 12);
        // Every third text draws from all 256 byte values, the others from the alphabet above,
        // whose digits and separators come closer to real dates. Lengths run from 0 to 11.
        for (int k = 0; k < len; ++k)
            text += (i % 3 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        const rtl::TDateTime d = FileDateToDateTime(text, true);
        if (DateConvFailed == 0) {
            // Blanks around a good file date are accepted, so the way back gives the trimmed text
            // and not the text itself.
            EXPECT_EQ(DateToFileDate(d, true), rtl::Trim(text));
        } else {
            EXPECT_EQ(d, rtl::EncodeDate(1981, 1, 1));
        }
        const std::string display = FileDateToDisplayDate(text, true);
        EXPECT_EQ(display.size() == 10 || display == "01/01/81", true) << display;
        const std::string fd = DisplayDateToFileDate(text, true);
        EXPECT_EQ(fd.size(), 6u);
        if (DateConvFailed == 0) {
            EXPECT_GT(FileDateToDateTime(fd, true), 0);
        }
    }
    EXPECT_TRUE(ui.Seam().Shown().empty());
}

}  // namespace
