#pragma once
// A spin box for a number that its field keeps as decimal text: it shows the number as
// the field holds it, decimals and sign included, takes what the user types whenever it
// is a number the field can hold, and steps by whole numbers. The decimal point is "."
// whatever the workstation's locale says.
#include <QAbstractSpinBox>

#include <functional>
#include <string>
#include <string_view>

#include "billing/TscRules.h"

class TDecimalSE : public QAbstractSpinBox {
public:
    TDecimalSE(const billing::TscNumberBox& box, QWidget* parent);

    // Shows a stored text as its number; reports no change.
    void SetStored(std::string_view stored);
    // The number shown, as the field stores it.
    const std::string& Stored() const { return stored_; }
    // Called whenever the user makes the box hold another number.
    std::function<void()> OnChange;

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    StepEnabled stepEnabled() const override;

private:
    void Take(const std::string& stored);

    billing::TscNumberBox box_;
    std::string stored_ = "0";
};
