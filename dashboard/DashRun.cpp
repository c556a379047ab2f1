#include "dashboard/DashRun.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/BtrFiles.h"
#include "dashboard/DashNumbers.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/ui/Seam.h"

namespace dashboard {

const std::array<TDashMessage, LastReportNum + 1> DashMessages = {{
    {"", ""},
    {"QV_Message_WAtty", "WATTY report has completed"},
    {"QV_Message_RABill", "RABill report has completed"},
    {"QV_Message_CCABill", "CCABill report has completed"},
    {"QV_Message_RAPmts", "RAPmts report has completed"},
    {"QV_Message_CCAPmts", "CCAPmts report has completed"},
    {"QV_Message_YTDBills", "YTDBILLS report has completed"},
    {"QV_Message_YTDPmts", "YTDPMTS report has completed"},
    {"QV_Message_RAYTDB", "RAYTDB report has completed"},
    {"QV_Message_CCAYTDB", "CCAYTDB report has completed"},
}};

namespace {

constexpr int FileWaitTests = 10000;

// Every failure that ends the run is shown in one error box, the record layer's too: the
// result file then holds only the sums reached so far, and the user must know that the
// figures on the dashboard are not the whole of them.
void ShowFailure(const std::string& message)
{
    ui::MessageBox(message, ui::ApplicationTitle(), ui::MB_OK | ui::MB_ICONERROR);
}

}  // namespace

bool WaitForFile(const std::string& path)
{
    for (int i = 0; i < FileWaitTests; ++i)
        if (fs::FileExists(path)) return true;
    return false;
}

TTallyboardRun::TTallyboardRun(TTallyboardCmdLine cmd, bus::HWND appWindow)
    : cmd_(std::move(cmd)), appWindow_(appWindow)
{
    for (int n = FirstReportNum; n <= LastReportNum; ++n)
        messageIds_[static_cast<std::size_t>(n)] = bus::RegisterWindowMessage(DashMessages[static_cast<std::size_t>(n)].name);
    BtrDataPath = cmd_.dataFolder;
}

std::string TTallyboardRun::ResultPath() const { return cmd_.dataFolder + "\\" + current_.resultName; }

bool TTallyboardRun::RunReports()
{
    for (const TReportRequest& request : cmd_.reports) {
        try {
            RunReport(request);
        } catch (const std::exception& e) {
            ShowFailure(e.what());
            return false;
        } catch (...) {
            ShowFailure("An unexpected error ended the report.");
            return false;
        }
    }
    if (!cmd_.stopError.empty()) {
        ShowFailure(cmd_.stopError);
        return false;
    }
    return true;
}

void TTallyboardRun::RunReport(const TReportRequest& request)
{
    current_ = request;
    switch (request.reportNum) {
        case 1: return RunWAttyReport();
        case 2: return RunRABillReport();
        case 3: return RunCCABillReport();
        case 4: return RunRAPmtsReport();
        case 5: return RunCCAPmtsReport();
        case 6: return RunYTDBillsReport();
        case 7: return RunYTDPmtsReport();
        case 8: return RunRAYTDBReport();
        case 9: return RunCCAYTDBReport();
        default: return;
    }
}

void TTallyboardRun::ReportFrame(int reportNum)
{
    // A failure before the file is written leaves no file of the name behind, so the
    // main window never shows an earlier run's figures as this run's.
    const std::string path = ResultPath();
    if (fs::FileExists(path)) fs::DeleteFile(path);

    std::vector<std::string> lines;
    std::exception_ptr failure;
    try {
        ComputeReport(reportNum, {cmd_.timekeeper, {cmd_.asOfDate}}, lines);
    } catch (...) {
        failure = std::current_exception();
    }

    // Written whole under a temporary name and renamed: the main window, which reads the
    // file as soon as the broadcast reaches it, never sees half of one. A file that cannot
    // be written is not announced.
    if (!fs::WriteFileAtomic(path, ResultFileText(lines))) throw std::runtime_error("Cannot create file " + path);
    WaitForFile(path);
    Announce(reportNum);
    if (failure) std::rethrow_exception(failure);
}

void TTallyboardRun::Announce(int reportNum) const
{
    // The atom lives until every window has handled the message: the receivers read its
    // name inside their handlers.
    const bus::ATOM atom = bus::GlobalAddAtom(DashMessages[static_cast<std::size_t>(reportNum)].completion);
    bus::SendMessage(bus::HWND_BROADCAST, MessageId(reportNum), appWindow_, atom);
    if (atom != 0) bus::GlobalDeleteAtom(atom);
}

}  // namespace dashboard
