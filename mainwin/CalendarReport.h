#pragma once
// The upcoming calendar items of one timekeeper or of all, read from the calendar file
// through the direct record layer, and the texts the report window shows of them. No
// widgets: the report window and the main window's items call these.
//
// An entry is a calendar record from its fifth byte to its 733rd (729 bytes, so that an
// entry position is the record position less 4); in the report of all timekeepers the
// codes of the other timekeepers of a joined item follow it, each a blank and the code.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateUtils.h"

inline const std::string CalAllTimekeepers = "All";

// The file date of the window's last day: the working date plus `days` days.
std::string CalendarEndDate(rtl::TDateTime sysDate, int days);

// The items dated from `from` to `to` (file dates, both included). One timekeeper (the
// first four characters of `calTimekeeper`) in timekeeper and date order; "All" in date
// order, the records of one join key listed once, under the first timekeeper met, with
// the others' codes after it. A blank join key joins nothing. The calendar file is
// closed again in every case.
std::vector<std::string> ReadCalendarEntries(const std::string& calTimekeeper, const std::string& from,
                                             const std::string& to);

// A start or end time HHMM in the 12-hour form with the workstation's time separator and
// morning or afternoon string, right-aligned in 8; empty for a blank time. `valid` is
// false (and the text empty) for a time that is no number.
std::string FormatCalendarTime(std::string_view hhmm, bool& valid);

// The description of a calendar item code from the code table (left open), or
// "not found".
std::string CalItemDescription(const std::string& itemCode);

// The name the employee chooser's entry (or the stored choice) shows: its characters
// from the seventh on, where "%-4s  %-36s" puts the name.
std::string CalTimekeeperName(const std::string& calTimekeeper);

// The report's grid: four rows an item (the date, time and timekeepers, the client, the
// item's description, the place, the matter, the text; the fourth row parts the items),
// three columns, the third holding the join key. A time that is no number is said with
// "Unable to translate time value." and left out.
using TCalGridRow = std::array<std::string, 3>;
std::vector<TCalGridRow> CalendarGridRows(const std::vector<std::string>& entries,
                                          const std::vector<std::string>& narratives);

// The employee chooser's entries: "All", then each employee in code order as
// "%-4s  %-36s" (code, and the first and last name each trimmed, joined by a blank).
std::vector<std::string> CalTimekeeperChoices();

extern const std::string CalNoTimekeeperText;
