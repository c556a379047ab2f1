#pragma once
// Tallyboard's command line: the data folder, the timekeeper, the as-of date and up to
// four pairs of result-file name and report number.
#include <string>
#include <string_view>
#include <vector>

namespace dashboard {

inline constexpr int FirstReportNum = 1;
inline constexpr int LastReportNum = 9;

struct TReportRequest {
    int namePos = 0;         // the argument number that holds the result-file name: 4, 6, 8 or 10
    std::string resultName;  // the plain file name inside the data folder
    int reportNum = 0;       // 1 to 9
};

struct TTallyboardCmdLine {
    std::string dataFolder;  // argument 1, unchanged
    std::string timekeeper;  // argument 2, left-aligned and blank-padded to at least 4
    std::string asOfDate;    // argument 3, the file date YYMMDD
    // The reports to run, in command-line order. Pairs with a report number outside
    // 1 to 9 are left out; the same number may come twice.
    std::vector<TReportRequest> reports;
    // Not empty when an argument ended the pairs early (a report number that is not an
    // integer, a result-file name that is not a plain name): the message to show once the
    // reports before it have run. The pair that holds it and every later one do not run.
    std::string stopError;
};

// args[0] is the program, as ParamStr counts; arguments after the eleventh are ignored.
TTallyboardCmdLine ParseTallyboardCmdLine(const std::vector<std::string>& args);

// A result-file name must stay inside the data folder: no path separator, no drive, no
// "..", and not "." itself.
bool IsPlainResultName(std::string_view name);

}  // namespace dashboard
