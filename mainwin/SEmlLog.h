#pragma once
// The statement e-mail log as its viewer reads it: the file the e-mailing appends to, kept
// to its newest entries, each line cut into the viewer's five columns, and the viewer's
// order of rows when a column title is pressed.
#include <array>
#include <string>
#include <vector>

// The number of entries the log keeps: the Host value as a number, 150 when it is not
// one, and never below 0.
int EmailLogLimit(const std::string& hostValue);

// The entries of the log file at `winPath` (its lines that are not blank). When more than
// `limit` remain, the file is replaced by its newest `limit` entries: the new file is
// written beside it and takes its name only when whole, so a failed write leaves the old
// file as it was (the kept entries are still returned). Within the limit the file is not
// touched, blank lines and all.
std::vector<std::string> KeepEmailLog(const std::string& winPath, int limit);

inline constexpr int EmailLogColumns = 5;
using TEmailLogRow = std::array<std::string, EmailLogColumns>;
// Date, client-case ID, WSID (after three blanks), recipient, attached file.
TEmailLogRow EmailLogRow(const std::string& line);

// The rows after a press on the title of `column`: the same column as the last press
// reverses them; another sorts them by that column's text, without regard to case, rows
// of equal text kept in the order of their row numbers (from 1) compared as text.
std::vector<TEmailLogRow> EmailLogSorted(std::vector<TEmailLogRow> rows, int column, int prevColumn);
