/*
 * Reads calendar records for a span of dates and turns them into grid text. ReadCalendarEntries
 * collects the entries, then CalendarGridRows looks up names and descriptions and expands
 * narratives for them. Both address fields by fixed positions, counted from 1, and an entry starts
 * at the record's fifth byte, so a change in the layout must be made in both numberings. The
 * calendar and employee files are closed after use, the latter unless it was already open, while
 * the code table stays open between items.
 */
#include "mainwin/CalendarReport.h"

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "reports/NameLookups.h"
#include "tables/NarrativeExpansion.h"
#include "tables/NarrativeTableFile.h"

const std::string CalNoTimekeeperText =
    "This Calendar Report requires that a timekeeper be selected.\r\rPlease go to Options/Specify employee for "
    "calendar report to select one then restart Quorvant to execute the report.";

namespace {

constexpr int kCalRecordLength = 779;
constexpr int kEntryLength = 729;  // record positions 5 to 733
constexpr int kByTimekeeperIndex = 4;
constexpr int kByDateIndex = 1;
constexpr int kEmpRecordLength = 74;

// Record positions, from 1.
constexpr int kAttyPos = 19;
constexpr int kDatePos = 23;
constexpr int kJoinPos = 33;

// The same fields as entry positions.
std::string_view EntryField(const std::string& entry, std::size_t position, std::size_t length) {
    // An entry without joined codes ends at 729, so a field at 731 must come back empty; substr
    // would throw for a start beyond the end.
    if (position - 1 >= entry.size()) return {};
    return std::string_view(entry).substr(position - 1, length);
}

// The calendar file open for one report, closed however the report ends.
class CalendarFileUse {
public:
    CalendarFileUse() { OpenStdFile(CalNum); }
    ~CalendarFileUse() {
        // An exception leaving a destructor would end the program, so a failing close is
        // swallowed.
        try {
            if (IsFileOpen(CalNum)) CloseBtrFile(CalNum);
        } catch (...) {
            // The report is ending with a failure of its own already.
        }
    }
    CalendarFileUse(const CalendarFileUse&) = delete;
    CalendarFileUse& operator=(const CalendarFileUse&) = delete;
};

const char* const kDayNames[] = {"Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat "};

// Days count from 1 for Sunday, so day 2 takes kDayNames[1], "Mon ". A day outside 1 to 7 leaves
// the date without a name.
std::string DayAndDate(const std::string& fileDate) {
    const rtl::TDateTime date = FileDateToDateTime(fileDate, true);
    const int day = rtl::DayOfWeek(date);
    const std::string name = day >= 1 && day <= 7 ? kDayNames[day - 1] : "";
    return name + FileDateToShortDisplayDate(fileDate, true);
}

// A time cell's part, the failure said once for each bad time.
std::string TimeText(std::string_view hhmm) {
    bool valid = true;
    const std::string text = FormatCalendarTime(hhmm, valid);
    if (!valid) ui::MessageDlg("Unable to translate time value.", ui::mtError, {ui::mbOK});
    return text;
}

}  // namespace

// Both ends belong to the span, so 1 day covers the working date and the next.
std::string CalendarEndDate(rtl::TDateTime sysDate, int days) { return DateToFileDate(rtl::IncDay(sysDate, days), true); }

std::vector<std::string> ReadCalendarEntries(const std::string& calTimekeeper, const std::string& from,
                                             const std::string& to) {
    std::vector<std::string> entries;
    const CalendarFileUse file;
    TDynCharArr buffer(kCalRecordLength);
    bool eof = false;
    if (calTimekeeper != CalAllTimekeepers) {
        // The code is padded to four because it is compared with a four-character field and forms
        // the first part of the key.
        const std::string code = rtl::Format("%-4s", calTimekeeper.substr(0, 4));
        SetIndex(CalNum, kByTimekeeperIndex);
        bool found = FindRec(CalNum, rtl::Format("%-4s%-6s", code, from), buffer, eof, SearchGreaterOrEqual);
        // The index runs by timekeeper, then date, so the first record of another code or past the
        // last day ends the search. File dates start with the year and compare correctly as text.
        while (found && !eof && buffer.Copy(kAttyPos, 4) == code && buffer.Copy(kDatePos, 6) <= to) {
            entries.push_back(buffer.Copy(5, kEntryLength));
            GetNextRec(CalNum, buffer, eof, NoLock);
        }
        return entries;
    }
    // Index 1 orders by date: the window's items lie together, from its first record on.
    SetIndex(CalNum, kByDateIndex);
    bool found = FindRec(CalNum, from, buffer, eof, SearchGreaterOrEqual);
    while (found && !eof) {
        const std::string date = buffer.Copy(kDatePos, 6);
        if (date > to) break;
        if (date >= from) {
            const std::string join = buffer.Copy(kJoinPos, 8);
            bool joined = false;
            // Records with blank keys are separate items; comparing them would merge them all into
            // one.
            if (!rtl::Trim(join).empty())
                for (std::string& entry : entries)
                    if (EntryField(entry, kJoinPos - 4, 8) == join) {
                        // Each further code takes five characters after position 729: the blank at
                        // 730, the first code from 731, the next from 736.
                        entry += " " + buffer.Copy(kAttyPos, 4);
                        joined = true;
                    }
            if (!joined) entries.push_back(buffer.Copy(5, kEntryLength));
        }
        GetNextRec(CalNum, buffer, eof, NoLock);
    }
    return entries;
}

// "1330" gives hour 13, shown as 1:30 with the afternoon string; "1200" stays 12 and is afternoon
// too.
std::string FormatCalendarTime(std::string_view hhmm, bool& valid) {
    valid = true;
    if (rtl::Trim(hhmm).empty()) return "";
    const std::string text(hhmm.substr(0, 4));
    int number = 0;
    // The sign test is needed because "-130" has four characters and is a number.
    if (text.size() != 4 || !rtl::TryStrToInt(text, number) || number < 0) {
        valid = false;
        return "";
    }
    int hours = number / 100;
    const bool afternoon = hours >= 12;
    if (hours > 12) hours -= 12;
    const rtl::TFormatSettings& f = rtl::FormatSettings;
    return rtl::Format("%8s", rtl::IntToStr(hours) + f.TimeSeparator + text.substr(2, 2) +
                                  (afternoon ? f.TimePMString : f.TimeAMString));
}

std::string CalItemDescription(const std::string& itemCode) {
    if (!IsFileOpen(YTableNum)) OpenStdFile(YTableNum);
    // Called for every item, so the index is set just when another one is in use.
    if (GetIndex(YTableNum) != codetable::kCodeIndex) SetIndex(YTableNum, codetable::kCodeIndex);
    TDynCharArr buffer(codetable::kRecordLength);
    if (!GetEqualRec(YTableNum, rtl::Format("I %-4s", itemCode), buffer, NoLock)) return "not found";
    return rtl::Trim(buffer.Copy(codetable::kDescriptionPos, 30));
}

// Seven characters are the least that hold any of the name; "All" gives an empty text.
std::string CalTimekeeperName(const std::string& calTimekeeper) {
    return calTimekeeper.size() > 6 ? calTimekeeper.substr(6, 36) : std::string();
}

// The entries must have the layout ReadCalendarEntries gives them. Each adds exactly four rows,
// which the report window counts on for its colours and separators.
std::vector<TCalGridRow> CalendarGridRows(const std::vector<std::string>& entries,
                                          const std::vector<std::string>& narratives) {
    const auto expand = [&](std::string_view text) {
        return ExpandNarrativeText(text, narratives, TFinalCode::Blank);
    };
    std::vector<TCalGridRow> rows;
    rows.reserve(entries.size() * 4);
    for (const std::string& entry : entries) {
        const auto field = [&](std::size_t position, std::size_t length) {
            return std::string(EntryField(entry, position, length));
        };
        const std::string client = field(1, 7);
        std::string times;
        // Without a start time the end time is not looked at. A blank or unreadable end leaves the
        // start standing alone.
        if (!rtl::Trim(field(25, 4)).empty()) {
            times = TimeText(field(25, 4));
            const std::string end = TimeText(field(726, 4));
            if (!end.empty()) times += " - " + end;
        }
        std::string heading = rtl::Format("%-15s  %-17s", DayAndDate(field(19, 6)), times) + field(15, 4);
        // Codes of joined timekeepers begin at 731; 25 characters hold five of them with their
        // blanks, and any further ones are not shown.
        if (!rtl::Trim(field(731, 1)).empty()) heading += " " + rtl::Trim(field(731, 25));

        rows.push_back({heading, GetClientName(client, false), field(29, 8)});
        rows.push_back({"  " + CalItemDescription(field(42, 2)), expand(GetCaseDescription(client, field(8, 7))), ""});
        rows.push_back({"  " + rtl::Trim(field(546, 60)), expand(field(54, 492)), ""});
        rows.push_back({"", "", ""});
    }
    return rows;
}

// An employee file that was open before stays open, on index 1; one opened here is closed again,
// also when reading fails.
std::vector<std::string> CalTimekeeperChoices() {
    std::vector<std::string> choices{CalAllTimekeepers};
    const bool wasOpen = IsFileOpen(YEmplNum);
    if (!wasOpen) OpenStdFile(YEmplNum);
    try {
        if (GetIndex(YEmplNum) != 1) SetIndex(YEmplNum, 1);
        TDynCharArr buffer(kEmpRecordLength);
        bool eof = false;
        GetFirstRec(YEmplNum, buffer, eof, NoLock);
        while (!eof) {
            const std::string name = rtl::Trim(buffer.Copy(12, 15)) + " " + rtl::Trim(buffer.Copy(27, 20));
            // The name needs at most 15 + 1 + 20 = 36 characters, so it fits its column, and it
            // starts at the seventh character, where CalTimekeeperName looks for it.
            choices.push_back(rtl::Format("%-4s  %-36s", buffer.Copy(5, 4), name));
            GetNextRec(YEmplNum, buffer, eof, NoLock);
        }
    } catch (...) {
        if (!wasOpen && IsFileOpen(YEmplNum)) CloseBtrFile(YEmplNum);
        throw;
    }
    if (!wasOpen) CloseBtrFile(YEmplNum);
    return choices;
}
