#pragma once
// Client Import: the format editor and the conversion screen of the client import.
#include "maintenance/imports/forms/ImportFormKit.h"

class TCltImpF : public TImportF {
public:
    explicit TCltImpF(QWidget* owner = nullptr);

    // The state or ZIP with the combined State/Zip field, or the other way round.
    bool StateZIPConflict(int field);

protected:
    std::unique_ptr<imports::TImportRun> MakeRun() override;
    bool MayAdd(int field, int& layout) override;
    std::string MissingFields(const std::vector<imports::TFormatEntry>& entries) const override;
};
