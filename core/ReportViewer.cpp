#include "core/ReportViewer.h"

#include "core/QvGlobals.h"
#include "platform/fs/PathStr.h"
#include "platform/win/Process.h"

TScreenReport ReportViewerOn(const std::string& file) {
    // The viewer looks exactly where the file was written: its folder and its name apart.
    return {file, PgmPath + "\\Lumaro", {fs::ExtractFilePath(file), fs::ExtractFileName(file), "10", "W"}};
}

bool StartReportViewer(const TScreenReport& report) {
    win::Process viewer = win::StartProgram(report.program, report.arguments, win::SW_SHOWNORMAL);
    if (!viewer.Valid()) return false;
    viewer.Close();
    return true;
}
