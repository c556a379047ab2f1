#pragma once
// The firm's employees (YEmpl.lf, layout EMP) and their rate codes (YEmrt.lf, layout
// EMPRATES) as records. No screen and no file: callers read and write the records
// through the record layers and hand the bytes here. Fields are found by name in the
// layouts once, so that the offsets live in one place.
#include <string>
#include <string_view>

#include "billing/BillingRecords.h"

struct EmpLayout {
    billing::Field code, capLastName, firstName, lastName, dept, empClass, stringHireDate, budget, budgetHours,
        btrieveHireDate, unassigned;
    size_t length = 0;
};
const EmpLayout& EmpFields();

struct EmpRateLayout {
    billing::Field empCode, rateCode, rate, unassigned;
    size_t length = 0;
};
const EmpRateLayout& EmpRateFields();

class TEmpRec : public billing::TRecordBytes {
public:
    // Without bytes, a new record: blanks, zero budgets and record number.
    explicit TEmpRec(std::string bytes = {});

    std::string Code() const;       // as stored, 4 characters
    std::string FirstName() const;  // trimmed
    std::string LastName() const;   // trimmed
    // Blank is active; "N" in the first character of Unassigned is not.
    bool Active() const;
    void SetActive(bool active);
};

class TEmpRateRec : public billing::TRecordBytes {
public:
    explicit TEmpRateRec(std::string bytes = {});

    std::string EmpCode() const;   // as stored, 4 characters
    std::string RateCode() const;  // as stored, 2 characters
    billing::Hundredths Rate() const;
    // False, and the rate unchanged, when it has more digits than the field holds.
    bool SetRate(billing::Hundredths rate);
};

// The employee code as the files hold it: left-aligned, blank-padded to 4.
std::string PaddedEmpCode(std::string_view code);
