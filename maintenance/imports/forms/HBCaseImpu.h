#pragma once
// The insurer's case import: the conversion screen alone, the insurer's field order
// being fixed.
#include "maintenance/imports/forms/ImportFormKit.h"

class THBCaseImpF : public TImportF {
public:
    explicit THBCaseImpF(QWidget* owner = nullptr);

protected:
    std::unique_ptr<imports::TImportRun> MakeRun() override;
    std::string MissingFields(const std::vector<imports::TFormatEntry>&) const override { return {}; }
};
