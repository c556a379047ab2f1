/*
 * Sets up the shared import form for the insurer's case import, whose run needs the data path but
 * no format.
 */
#include "maintenance/imports/forms/HBCaseImpu.h"

#include "core/QvGlobals.h"
#include "maintenance/imports/HBCaseImport.h"

THBCaseImpF::THBCaseImpF(QWidget* owner)
    : TImportF({"HBCaseImpF", "Quorvant    Harbrook   Case Import", "", "", "", nullptr, 0, -1, "", 0, {},
                "HBCaseImpPaths", false},
               owner) {}

std::unique_ptr<imports::TImportRun> THBCaseImpF::MakeRun() { return std::make_unique<imports::THBCaseImport>(DataPath); }
