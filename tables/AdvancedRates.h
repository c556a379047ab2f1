#pragma once
// One rate code across every employee at once, without widgets: the rate codes and the
// assignment lines of YEmrt.lf, deleting a code from every employee that has it and
// copying it with each one's rate to a new code. The codes and lines are read once and
// then kept up to date by these operations, not read again.
//
// YEmrt.lf is open only while the lines load and while one operation runs. Each
// operation is one transaction: one that fails part-way leaves the file as it was.
// Messages go through the ui seam.
#include <optional>
#include <string>
#include <vector>

#include "billing/BillingRecords.h"

namespace advrates {

inline constexpr int CopyRight = 12;    // FileRights: inserting rate rows
inline constexpr int DeleteRight = 13;  // FileRights: deleting rate rows
inline constexpr size_t LineLength = 21;
inline constexpr size_t ShownLength = 19;

// The rate with two decimals, right-aligned in 13 characters.
std::string RateField(billing::Hundredths rate);
// Employee code (4), two blanks, the rate (13), rate code (2).
std::string AssignmentLine(const std::string& empCode, billing::Hundredths rate, const std::string& rateCode);

}  // namespace advrates

class TAdvancedRates {
public:
    // dataPath: the data folder, without a trailing backslash.
    explicit TAdvancedRates(std::string dataPath);

    // Reads every record. False when there is none ("You must have some existing rates
    // to use this feature.") or the file could not be read; the user has been told.
    bool Load();

    // Every rate code on file, trimmed, sorted, each once.
    const std::vector<std::string>& Codes() const { return codes_; }
    // The whole lines, in the order they were read and added.
    const std::vector<std::string>& Lines() const { return lines_; }
    // Positions 1-19 of the lines whose trimmed rate code is the trimmed code.
    std::vector<std::string> Assignments(const std::string& code) const;

    // Deletes the code from every employee; the number deleted. Nothing when the file
    // could not be changed ("Procedure failed. ..." has been said); the file is then as
    // it was.
    std::optional<int> DeleteCode(const std::string& code);

    // Why the new code cannot be made (the message shown), or empty when it can.
    std::string NewCodeRefusal(const std::string& newCode) const;
    // Gives every employee listed for code the new code at the same rate; the number
    // copied. Nothing when the new code is refused, when an employee on file already
    // has it, or when the file could not be changed: the user has been told and the
    // file is as it was.
    std::optional<int> CopyCode(const std::string& code, const std::string& newCode);

private:
    // The rate file with its structure code: bare 24-byte records.
    std::string RateFile() const;

    std::string dataPath_;
    std::vector<std::string> codes_;
    std::vector<std::string> lines_;
};
