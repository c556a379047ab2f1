/*
 * Fits the shared import form to the client import, adding the rule that a field in conflict with
 * the state and ZIP fields already listed is not added.
 */
#include "maintenance/imports/forms/CltImpu.h"

#include <QListWidget>

#include "core/QvGlobals.h"
#include "maintenance/imports/ClientImport.h"
#include "platform/rtl/Text.h"

TCltImpF::TCltImpF(QWidget* owner)
    : TImportF({"CltImpF", "Quorvant    Client Import", "ClientLB", "ClientUpBB", "ClientDownBB",
                imports::ClientFieldEntries.data(), imports::ClientFieldEntries.size(), imports::ClientFiller,
                imports::ClientFormatFile, imports::MaxClientEntries, {}, "ClientPaths", true},
               owner) {
    // Only the case imports offer to view a file.
    Viewfile1->setVisible(false);
}

// Compares the names shown in the list, not field numbers, so the text of the list entries matters
// here.
bool TCltImpF::StateZIPConflict(int field) {
    std::vector<std::string> names;
    for (int i = 0; i < FormatLB->count(); ++i) names.push_back(rtl::FromQString(FormatLB->item(i)->text()));
    return imports::StateZIPConflict(field, names);
}

bool TCltImpF::MayAdd(int field, int&) { return !StateZIPConflict(field); }

std::string TCltImpF::MissingFields(const std::vector<imports::TFormatEntry>& entries) const {
    return imports::ClientMissingFieldsMessage(entries);
}

std::unique_ptr<imports::TImportRun> TCltImpF::MakeRun() {
    auto run = std::make_unique<imports::TClientImport>(DataPath);
    // Format holds the text last read or saved; edits still unsaved in the list do not reach the
    // run.
    run->SetFormat(Format);
    return run;
}
