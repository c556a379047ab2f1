/*
 * Finds employees who have gone idle and marks chosen ones not active. Build gathers the codes
 * seen in current transactions, walks the employee file for active employees outside that set,
 * then lets CheckHistory strike those with history from the cut-off on. ApplyCutoff repeats that
 * last step alone on what is left in lines_. The display lines double as keys, since later steps
 * cut the employee code back out of their first four characters. Inactivate works from the lines
 * it is given and leaves lines_ as it was.
 */
#include "tables/EmpInactivation.h"

#include <algorithm>
#include <utility>

#include "billing/BillingRecords.h"
#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "core/UserRights.h"
#include "platform/rtl/Errors.h"
#include "platform/ui/Seam.h"
#include "tables/EmpRecords.h"
#include "tables/OpenedSlot.h"

namespace {

constexpr int kEmpIndex = 1;
constexpr int kFeeIndex = 1;
// Employee code, then file date: an employee's history transactions by date.
constexpr int kHistoryIndex = 6;
constexpr int kCodeWidth = 4;

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

std::string CandidateLine(const TEmpRec& emp) { return emp.Code() + " " + emp.FirstName() + " " + emp.LastName(); }

// Depends on CandidateLine putting the code first at its full stored width; a change to one must
// be made in both.
std::string CodeOf(const std::string& line) { return PaddedEmpCode(line.substr(0, kCodeWidth)); }

}  // namespace

namespace inactivation {

// Counts days, not calendar years: 1 March 2024 gives 2 March 2023, because a leap day lies
// between.
std::string DefaultCutoff(rtl::TDateTime workingDate) { return DateToFileDate(workingDate - 365, true); }

}  // namespace inactivation

TEmpInactivation::TEmpInactivation(std::string dataPath) : dataPath_(std::move(dataPath)) {}

bool TEmpInactivation::Build(const std::string& cutoff) {
    lines_.clear();
    currentFeeEmployees_.clear();
    cutoff_ = cutoff;
    try {
        CollectCurrentFeeEmployees();
        const TOpenedSlot employees(YEmplNum);
        if (!employees.Open()) return false;
        SetIndex(YEmplNum, kEmpIndex);
        TDynCharArr buffer(EmpFields().length);
        bool eof = false;
        for (GetFirstRec(YEmplNum, buffer, eof, NoLock); !eof; GetNextRec(YEmplNum, buffer, eof, NoLock)) {
            const TEmpRec emp(buffer.Str());
            if (!emp.Active() || currentFeeEmployees_.contains(emp.Code())) continue;
            lines_.push_back(CandidateLine(emp));
        }
        CheckHistory();
    } catch (const rtl::ESilentAbort& e) {
        // A list whose history test did not finish could offer employees who still have work, so
        // none of it is kept.
        lines_.clear();
        // An empty message: the record layer has told the user already.
        if (!e.message().empty()) Fail(e.message());
        return false;
    }
    return true;
}

bool TEmpInactivation::ApplyCutoff(const std::string& cutoff) {
    cutoff_ = cutoff;
    try {
        CheckHistory();
    } catch (const rtl::ESilentAbort& e) {
        Fail(e.message());
        return false;
    }
    return true;
}

void TEmpInactivation::CollectCurrentFeeEmployees() {
    const TOpenedSlot fees(FeeNum);
    // The empty message makes Build return false without an error box of its own.
    if (!fees.Open()) throw rtl::ESilentAbort("");
    SetIndex(FeeNum, kFeeIndex);
    const billing::FeeLayout& f = billing::FeeFields();
    TDynCharArr buffer(f.length);
    bool eof = false;
    for (GetFirstRec(FeeNum, buffer, eof, NoLock); !eof; GetNextRec(FeeNum, buffer, eof, NoLock)) {
        const billing::TFeeRec fee(buffer.Str());
        // Build looks these codes up by exact text, so both records must give the code in the same
        // form.
        if (fee.Text(f.type) != "T") currentFeeEmployees_.insert(fee.Text(f.employeeCode));
    }
}

void TEmpInactivation::CheckHistory() {
    const TOpenedSlot history(HFeeNum, dataPath_ + "\\HFee.lf");
    SetIndex(HFeeNum, kHistoryIndex);
    const billing::FeeLayout& f = billing::FeeFields();
    TDynCharArr buffer(f.length);
    // Only listed employees can lose their line, so only they are looked up.
    std::erase_if(lines_, [&](const std::string& line) {
        const std::string code = CodeOf(line);
        bool eof = false;
        // The search stops at the first record at or after the key, which may belong to the next
        // employee, so the code is compared too. With code "AB12" and cut-off "240115", a hit on
        // "AB12" dated 240302 removes the line, while a hit on "AB13" keeps it. When nothing is
        // found the buffer is not read.
        return FindRec(HFeeNum, code + cutoff_, buffer, eof, SearchGreaterOrEqual) &&
               billing::TFeeRec(buffer.Str()).Text(f.employeeCode) == code;
    });
}

bool TEmpInactivation::Inactivate(const std::vector<std::string>& lines) {
    if (RightRefused(FileRights, inactivation::InactivateRight)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return false;
    }
    std::vector<std::string> missing;
    try {
        const TOpenedSlot employees(YEmplNum);
        if (!employees.Open()) return false;
        SetIndex(YEmplNum, kEmpIndex);
        TDynCharArr buffer(EmpFields().length);
        // Declared after the slot, so it ends before the file is closed.
        TRecordTransaction transaction;
        for (const std::string& line : lines) {
            const std::string code = CodeOf(line);
            if (!GetEqualRec(YEmplNum, code, buffer, NoLock)) {
                // A lost record does not stop the others; its code waits for the message after the
                // commit.
                missing.push_back(code);
                continue;
            }
            // The record as it lies now, whatever was changed since it was listed.
            TEmpRec emp(buffer.Str());
            emp.SetActive(false);
            UpdateRec(YEmplNum, emp.Bytes().substr(AutoIncPrefix.size()), buffer);
        }
        transaction.Commit();
    } catch (const rtl::ESilentAbort& e) {
        Fail(e.message() + "\r\rNo employee has been inactivated." + ContactSuffix);
        return false;
    }
    // Said once the work is saved, so that no record is held while the user reads.
    for (const std::string& code : missing)
        Fail("Quorvant was unable to locate a record for " + code +
             " in order to make the change you have requested." + ContactSuffix);
    return true;
}
