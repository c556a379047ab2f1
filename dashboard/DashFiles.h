#pragma once
// The nine dashboard reports computed from the data files through the direct record
// layer. Nothing is written to a data file and no record is locked.
#include <string>
#include <vector>

#include "dashboard/DashCmdLine.h"
#include "dashboard/DashReports.h"

namespace dashboard {

// What a report reads of the run: the timekeeper T (at least 4 characters) and the as-of
// date D. The standard files are opened from the record layer's BtrDataPath.
struct TReportRun {
    std::string timekeeper;
    TAsOfDate asOf;
};

inline constexpr int ReportLineCount[LastReportNum + 1] = {0, 8, 12, 12, 12, 12, 16, 16, 4, 4};

// Computes report 1 to 9. The report opens the files it reads and closes them again, and
// `lines` receives its lines in every case: when the computation fails part-way (a
// record-layer failure, the silent-abort exception) they hold the sums reached so far, and
// the failure then goes on to the caller.
void ComputeReport(int reportNum, const TReportRun& run, std::vector<std::string>& lines);

// Closes YClient.lf, YCase.lf, Fee.lf, HFee.lf, Bill.lf and HBill.lf where still open.
void CloseDashboardFiles();

}  // namespace dashboard
