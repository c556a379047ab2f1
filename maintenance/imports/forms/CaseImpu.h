#pragma once
// Case Import: the format editor, in which each date field takes its layout, and the
// conversion screen of the case import.
#include "maintenance/imports/forms/ImportFormKit.h"

class TCaseImpF : public TImportF {
public:
    explicit TCaseImpF(QWidget* owner = nullptr);

protected:
    std::unique_ptr<imports::TImportRun> MakeRun() override;
    bool MayAdd(int field, int& layout) override;
    std::string MissingFields(const std::vector<imports::TFormatEntry>& entries) const override;
    std::string EntryText(const imports::TFormatEntry& entry) const override;
};
