/*
 * Carries the dashboard's reports from ticked options to filled grids. AssignDashPositions gives
 * the ticked options their places and DashboardArgs turns them into an argument list naming a
 * result file for each. DashResultFile builds the same file name again for reading,
 * DashResultLines splits the text, and DashGridOf lays the lines out as cells. The option number
 * ties it together: it indexes the definitions, goes into the arguments and selects the layout.
 * Options 1 to 7 have a grid here, 8 to 11 have none.
 */
#include "mainwin/DashOptions.h"

#include "dashboard/DashCmdLine.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"

// The empty first entry lets an option number serve directly as the index. The last value is true
// for options 1 to 7, the same ones DashGridOf can lay out.
const std::array<TDashOptionDef, DashOptionCount + 1> DashOptionDefs = {{
    {"", "", "", false},
    {"Working attorney hrs/$:  current month and YTD", "*WAttyCurrMoYTD", "WAtty", true},
    {"Responsible attorney fee billings by month for calendar year", "*RABillsMoCalYr", "RABill", true},
    {"Coordinating attorney fee billings by month for calendar year", "*CCABillMoCalYr", "CCABill", true},
    {"Responsible attorney fee payments+transfers by month for calendar year", "*RAPmtsMoCalYr", "RAPmts", true},
    {"Coordinating attorney fee payments+transfers by month for calendar year", "*CCAPmtsMoCalYr", "CCAPmts", true},
    {"YTD top billings by client", "*YTDBillsByClient", "YTDBills", true},
    {"YTD top payments by client", "*YTDPmtsByClient", "YTDPmts", true},
    {"Responsible attorney YTD fee billings and YTD fee payments+transfers", "*RAYTDBillPmts", "RAYTDB", false},
    {"Coordinating attorney YTD fee billings and YTD fee payments+transfers", "*CCAYTDBillsPmts", "CCAYTDB", false},
    {"Fee billings for all responsible attorneys for calendar year (pie chart)", "*BillsAllRA", "BillsAll", false},
    {"Fee payments+transfers for all coordinating attorneys for calendar year (pie chart)", "*PmtsAllCCA", "PmtsAll",
     false},
}};

// Ticked options take their places in this order, not by number: with 6 and 8 ticked, 8 gets
// position 1 and 6 gets position 2.
const std::array<int, DashOptionCount> DashPanelOrder = {1, 2, 3, 4, 5, 10, 11, 8, 9, 6, 7};

namespace {

constexpr const char* kAmount = "#,###,##0.00";
constexpr const char* kMonthAmount = "###,#00.00";
// Less than a cent counts as no amount: 0.005 leaves a client's cell blank, 0.01 is shown.
constexpr double kNoAmount = 0.009;

// The result files carry "." whatever the workstation's settings say.
double ResultValue(const std::string& line) {
    rtl::TFormatSettings plain;
    plain.DecimalSeparator = '.';
    plain.ThousandSeparator = ',';
    return rtl::StrToFloat(rtl::Trim(line), plain);
}

// A result file may have fewer lines than a layout expects; a missing line reads as empty instead
// of running past the end.
std::string Line(const std::vector<std::string>& lines, std::size_t i) { return i < lines.size() ? lines[i] : ""; }

std::vector<std::vector<std::string>> Cells(int rows, int columns) {
    return std::vector<std::vector<std::string>>(static_cast<std::size_t>(rows),
                                                 std::vector<std::string>(static_cast<std::size_t>(columns)));
}

}  // namespace

// "3" gives 3, while "", "0", "5" and "12" give 0, which DashOptionAt refuses as a position.
int DashGridPosOf(const std::string& hostValue) {
    if (hostValue.size() == 1 && hostValue[0] >= '1' && hostValue[0] <= '4') return hostValue[0] - '0';
    return 0;
}

// A number out of range gives an empty option rather than an error, and the definitions are not
// touched with a bad index.
TDashOption DashOptionAt(int option, int gridPos) {
    if (option < 1 || option > DashOptionCount || gridPos < 1 || gridPos > DashGridCount) return {};
    return {true, gridPos, option, DashOptionDefs[static_cast<std::size_t>(option)].baseName};
}

TDashOptions AssignDashPositions(const std::array<bool, DashOptionCount + 1>& ticked) {
    TDashOptions options{};
    int position = 0;
    for (int n : DashPanelOrder)
        if (ticked[static_cast<std::size_t>(n)]) options[static_cast<std::size_t>(n)] = DashOptionAt(n, ++position);
    return options;
}

// Three common arguments come first, then a file name and an option number for each ticked option,
// in option order. Two ticked options make 3 + 4 = 7 arguments; none ticked gives an empty list.
std::vector<std::string> DashboardArgs(const TDashOptions& options, const std::string& dataPath,
                                       const std::string& timekeeper, const std::string& sysDateStr,
                                       const std::string& wsid) {
    std::vector<std::string> args;
    for (int n = 1; n <= DashOptionCount; ++n) {
        const TDashOption& o = options[static_cast<std::size_t>(n)];
        if (!o.Ticked) continue;
        // Added with the first ticked option, so an empty list can tell the caller that there is
        // nothing to run.
        if (args.empty()) args = {dataPath, timekeeper.substr(0, 4), sysDateStr};
        args.push_back(o.BaseName + "." + wsid);
        args.push_back(rtl::IntToStr(n));
    }
    return args;
}

std::optional<std::string> DashResultFile(const std::string& dataPath, const std::string& baseName,
                                          const std::string& wsid) {
    // Must be put together just as in DashboardArgs, or the result would be sought under another
    // name. The name is checked before it is joined to the path, and a refused one gives no path
    // at all.
    const std::string name = baseName + "." + wsid;
    if (!dashboard::IsPlainResultName(name)) return std::nullopt;
    return dataPath + "\\" + name;
}

// Characters 3 and 4 are the month: "440315" gives 3, the third short name. Text that is no month
// gives an empty name, but the date needs at least two characters, or substr throws.
std::string DashMonthName(const std::string& fileDate) {
    const int month = rtl::StrToIntDef(fileDate.substr(2, 2), 0);
    if (month < 1 || month > 12) return "";
    return rtl::FormatSettings.ShortMonthNames[static_cast<std::size_t>(month - 1)];
}

// The first two digits count years from 1980, so "44" is 2024. Text that is no number counts as 0
// and gives 1980.
std::string DashYearText(const std::string& fileDate) {
    return rtl::IntToStr(rtl::StrToIntDef(fileDate.substr(0, 2), 0) + 1980);
}

// The grouping matches the three layouts of DashGridOf; 0 stands for a report without a grid.
int DashGridStyle(int report) {
    if (report == 1) return 1;
    if (report >= 2 && report <= 5) return 2;
    if (report == 6 || report == 7) return 3;
    return 0;
}

// The lines are read by position, so their order in the result file decides which cell they reach.
// The prefix goes into the captions of reports 1 to 5, and the date is used by report 1 alone.
std::optional<TDashGrid> DashGridOf(int report, const std::vector<std::string>& lines, const std::string& prefix,
                                    const std::string& fileDate) {
    TDashGrid g;
    if (report == 1) {
        g.caption = prefix + "Hrs/$ Curr Mo. and YTD";
        g.columnShares = {0.24, 0.33, 0.41};
        g.rows = 5;
        g.fitColumn = 1;
        g.cells = Cells(5, 3);
        g.cells[0][1] = DashMonthName(fileDate) + ", " + DashYearText(fileDate);
        g.cells[0][2] = "YTD " + DashYearText(fileDate);
        const char* titles[] = {"Act Hrs", "Act $", "Bil Hrs", "Bil $"};
        for (std::size_t r = 0; r < 4; ++r) {
            g.cells[r + 1][0] = titles[r];
            // The month first, then the year to date, for each row.
            g.cells[r + 1][1] = rtl::FormatFloat(kMonthAmount, ResultValue(Line(lines, 2 * r)));
            g.cells[r + 1][2] = rtl::FormatFloat(kAmount, ResultValue(Line(lines, 2 * r + 1)));
        }
        return g;
    }
    if (report >= 2 && report <= 5) {
        static const char* const captions[] = {"(RA1) Fee Billings by Mo.", "(CCA) Fee Billings by Mo.",
                                               "(RA1) Fee Pmts by Mo.", "(CCA) Fee Pmts by Mo."};
        // The captions follow the report numbers, so report 4 takes captions[2].
        g.caption = prefix + captions[report - 2];
        if (report >= 4) g.hint = "Includes retainer transfers if any";
        g.columnShares = {0.15, 0.34, 0.15, 0.34};
        g.rows = 8;
        g.fitColumn = 1;
        g.cells = Cells(8, 4);
        static const char* const first[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
        static const char* const second[] = {"  Jul", "  Aug", "  Sep", "  Oct", "  Nov", "  Dec"};
        for (std::size_t r = 0; r < 6; ++r) {
            g.cells[r][0] = first[r];
            g.cells[r][2] = second[r];
        }
        g.cells[6][2] = "  Tot";
        double total = 0;
        for (std::size_t i = 0; i < 12; ++i) {
            const double v = ResultValue(Line(lines, i));
            total += v;
            // The first six months fill column 1, the others column 3. August, i = 7, lands in row
            // 1 beside February.
            g.cells[i % 6][i < 6 ? 1 : 3] = rtl::FormatFloat(kAmount, v);
        }
        // The sum is made here from the twelve months, not read from the file. It stands under the
        // second half-year, and the eighth row stays blank.
        g.cells[6][3] = rtl::FormatFloat(kAmount, total);
        return g;
    }
    if (report == 6 || report == 7) {
        g.caption = report == 6 ? "YTD Top Billings by Client" : "YTD Top Payments by Client";
        if (report == 7) g.hint = "Includes retainer transfers if any";
        g.columnShares = {0.55, 0.41};
        g.rows = 10;
        g.cells = Cells(10, 2);
        g.cells[0][0] = " Client";
        g.cells[0][1] = report == 6 ? "Fee Billings" : "Fee Payments";
        // An empty first line, or no lines at all, means there are no clients; the grid then keeps
        // its headings and has no total.
        if (Line(lines, 0).empty()) {
            g.cells[2][0] = "No data";
            return g;
        }
        double total = 0;
        for (std::size_t i = 0; i < 16 && i < lines.size(); ++i) {
            std::vector<std::string>& row = g.cells[i / 2 + 1];
            if (i % 2 == 0) {
                row[0] = " " + rtl::TrimRight(lines[i]);
                continue;
            }
            const double v = ResultValue(lines[i]);
            // Added before the blank test, so an amount too small to show still counts in the
            // total.
            total += v;
            row[1] = v <= kNoAmount ? "" : rtl::FormatFloat(kAmount, v);
        }
        g.cells[9][0] = " Total";
        g.cells[9][1] = rtl::FormatFloat(kAmount, total);
        return g;
    }
    return std::nullopt;
}

// Empty lines are kept because DashGridOf goes by line position. "A\r\n\r\nB" gives "A", "" and
// "B", and a line end at the very end adds no further line.
std::vector<std::string> DashResultLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line end; it then runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
