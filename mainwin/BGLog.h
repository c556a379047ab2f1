#pragma once
// The billing generator's log as its viewer reads it: one run a line, the runs in the
// order of their text (the line starts with the run's sort key), the first 50 shown.
#include <array>
#include <string>
#include <vector>

inline constexpr int BgLogColumns = 5;
inline constexpr std::size_t BgLogShown = 50;
// Run on, run by, invoices created, and the two hidden columns: the run's sort key and
// the workstation's identifier.
using TBgLogRow = std::array<std::string, BgLogColumns>;

// The lines of the log shown: a blank first line left out, the rest in ascending order
// without regard to case, a blank first line again left out, then the first 50.
std::vector<std::string> BgLogLines(std::vector<std::string> lines);
TBgLogRow BgLogRow(const std::string& line);
// The rows by workstation, then the run's sort key, then the shown columns.
std::vector<TBgLogRow> BgLogByWsid(std::vector<TBgLogRow> rows);
