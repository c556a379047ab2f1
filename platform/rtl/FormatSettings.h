#pragma once
// The process-wide number, date and time formats every conversion reads, with the
// defaults of an English (United States) workstation. They never follow the C or Qt
// locale: the main form sets what it needs at start-up and that is all that counts.
#include <array>
#include <string>

namespace rtl {

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';

    std::string ShortDateFormat = "M/d/yyyy";
    std::string LongDateFormat = "dddd, MMMM d, yyyy";
    std::string ShortTimeFormat = "h:mm AMPM";
    std::string LongTimeFormat = "h:mm:ss AMPM";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";

    // Money, for %m and FloatToStrF(ffCurrency).
    std::string CurrencyString = "$";
    int CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int NegCurrFormat = 0;   // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-" ... 14 "($ 1)", 15 "(1 $)"
    int CurrencyDecimals = 2;

    std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames = {"January", "February", "March",     "April",
                                                  "May",     "June",     "July",      "August",
                                                  "September", "October", "November", "December"};
    // Sunday first, as DayOfWeek counts.
    std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

    // How a one- or two-digit year is read: with W > 0 it is the first year at or after
    // (current year - W) that ends in those digits; with W = 0 it is in the current century.
    int TwoDigitYearCenturyWindow = 50;
};

// The settings in force. Not guarded: it is set at start-up, before other threads run.
extern TFormatSettings FormatSettings;

// Puts every setting back to its default (tests use it between cases).
void ResetFormatSettings();

}  // namespace rtl
