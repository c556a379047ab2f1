#pragma once
// One run of Tallyboard: the requested reports one after another in command-line order,
// each in the report frame (result file, completion broadcast).
#include <array>
#include <string>

#include "dashboard/DashCmdLine.h"
#include "dashboard/DashFiles.h"
#include "platform/bus/Window.h"

namespace dashboard {

// The window Tallyboard registers on the bus, whose handle every broadcast carries: the
// main window believes a completion only from it.
inline constexpr const char* TallyboardClass = "TForm1";
inline constexpr const char* TallyboardCaption = "Executing report...";

struct TDashMessage {
    const char* name;        // the registered window message
    const char* completion;  // the name of the global atom sent with it
};
// Indexed by report number; entry 0 is unused.
extern const std::array<TDashMessage, LastReportNum + 1> DashMessages;

class TTallyboardRun {
public:
    // The run state of one start: registers the nine messages in report order and hands
    // the data folder to the record layer. appWindow goes out as every broadcast's wParam.
    TTallyboardRun(TTallyboardCmdLine cmd, bus::HWND appWindow);

    // Runs every requested report. True when the run ended normally (the reports-done
    // flag). After a failure it is false: the failure has been shown, the reports after it
    // were not run, and the program is to stay open.
    bool RunReports();

    // The frame around one report: the old result file deleted, the report computed, its
    // lines written as a whole file, the completion broadcast with its atom. A failure of
    // the computation still writes the sums reached so far and broadcasts, then goes on.
    void ReportFrame(int reportNum);

    // The report routines, by report number; each reads the current request.
    void RunWAttyReport() { ReportFrame(1); }
    void RunRABillReport() { ReportFrame(2); }
    void RunCCABillReport() { ReportFrame(3); }
    void RunRAPmtsReport() { ReportFrame(4); }
    void RunCCAPmtsReport() { ReportFrame(5); }
    void RunYTDBillsReport() { ReportFrame(6); }
    void RunYTDPmtsReport() { ReportFrame(7); }
    void RunRAYTDBReport() { ReportFrame(8); }
    void RunCCAYTDBReport() { ReportFrame(9); }

    const TTallyboardCmdLine& CmdLine() const { return cmd_; }
    bus::UINT MessageId(int reportNum) const { return messageIds_.at(static_cast<std::size_t>(reportNum)); }
    // The result file of the current request: the data folder, "\" and its name.
    std::string ResultPath() const;

private:
    void RunReport(const TReportRequest& request);
    void Announce(int reportNum) const;

    TTallyboardCmdLine cmd_;
    bus::HWND appWindow_;
    std::array<bus::UINT, LastReportNum + 1> messageIds_{};
    TReportRequest current_;
};

// Tests whether the file exists, at most 10000 times in a row; true when it was seen.
bool WaitForFile(const std::string& path);

}  // namespace dashboard
