/*
 * Connects the one database component while the data module is being built, and opens tables on
 * request, showing a failure in a dialog.
 */
#include "core/DMu.h"

#include "core/QvGlobals.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

TDM* DM = nullptr;

TDM::TDM() : QvDB("QvDB") {
    QvDB.LoginPrompt = false;
    QvDB.SessionName = "Btrieve";
    // Set before DMCreate runs, so code reached from there can already use DM.
    DM = this;
    ui::Guarded([this] { DMCreate(); });
}

TDM::~TDM() {
    if (DM == this) DM = nullptr;
}

void TDM::DMCreate() {
    // The alias the registry settings keep equal to the data folder.
    QvDB.SetDatabaseName("QVWIN");
    QvDB.Open();
    Trace("D", "After DM.QvDB connected");
}

bool OpenModuleTable(titan::TTable& table) {
    if (table.Active()) return true;
    try {
        table.Open();
        return true;
    } catch (const std::exception& e) {
        // Cuts the name at the semicolon, so "YCase.lf;CA" is shown as "YCase.lf".
        const std::string& name = table.TableName();
        ui::MessageDlg(std::string(e.what()) + "\r\r" + name.substr(0, name.find(';')) + " can't be opened." +
                           ContactSuffix,
                       ui::mtError, {ui::mbOK});
        return false;
    }
}
