/*
 * Starts the outside general-ledger engine for one of three runs. A run checks the user's right,
 * has the printing choices made if it prints, builds the engine's parameter string and waits for
 * the engine to end. The choices travel through program-wide variables such as PrintDest and
 * PrintFileName, so they must be settled before GlParameterRecord reads them.
 */
#include "ledger/GlRuns.h"

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/UserRights.h"
#include "platform/ui/Seam.h"
#include "tables/LegacyEngine.h"

namespace glruns {

namespace {

bool Refused(int run) {
    return run == GenerateRun ? RightRefused(FileRights, GenerateRight)
                              : RightRefused(ReportRights, run == PrintControlRun ? PrintControlRight : PrintInterfaceRight);
}

}  // namespace

std::optional<std::string> GlParameterRecord(int run, std::string& refusal) {
    refusal.clear();
    const std::string head = KrvColumn(SysDateStr, 6) + "GL" + "    " + KrvColumn(Wsid.str(), 2) + std::to_string(run);
    if (run == GenerateRun) return head;
    // The engine takes the file's name first, its folder after it.
    const std::string fileDest = PrintFileName + GetLibraPathFmt(PrintToScreen == 1 ? DataPath : PrintFilePath);
    const std::optional<std::string> print = KrvPrintColumns(fileDest, "the general ledger", refusal);
    if (!print) return std::nullopt;
    return head + *print;
}

bool TGlRunner::Run(int run) {
    if (running_) return false;
    if (Refused(run)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return false;
    }
    if (run != GenerateRun) {
        CurRptNum = run == PrintControlRun ? PrintControlReport : PrintInterfaceReport;
        // Zeroed first so that only an answer given now counts: if the question sets nothing, or
        // there is no askPrinting_, the 0 remains and the run ends here.
        PrintDest = 0;
        if (askPrinting_) askPrinting_(0, CurRptNum);
        if (PrintDest == 0) return false;
        // The generated name must be in place before the record is built below, which copies
        // PrintFileName into the string.
        if (PrintDest == 100 && PrintToScreen == 1)
            PrintFileName = std::string(run == PrintControlRun ? "GL" : "GI") + PrintTimeName.str() + Wsid.str();
    }
    std::string refusal;
    const std::optional<std::string> record = GlParameterRecord(run, refusal);
    if (!record) {
        PrintDest = 0;
        ui::MessageDlg(refusal, ui::mtError, {ui::mbOK});
        return false;
    }
    running_ = true;
    if (OnRunning) OnRunning(true);
    // The destructor resets the flag on every way out from here, an exception included. The flag
    // is cleared before the callback, so OnRunning(false) already finds Running() false.
    struct TEnd {
        TGlRunner& runner;
        ~TEnd() {
            runner.running_ = false;
            if (runner.OnRunning) runner.OnRunning(false);
        }
    } end{*this};
    if (!StartKrv(KrvJob::GeneralLedger, *record)) {
        ui::MessageDlg("Unable to run program " + PgmPath + "\\GL.pcd.\r\rYou may not access the General Ledger program "
                       "at this time.\r",
                       ui::mtInformation, {ui::mbOK});
        return false;
    }
    return true;
}

}  // namespace glruns
