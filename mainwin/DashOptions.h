#pragma once
// What the main window's dashboard decides without a widget: the eleven options and the
// Host values that keep them, the grid positions, the command line of the dashboard
// program, and the texts each result file puts into its grid.
#include <array>
#include <optional>
#include <string>
#include <vector>

inline constexpr int DashOptionCount = 11;
inline constexpr int DashGridCount = 4;

struct TDashOptionDef {
    const char* caption;
    const char* hostValue;
    const char* baseName;
    bool offered;  // false: the box is shown disabled
};
// Indexed by option number 1 to 11 (which is also the report number); entry 0 is unused.
extern const std::array<TDashOptionDef, DashOptionCount + 1> DashOptionDefs;
// The order of the boxes in the option panel, which decides the grid positions.
extern const std::array<int, DashOptionCount> DashPanelOrder;

struct TDashOption {
    bool Ticked = false;
    int GridPos = 0;    // 1 top left, 2 top right, 3 bottom left, 4 bottom right; 0 not ticked
    int OptionNum = 0;  // the option's own number when ticked
    std::string BaseName;
};
using TDashOptions = std::array<TDashOption, DashOptionCount + 1>;

// The grid position a stored Host value gives: "1" to "4", else 0 (not ticked).
int DashGridPosOf(const std::string& hostValue);
// The entry of an option ticked at a position (0 clears it).
TDashOption DashOptionAt(int option, int gridPos);
// The positions of the ticked options, given in option order: each ticked box takes the
// next position as the panel lists the boxes, whatever order they were ticked in.
TDashOptions AssignDashPositions(const std::array<bool, DashOptionCount + 1>& ticked);

// The arguments of the dashboard program after its name: the data folder, the
// timekeeper's code (the first four characters of the choice), the working date's file
// date, then a result-file name and the report number for each ticked option in option
// order. Each is one argument, whatever blanks it holds. Empty when nothing is ticked.
std::vector<std::string> DashboardArgs(const TDashOptions& options, const std::string& dataPath,
                                       const std::string& timekeeper, const std::string& sysDateStr,
                                       const std::string& wsid);

// A report's result file in the data folder: base name, "." and the WSID. Nothing when
// the name would not be a plain file name of that folder (a separator, a drive, "..").
std::optional<std::string> DashResultFile(const std::string& dataPath, const std::string& baseName,
                                          const std::string& wsid);

// The month and the year the working date's file date (YYMMDD, YY = year - 1980) gives:
// "Jan" ... "Dec" and the four-digit year.
std::string DashMonthName(const std::string& fileDate);
std::string DashYearText(const std::string& fileDate);

// How a grid is drawn: 1 report 1, 2 reports 2 to 5, 3 reports 6 and 7; 0 for a report
// that shows nothing.
int DashGridStyle(int report);

// A report laid out as its grid shows it.
struct TDashGrid {
    std::string caption;               // the caption label's text
    std::string hint;                  // the caption label's hint
    std::vector<double> columnShares;  // each column's share of the grid's width
    int rows = 0;
    int fitColumn = -1;                // the column whose width fits the font; -1: 0.3 of the grid
    std::vector<std::vector<std::string>> cells;  // [row][column]
};
// The grid of report 1 to 7 from its result lines; nothing for reports 8 and 9. `prefix`
// is the timekeeper's code as its first four characters give it. A value line that is
// not a number raises EConvertError (the report is then not shown).
std::optional<TDashGrid> DashGridOf(int report, const std::vector<std::string>& lines, const std::string& prefix,
                                    const std::string& fileDate);

// The lines of a result file: CR LF or LF ends each.
std::vector<std::string> DashResultLines(const std::string& text);
