/*
 * Fits the shared import form to the case import: its field list and format file, a date layout
 * asked for with each date field, and a run that converts by the saved format.
 */
#include "maintenance/imports/forms/CaseImpu.h"

#include "core/QvGlobals.h"
#include "maintenance/imports/CaseImport.h"
#include "maintenance/imports/forms/DateFu.h"
#include "platform/ui/Seam.h"

TCaseImpF::TCaseImpF(QWidget* owner)
    : TImportF({"CaseImpF", "Quorvant    Case Import", "CaseLB", "CaseUpBB", "CaseDownBB",
                imports::CaseFieldEntries.data(), imports::CaseFieldEntries.size(), imports::CaseFiller,
                imports::CaseFormatFile, imports::MaxCaseEntries, imports::CaseDateFields, "CaseImpPaths", true},
               owner) {}

bool TCaseImpF::MayAdd(int field, int& layout) {
    if (field != imports::CaseDateOpened && field != imports::CaseDateClosed) return true;
    // The TDateF constructor sets this flag again, so the dialog appears only when its set-up was
    // completed; otherwise its initial layout 2 is taken.
    FormInitOk = false;
    TDateF date(this);
    if (FormInitOk) ui::ShowModal(date);
    layout = date.ChosenLayout;
    return true;
}

std::string TCaseImpF::EntryText(const imports::TFormatEntry& entry) const {
    std::string text = FieldName(entry.field);
    // Layout 0 shows the bare field name, and the range test keeps a stray digit from indexing
    // past the names.
    if (entry.layout >= 1 && entry.layout <= 5)
        text += " (" + imports::DateLayoutNames[static_cast<std::size_t>(entry.layout)] + ")";
    return text;
}

std::string TCaseImpF::MissingFields(const std::vector<imports::TFormatEntry>& entries) const {
    return imports::CaseMissingFieldsMessage(entries);
}

std::unique_ptr<imports::TImportRun> TCaseImpF::MakeRun() {
    auto run = std::make_unique<imports::TCaseImport>(DataPath);
    run->SetFormat(Format);
    return run;
}
