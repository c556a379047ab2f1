// The main window's log viewers: the statement e-mail log, kept to its newest entries.
#include <memory>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "mainwin/SEmlLog.h"
#include "mainwin/SEmlLogU.h"
#include "mainwin/qvlmainu.h"
#include "platform/fs/Files.h"
#include "platform/ui/Seam.h"

void TQvlMainF::ViewStatementEmailLog1Click() {
    const std::string path = DataPath + "\\StatEmail.log";
    if (!fs::FileExists(path)) {
        ui::MessageDlg("Nothing to do! No log entries yet.", ui::mtError, {ui::mbOK});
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
