/*
 * Converts between calendar dates, clock times and text on one side and TDateTime on the other, a
 * double whose integer part counts days from 30 December 1899 and whose fraction is the time of
 * day. Decoding and formatting go through SplitValue, which checks the range and rounds to
 * milliseconds, and DecodeDay; encoding goes through TryEncodeDate and DayNumber. Now returns the
 * test clock when one is set and the system's local time otherwise; Date, Time, CurrentYear and
 * the parsing of short years rest on it. Text functions without a settings argument use the global
 * FormatSettings.
 */
#include "platform/rtl/DateUtils.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace rtl {
namespace {

// Days from 1 January 1 (day 1) to 30 December 1899 (day 0 of TDateTime).
constexpr long long kDateDelta = 693594;
// TDateTime of 1 January 1 and of 31 December 9999.
constexpr long long kMinDay = 1 - kDateDelta;
constexpr long long kMaxDay = 2958465;

// Row 0 is for common years, row 1 for leap years.
constexpr std::array<std::array<int, 12>, 2> kMonthDays = {{
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
}};

// Guards gTestClock, which Now reads and SetClockForTest writes.
std::mutex gClockMutex;
std::optional<TDateTime> gTestClock;

// Expects a valid date; TryEncodeDate checks it first. The full years before this one give 365
// days each plus their leap days. For 30 December 1899 that is 1898 * 365 + 474 - 18 + 4 = 693230,
// plus 364 days within the year, minus kDateDelta = 0.
long long DayNumber(int year, int month, int day)
{
    const auto& months = kMonthDays[IsLeapYear(year) ? 1 : 0];
    long long days = day;
    for (int m = 1; m < month; ++m) days += months[static_cast<std::size_t>(m - 1)];
    const long long y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + days - kDateDelta;
}

// One value split into its calendar day and its time of day in milliseconds. The day
// is the integer part towards zero; the time is the fraction whatever the sign.
struct Split {
    bool valid = false;
    long long day = 0;
    int msec = 0;
};

// -1.25 splits into day -1 and 0.25 of a day, 29 December 1899 at 06:00. The result stays invalid
// for NaN, infinities and days outside the years 1 to 9999.
Split SplitValue(TDateTime value)
{
    Split s;
    if (!std::isfinite(value)) return s;
    const double whole = std::trunc(value);
    // Tested before the cast, because converting a double that does not fit a long long is
    // undefined.
    if (whole < static_cast<double>(kMinDay) || whole > static_cast<double>(kMaxDay)) return s;
    s.day = static_cast<long long>(whole);
    long long ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
    // Rounding can reach a full day: 1.9999999999 gives 86400000 ms and becomes day 2 at midnight.
    if (ms >= MSecsPerDay) {
        ms = 0;
        ++s.day;  // the next calendar day, for negative numbers as well
    }
    s.msec = static_cast<int>(ms);
    // Checked again, since the carry can step past kMaxDay.
    s.valid = s.day >= kMinDay && s.day <= kMaxDay;
    return s;
}

// The reverse of the split: the fraction points away from zero, so day -1 with 0.25 is -1.25, not
// -0.75.
TDateTime Combine(long long day, double fraction)
{
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

// Peels off blocks of 400, 100, 4 and 1 years, of 146097, 36524, 1461 and 365 days. The outputs
// are left alone when the day is out of range.
bool DecodeDay(long long dayNumber, int& year, int& month, int& day)
{
    if (dayNumber < kMinDay || dayNumber > kMaxDay) return false;
    long long t = dayNumber + kDateDelta - 1;  // days since 1 January 1
    long long y = 1 + (t / 146097) * 400;
    t %= 146097;
    long long i = t / 36524, d = t % 36524;
    // A 400-year block is one day longer than four centuries. On its last day, such as 31 December
    // 2000, the division gives 4, so the day is put back into the fourth century.
    if (i == 4) {
        --i;
        d += 36524;
    }
    y += i * 100;
    y += (d / 1461) * 4;
    d %= 1461;
    i = d / 365;
    d %= 365;
    // The same for the 366th day of a leap year, which would otherwise count as the start of a
    // fifth year.
    if (i == 4) {
        --i;
        d += 365;
    }
    y += i;
    year = static_cast<int>(y);
    const auto& months = kMonthDays[IsLeapYear(year) ? 1 : 0];
    // d is now the zero-based day of the year, at most 365, so the loop ends by December: 365 in a
    // leap year leaves 30 after eleven months, which is the 31st.
    month = 1;
    while (d >= months[static_cast<std::size_t>(month - 1)]) d -= months[static_cast<std::size_t>(month++ - 1)];
    day = static_cast<int>(d) + 1;
    return true;
}

TDateTime SystemNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    TDateTime date = 0, time = 0;
    // The tm structure counts years from 1900 and months from 0.
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    // A leap second reads as the last second of its minute.
    TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(ms < 0 ? 0 : ms), time);
    // The plain sum holds from 30 December 1899 on; for earlier days the fraction would have to be
    // subtracted, as Combine does.
    return date + time;
}

// ---- FormatDateTime -----------------------------------------------------------------

char UpCaseAscii(char c)
{
    // Only a to z change, whatever the locale; bytes above 127 pass through as they are.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix)
{
    // at must not exceed the size of s, or the unsigned difference wraps round.
    if (s.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (UpCaseAscii(s[at + i]) != UpCaseAscii(prefix[i])) return false;
    return true;
}

// Splits the value once, then writes it by the format into out_. The settings are held by
// reference and must outlive the writer. For an invalid value the fields stay 0, so numbers print
// as zeros and names as nothing.
class DateTimeWriter {
public:
    DateTimeWriter(TDateTime value, const TFormatSettings& fs) : fs_(fs)
    {
        const Split s = SplitValue(value);
        if (s.valid && DecodeDay(s.day, year_, month_, day_)) {
            dayOfWeek_ = DayOfWeek(value);
            // 13:45:30.250 is 49530250 ms: 49530250 / 3600000 = 13, and 49530250 / 60000 = 825,
            // where 825 % 60 = 45.
            hour_ = s.msec / 3600000;
            minute_ = s.msec / 60000 % 60;
            second_ = s.msec / 1000 % 60;
            msec_ = s.msec % 1000;
        }
    }

    void Append(std::string_view f, int depth)
    {
        if (depth >= 2) return;  // a format naming itself (ddddd inside ShortDateFormat) stops here
        char lastToken = ' ';
        std::size_t i = 0;
        while (i < f.size()) {
            const char starter = f[i];
            char token = UpCaseAscii(starter);
            if (token >= 'A' && token <= 'Z') {
                // An m whose last letter before it was an h means minutes. Since lastToken then
                // holds N, a second group is the month again: in "hh:mm mm" the first is minutes,
                // the second the month. Separators and quoted text leave lastToken alone.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            // the run of the same character, as written (case counts)
            std::size_t run = 1;
            while (i + run < f.size() && f[i + run] == starter) ++run;
            const int count = static_cast<int>(run);

            switch (token) {
            case 'Y':
                // One or two letters give the last two digits, more give four: 2005 is "05" for yy
                // and "2005" for yyy.
                Number(count <= 2 ? year_ % 100 : year_, count <= 2 ? 2 : 4);
                i += run;
                break;
            case 'M':
                if (count <= 2)
                    Number(month_, count);
                else
                    out_ += Name(count == 3 ? fs_.ShortMonthNames : fs_.LongMonthNames, month_);
                i += run;
                break;
            case 'N':
                Number(minute_, std::min(count, 2));
                i += run;
                break;
            case 'D':
                if (count <= 2)
                    Number(day_, count);
                else if (count == 3)
                    out_ += Name(fs_.ShortDayNames, dayOfWeek_);
                else if (count == 4)
                    out_ += Name(fs_.LongDayNames, dayOfWeek_);
                else
                    Append(count == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, depth + 1);
                i += run;
                break;
            case 'H': {
                int h = hour_;
                // 13 becomes 1, and both 0 and 12 become 12. The search starts behind this run of
                // h, which would otherwise end it at once.
                if (TwelveHourClock(f, i + run)) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                Number(h, std::min(count, 2));
                i += run;
                break;
            }
            case 'S':
                Number(second_, std::min(count, 2));
                i += run;
                break;
            case 'Z':
                // The count is a least width, not a precision: 5 ms is "5" for z and "005" for
                // zzz.
                Number(msec_, std::min(count, 3));
                i += run;
                break;
            case 'T':
                Append(count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth + 1);
                i += run;
                break;
            case 'C':
                Append(fs_.ShortDateFormat, depth + 1);
                // At exact midnight the time is left out, so a pure date prints without one.
                if (hour_ != 0 || minute_ != 0 || second_ != 0 || msec_ != 0) {
                    out_.push_back(' ');
                    Append(fs_.LongTimeFormat, depth + 1);
                }
                i += run;
                break;
            case 'A':
                // AmPm returns how many characters it used, 1 for an a that starts no marker.
                i += AmPm(f, i);
                break;
            case '/':
                out_.push_back(fs_.DateSeparator);
                ++i;
                break;
            case ':':
                out_.push_back(fs_.TimeSeparator);
                ++i;
                break;
            case '"':
            case '\'': {
                // Only the same quote character closes the text, so the other kind may stand
                // inside. Without a closing one the rest of the format is copied, and i lands
                // behind the end, which stops the loop.
                const std::size_t close = f.find(starter, i + 1);
                const std::size_t end = close == std::string_view::npos ? f.size() : close;
                out_.append(f.substr(i + 1, end - i - 1));
                i = end + 1;
                break;
            }
            default:
                out_.push_back(starter);
                ++i;
                break;
            }
        }
    }

    const std::string& Text() const { return out_; }

private:
    // Pads with zeros on the left but never cuts a longer number.
    void Number(int value, int digits)
    {
        std::string n = std::to_string(value);
        if (static_cast<int>(n.size()) < digits) n.insert(0, static_cast<std::size_t>(digits) - n.size(), '0');
        out_ += n;
    }

    // An index outside the array gives an empty string; month_ and dayOfWeek_ are 0 for an invalid
    // value.
    template <std::size_t N>
    static std::string Name(const std::array<std::string, N>& names, int oneBased)
    {
        return oneBased >= 1 && static_cast<std::size_t>(oneBased) <= N ? names[static_cast<std::size_t>(oneBased - 1)]
                                                                         : std::string();
    }

    // An hour is on the 12-hour clock when an am/pm marker follows it before the next
    // hour or the next 'a' (quoted text does not count).
    static bool TwelveHourClock(std::string_view f, std::size_t from)
    {
        bool quoted = false;
        for (std::size_t p = from; p < f.size(); ++p) {
            const char c = f[p];
            // The first unquoted a decides: if no marker starts there, the hour stays on the
            // 24-hour clock.
            if ((c == 'a' || c == 'A') && !quoted)
                return StartsWithNoCase(f, p, "am/pm") || StartsWithNoCase(f, p, "a/p") ||
                       StartsWithNoCase(f, p, "ampm");
            if (c == 'h' || c == 'H') return false;
            if (c == '\'' || c == '"') quoted = !quoted;
        }
        return false;
    }

    // The markers copy their own letters, so "AM/PM" writes "PM" and "am/pm" "pm".
    std::size_t AmPm(std::string_view f, std::size_t i)
    {
        const bool pm = hour_ >= 12;
        if (StartsWithNoCase(f, i, "am/pm")) {
            // In "am/pm" the afternoon letters start at offset 3, in "a/p" at offset 2.
            out_.append(f.substr(pm ? i + 3 : i, 2));
            return 5;
        }
        if (StartsWithNoCase(f, i, "a/p")) {
            out_.push_back(f[pm ? i + 2 : i]);
            return 3;
        }
        // Only this marker takes its text from the settings.
        if (StartsWithNoCase(f, i, "ampm")) {
            out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
            return 4;
        }
        out_.push_back(f[i]);
        return 1;
    }

    const TFormatSettings& fs_;
    std::string out_;
    int year_ = 0, month_ = 0, day_ = 0, dayOfWeek_ = 0;
    int hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
};

// ---- StrToDate ----------------------------------------------------------------------

enum class Part { Day, Month, Year };

// The order of day, month and year by their first letters in the short date format;
// a letter the format lacks takes its place in month, day, year order.
std::array<Part, 3> DateOrder(std::string_view format)
{
    // "dd.MM.yyyy" gives day, month, year, and "yyyy-MM" gives year, month, day. The seen flags
    // let each part in once, so n never passes 3.
    std::array<Part, 3> order{};
    std::size_t n = 0;
    bool seenD = false, seenM = false, seenY = false;
    char quote = 0;
    for (const char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if ((c == 'd' || c == 'D') && !seenD) {
            seenD = true;
            order[n++] = Part::Day;
        } else if ((c == 'm' || c == 'M') && !seenM) {
            seenM = true;
            order[n++] = Part::Month;
        } else if ((c == 'y' || c == 'Y') && !seenY) {
            seenY = true;
            order[n++] = Part::Year;
        }
    }
    if (!seenM) order[n++] = Part::Month;
    if (!seenD) order[n++] = Part::Day;
    if (!seenY) order[n++] = Part::Year;
    return order;
}

// The digit count is kept beside the value because "05" and "0005" are different years to
// ParseDate.
struct DatePart {
    int value = 0;
    int digits = 0;
};

bool ReadNumber(std::string_view s, std::size_t& i, DatePart& part)
{
    part = {};
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Digits past the fifth are counted but not added, so the value cannot overflow; ParseDate
        // then refuses the number by its length.
        if (part.digits < 5) part.value = part.value * 10 + (s[i] - '0');
        ++part.digits;
        ++i;
    }
    return part.digits > 0;
}

bool ParseDate(std::string_view s, TDateTime& date, const TFormatSettings& fs)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::array<DatePart, 3> parts{};
    std::size_t count = 0;
    // Reads up to three numbers. A separator must be followed by another number, so "1/2/" fails;
    // one after the third is not consumed and fails the end check below.
    while (count < 3) {
        if (!ReadNumber(s, i, parts[count])) return false;
        ++count;
        if (i < s.size() && s[i] == fs.DateSeparator && count < 3)
            ++i;
        else
            break;
    }
    if (count < 2) return false;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i != s.size()) return false;

    const std::array<Part, 3> order = DateOrder(fs.ShortDateFormat);
    DatePart day, month, year;
    bool yearGiven = count == 3;
    std::size_t next = 0;
    // Hands the numbers out in format order. Without a year its place is passed over: "5.3" under
    // "dd.MM.yyyy" is 5 March of the current year.
    for (const Part p : order) {
        if (p == Part::Year && !yearGiven) continue;
        const DatePart& v = parts[next++];
        (p == Part::Day ? day : p == Part::Month ? month : year) = v;
    }
    if (day.digits > 2 || month.digits > 2) return false;

    int y;
    const int current = CurrentYear();
    if (!yearGiven) {
        y = current;
    } else {
        if (year.digits > 4) return false;
        y = year.value;
        // A year of one or two digits falls in the hundred years that begin window years ago. In
        // 2024 with a window of 50 the base is 1974: 74 becomes 1974, while 73 gives 1973, lies
        // before the base and becomes 2073. Without a window the current century is used. Three or
        // four digits are taken as written.
        if (year.digits <= 2) {
            const int window = fs.TwoDigitYearCenturyWindow;
            if (window > 0) {
                const int base = current - window;
                y += base / 100 * 100;
                if (y < base) y += 100;
            } else {
                y += current / 100 * 100;
            }
        }
    }
    // Refuses what the digit counts let through, such as day 0, month 13 or 29 February of a
    // common year.
    return TryEncodeDate(y, month.value, day.value, date);
}

}  // namespace

bool IsLeapYear(int year)
{
    // 1900 is a common year, 2000 a leap year.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    // Guards the table index; 0 stands for a month that does not exist.
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][static_cast<std::size_t>(month - 1)];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date)
{
    // On refusal date keeps its old value.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    date = static_cast<double>(DayNumber(year, month, day));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime d = 0;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

void DecodeDate(TDateTime date, unsigned short& year, unsigned short& month, unsigned short& day)
{
    // Zeros stay in place for an invalid value; IncMonth takes year 0 as that sign.
    year = month = day = 0;
    const Split s = SplitValue(date);
    int y, m, d;
    if (!s.valid || !DecodeDay(s.day, y, m, d)) return;
    year = static_cast<unsigned short>(y);
    month = static_cast<unsigned short>(m);
    day = static_cast<unsigned short>(d);
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time)
{
    // Second 60 is refused, which is why SystemNow caps a leap second at 59.
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
    time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime t = 0;
    if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
    return t;
}

void DecodeTime(TDateTime time, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec)
{
    hour = min = sec = msec = 0;
    // Works on a whole TDateTime too, negative ones included, since the day is simply ignored.
    const Split s = SplitValue(time);
    if (!s.valid) return;
    hour = static_cast<unsigned short>(s.msec / 3600000);
    min = static_cast<unsigned short>(s.msec / 60000 % 60);
    sec = static_cast<unsigned short>(s.msec / 1000 % 60);
    msec = static_cast<unsigned short>(s.msec % 1000);
}

// Gives 1 for Sunday to 7 for Saturday, and 0 for an invalid value. Day 0 is 693594 % 7 + 1 = 7, a
// Saturday.
int DayOfWeek(TDateTime date)
{
    const Split s = SplitValue(date);
    if (!s.valid) return 0;
    // Day 1 of the count from 1 January 1 was a Monday.
    return static_cast<int>((s.day + kDateDelta) % 7) + 1;
}

TDateTime DateOf(TDateTime value)
{
    // Cuts towards zero without rounding, so a time within half a millisecond of midnight stays on
    // its day here, while DecodeDate moves it to the next.
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

TDateTime IncDay(TDateTime value, int days)
{
    const double day = std::trunc(value);
    // Day and time are moved apart because a plain sum breaks when it crosses day 0: -1.25 + 2 =
    // 0.75 would turn 06:00 into 18:00, while Combine gives 1.25. The result is not checked for
    // range.
    return Combine(static_cast<long long>(day) + days, std::fabs(value - day));
}

TDateTime IncMonth(TDateTime value, int months)
{
    unsigned short y, m, d;
    DecodeDate(value, y, m, d);
    if (y == 0) throw EConvertError("Invalid argument to date encode");
    // Counts months from year 0, so adding carries over years in both directions: January 2024
    // less one month is 24287, which is 2023 and remainder 11, December.
    long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
    const long long year = total / 12;
    const int month = static_cast<int>(total % 12) + 1;
    if (year < 1 || year > 9999) throw EConvertError("Invalid argument to date encode");
    // The day is cut to the length of the new month: 31 January 2023 plus one month is 28
    // February.
    const int day = std::min<int>(d, DaysInAMonth(static_cast<int>(year), month));
    const TDateTime date = EncodeDate(static_cast<int>(year), month, day);
    return Combine(static_cast<long long>(date), TimeOf(value));
}

TDateTime Now()
{
    {
        // The lock covers only the copy of the test clock and is released before the system clock
        // is read.
        std::lock_guard lock(gClockMutex);
        if (gTestClock) return *gTestClock;
    }
    return SystemNow();
}

TDateTime Date()
{
    // Date and Time each read the clock anew, so a pair of calls can straddle midnight; take both
    // parts from one Now where they must agree.
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

int CurrentYear()
{
    unsigned short y, m, d;
    DecodeDate(Now(), y, m, d);
    return y;
}

void SetClockForTest(std::optional<TDateTime> clock)
{
    std::lock_guard lock(gClockMutex);
    // nullopt hands the clock back to the system.
    gTestClock = clock;
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings)
{
    DateTimeWriter w(value, settings);
    // An empty format means "C", the short date with the time unless it is midnight.
    w.Append(format.empty() ? std::string_view("C") : format, 0);
    return w.Text();
}

std::string FormatDateTime(std::string_view format, TDateTime value)
{
    return FormatDateTime(format, value, FormatSettings);
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

std::string DateToStr(TDateTime value)
{
    return DateToStr(value, FormatSettings);
}

std::string TimeToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings.LongTimeFormat, value, FormatSettings);
}

std::string DateTimeToStr(TDateTime value)
{
    return FormatDateTime("c", value, FormatSettings);
}

bool TryStrToDate(std::string_view s, TDateTime& date, const TFormatSettings& settings)
{
    return ParseDate(s, date, settings);
}

bool TryStrToDate(std::string_view s, TDateTime& date)
{
    return ParseDate(s, date, FormatSettings);
}

TDateTime StrToDate(std::string_view s, const TFormatSettings& settings)
{
    TDateTime d = 0;
    // The message quotes the text as it was given, blanks included.
    if (!ParseDate(s, d, settings)) throw EConvertError("'" + std::string(s) + "' is not a valid date");
    return d;
}

TDateTime StrToDate(std::string_view s)
{
    return StrToDate(s, FormatSettings);
}

TDateTime StrToDateDef(std::string_view s, TDateTime defaultValue)
{
    TDateTime d = 0;
    // Any text that does not parse, the empty one too, gives the default instead of an exception.
    return ParseDate(s, d, FormatSettings) ? d : defaultValue;
}

}  // namespace rtl
