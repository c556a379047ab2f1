#include "core/DMu.h"

#include "core/QvGlobals.h"
#include "platform/ui/Application.h"

TDM* DM = nullptr;

TDM::TDM() : QvDB("QvDB") {
    QvDB.LoginPrompt = false;
    QvDB.SessionName = "Btrieve";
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
