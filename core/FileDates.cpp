/*
 * Converts between date values, six-digit file dates and slash-separated display dates. Each
 * conversion sets DateConvFailed to 1 on entry and it is cleared only on success, so the flag
 * tells a fallback from a real 1 January 1981 and must be read before the next conversion. File
 * dates are checked for six digits first and for a real calendar date second. TodayYear,
 * TodayMonth and TodayDay are shared scratch: some conversions leave today's date in them, others
 * the date just converted.
 */
#include "core/FileDates.h"

#include <cctype>
#include <cmath>

#include "core/QvGlobals.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

int DateConvFailed = 0;

namespace {

const std::string kFallbackFileDate = "010101";
const std::string kFallbackDisplayDate = "01/01/81";

rtl::TDateTime FallbackDate() { return rtl::EncodeDate(1981, 1, 1); }

void ShowDateError(bool quiet, const std::string& text) {
    if (!quiet) ui::MessageDlg(text, ui::mtError, {ui::mbOK});
}

// A date value outside the calendar (not a number, beyond year 9999) cannot be split.
bool SplitDate(rtl::TDateTime date) {
    // The finite test is needed because a NaN fails both comparisons and would pass as in range.
    // The upper bound is the day after the last one, itself excluded, so a time during 31 December
    // 9999 still counts.
    if (!std::isfinite(date) || date < rtl::EncodeDate(1, 1, 1) || date >= rtl::EncodeDate(9999, 12, 31) + 1)
        return false;
    rtl::DecodeDate(date, TodayYear, TodayMonth, TodayDay);
    return true;
}

void PutTodayParts() {
    rtl::DecodeDate(rtl::Date(), TodayYear, TodayMonth, TodayDay);
}

// A file date is six digits; a sign, blanks or hex inside it make it something else.
bool IsSixDigits(const std::string& trimmed) {
    if (trimmed.size() != 6) return false;
    for (unsigned char c : trimmed)
        if (!std::isdigit(c)) return false;
    return true;
}

int TwoDigits(const std::string& s, std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

bool DayFirst() {
    // Only the first letter counts: "dd/MM/yyyy" is day first, while "yyyy-MM-dd" and an empty
    // format give month first.
    const std::string& fmt = rtl::FormatSettings.ShortDateFormat;
    return !fmt.empty() && std::toupper(static_cast<unsigned char>(fmt[0])) == 'D';
}

// The calendar date a six-digit file date names, if it names one.
bool DecodeFileDate(const std::string& digits, rtl::TDateTime& date) {
    // "440229" is 29 February 2024; "450229" would be 29 February 2025 and is refused. The digits
    // must have passed IsSixDigits, since TwoDigits reads up to index 5 and checks nothing itself.
    return rtl::TryEncodeDate(static_cast<unsigned short>(1980 + TwoDigits(digits, 0)),
                              static_cast<unsigned short>(TwoDigits(digits, 2)),
                              static_cast<unsigned short>(TwoDigits(digits, 4)), date);
}

// The display forms share their refusals; only the closing year of the last one differs.
std::string NotSixDigitsText(const std::string& fileDate, bool lengthWrong) {
    return std::string(lengthWrong ? "Invalid QV file date length - Must be 6 integers. ("
                                   : "Invalid QV file date - must be 6 integers. (") +
           fileDate + ")  Can't convert to QV display date. " + "Date 01/01/81 will be used. " + ContactSuffix;
}

std::string NoDisplayDateText(const std::string& fileDate, const char* separator, const char* fallbackYear) {
    return "Can't convert QV file date to QV display date. DateFormat = " + rtl::FormatSettings.ShortDateFormat +
           separator + "QV file date = " + fileDate + ". " + "Date 01/01/" + fallbackYear + " will be used. " +
           ContactSuffix;
}

std::string JoinDisplay(const std::string& digits, const std::string& year) {
    const std::string month = digits.substr(2, 2), day = digits.substr(4, 2);
    return DayFirst() ? day + "/" + month + "/" + year : month + "/" + day + "/" + year;
}

}  // namespace

void SetFileDateYearWindow() {
    unsigned short y, m, d;
    rtl::DecodeDate(rtl::Date(), y, m, d);
    // The window is a distance back from the current year, so it is worked out from today: in 2025
    // it is 45, which starts the hundred years at 1980.
    rtl::FormatSettings.TwoDigitYearCenturyWindow = y - 1980;
}

void SetSysDateStr() { SysDateStr = DateToFileDate(SysDate, true); }

std::string DateToFileDate(rtl::TDateTime date, bool quiet) {
    DateConvFailed = 1;
    // The year part has two digits: a year outside 1980-2079 has no file date, and
    // writing it as "-5" or "100" would corrupt every record that stores it.
    bool ok = SplitDate(date) && TodayYear >= 1980 && TodayYear <= 2079;
    if (!ok) {
        ShowDateError(quiet, "Invalid date (" + rtl::DateToStr(date) + ") cannot convert to QV file format. " +
                                 "Date 01/01/1981 will be used. " + ContactSuffix);
        return kFallbackFileDate;
    }
    DateConvFailed = 0;
    // 7 March 2025 gives "450307"; the zero padding keeps the result at six digits.
    return rtl::Format("%.2d%.2d%.2d", TodayYear - 1980, int(TodayMonth), int(TodayDay));
}

// Has effects beyond its result: the Today parts become today's date and the two-digit year window
// is set, even when the text is refused.
rtl::TDateTime FileDateToDateTime(const std::string& fileDate, bool quiet) {
    DateConvFailed = 1;
    PutTodayParts();
    SetFileDateYearWindow();
    const std::string digits = rtl::Trim(fileDate);
    if (!IsSixDigits(digits)) {
        ShowDateError(quiet, "Invalid date - must be 6 integers. (" + fileDate + ") " +
                                 "Date 01/01/1981 will be used. " + ContactSuffix);
        return FallbackDate();
    }
    rtl::TDateTime date;
    if (!DecodeFileDate(digits, date)) {
        ShowDateError(quiet, "Invalid QV file date  " + fileDate + "Date 01/01/1981 will be used. " +
                                 ContactSuffix);
        return FallbackDate();
    }
    DateConvFailed = 0;
    return date;
}

std::string FileDateToDisplayDate(const std::string& fileDate, bool quiet) {
    DateConvFailed = 1;
    const std::string digits = rtl::Trim(fileDate);
    if (!IsSixDigits(digits)) {
        ShowDateError(quiet, NotSixDigitsText(fileDate, digits.size() != 6));
        return kFallbackDisplayDate;
    }
    rtl::TDateTime date;
    if (!DecodeFileDate(digits, date)) {
        ShowDateError(quiet, NoDisplayDateText(fileDate, ". ", "1981"));
        return kFallbackDisplayDate;
    }
    DateConvFailed = 0;
    // The decoded date only proves that the digits name a real day; the text is joined from the
    // digits themselves. "450307" gets the year 2025.
    return JoinDisplay(digits, std::to_string(1980 + TwoDigits(digits, 0)));
}

std::string FileDateToShortDisplayDate(const std::string& fileDate, bool quiet) {
    DateConvFailed = 1;
    const std::string digits = rtl::Trim(fileDate);
    if (!IsSixDigits(digits)) {
        ShowDateError(quiet, NotSixDigitsText(fileDate, true));
        return kFallbackDisplayDate;
    }
    rtl::TDateTime date;
    if (!DecodeFileDate(digits, date)) {
        ShowDateError(quiet, NoDisplayDateText(fileDate, ".  ", "81"));
        return kFallbackDisplayDate;
    }
    DateConvFailed = 0;
    // 45 gives 125 % 100 = 25 and 20 gives 00, so 1980-2079 shows as 80-99 and then 00-79.
    return JoinDisplay(digits, rtl::Format("%.2d", (TwoDigits(digits, 0) + 80) % 100));
}

std::string DisplayDateToFileDate(const std::string& displayDate, bool quiet) {
    DateConvFailed = 1;
    PutTodayParts();
    // The window has to be set before the text is parsed, or a two-digit year could land in
    // another century.
    SetFileDateYearWindow();
    rtl::TDateTime date;
    if (!rtl::TryStrToDate(displayDate, date)) {
        ShowDateError(quiet, "Invalid QV display date - date = " + displayDate +
                                 ".  Can't convert to QV file date. " + "Date 01/01/1981 will be used. " +
                                 ContactSuffix);
        return kFallbackFileDate;
    }
    // Parsing alone is not enough: a date in 1975 parses but has no file date. This call refuses
    // it, reports it unless quiet, and settles DateConvFailed either way.
    return DateToFileDate(date, quiet);
}
