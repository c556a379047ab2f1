// The main window's log viewers: the statement e-mail log, kept to its newest entries,
// and the billing generator's history, whose switch the viewer can turn on.
#include <memory>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "mainwin/BGLog.h"
#include "mainwin/BGLogU.h"
#include "mainwin/SEmlLog.h"
#include "mainwin/SEmlLogU.h"
#include "mainwin/qvlmainu.h"
#include "tables/SysOpRec.h"
#include "platform/fs/Files.h"
#include "platform/fs/TextLines.h"
#include "platform/ui/Seam.h"

namespace {

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// Whether the billing generator keeps its log, after asking to turn it on when it does
// not; false, after the message, when the options cannot be read or the switch set.
bool BillGenLogKept() {
    TSysOpRec rec{};
    if (ReadSysOpRaw(DataPath, rec) != TSysOpRawResult::Done) {
        Error("Unable to open SYSOP.LC." + ContactSuffix);
        return false;
    }
    const char letter = rec.ClCaAdd[0];
    if (letter == 'y' || letter == 'n') return true;
    if (ui::MessageDlg("In order to take advantage of this feature, it must be turned on in System Options. You can "
                       "do so manually by going to Table/System Options/Misc and checking the box that says 'Keep a "
                       "log of Billing Generator runs'.\r\rAlternatively, you can have Quorvant do this for you by "
                       "selecting Yes below.\r\rDo you want Quorvant to turn on the billing generator log feature "
                       "now?",
                       ui::mtInformation, {ui::mbYes, ui::mbNo}) != ui::mrYes)
        return false;
    // Only a letter the options know is turned; any other byte stays as it is.
    if ((letter != 'Y' && letter != 'N') || SetBillGenLogRaw(DataPath, true) != TSysOpRawResult::Done) {
        Error("Unable to set the Billing Generator Log switch.");
        return false;
    }
    return true;
}

}  // namespace

void TQvlMainF::ViewStatementEmailLog1Click() {
    const std::string path = DataPath + "\\StatEmail.log";
    if (!fs::FileExists(path)) {
        Error("Nothing to do! No log entries yet.");
        return;
    }
    const std::vector<std::string> lines =
        KeepEmailLog(path, EmailLogLimit(ReadHostValue("StatementEmailLogLimit")));
    std::vector<TEmailLogRow> rows;
    rows.reserve(lines.size());
    for (const std::string& line : lines) rows.push_back(EmailLogRow(line));
    const auto viewer = std::make_unique<TSEmlLogF>(this);
    viewer->Fill(rows);
    ui::ShowModal(*viewer);
}

void TQvlMainF::ViewBillingGeneratorlog1Click() {
    if (!BillGenLogKept()) return;
    const std::string path = DataPath + "\\bglog.txt";
    const auto bytes = fs::FileExists(path) ? fs::ReadFileBytes(path) : std::nullopt;
    if (!bytes) {
        Error("The Billing Generator log file does not have any entries yet.");
        return;
    }
    std::vector<TBgLogRow> rows;
    for (const std::string& line : BgLogLines(fs::TextLines(*bytes))) rows.push_back(BgLogRow(line));
    const auto viewer = std::make_unique<TBGLogF>(this);
    viewer->Fill(rows);
    ui::ShowModal(*viewer);
}
