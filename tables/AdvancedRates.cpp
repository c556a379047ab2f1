/*
 * Lists, deletes and copies rate codes over the whole rate file, keeping a text line per record in
 * memory. Load fills the lines and the code list in one pass; DeleteCode and CopyCode change the
 * file inside a transaction and touch the two lists only after the commit, so a failure leaves
 * both as they were. CopyCode takes its employees from the loaded lines but reads each record
 * again from the file, so Load has to run first.
 */
#include "tables/AdvancedRates.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tables/EmpRecords.h"
#include "tables/OpenedSlot.h"

namespace {

constexpr int kEmpCodeIndex = 1;   // employee code, rate code
constexpr int kRateCodeIndex = 2;  // rate code, employee code
constexpr size_t kEmpWidth = 4;
constexpr size_t kCodeWidth = 2;
constexpr size_t kRateWidth = 13;
// The rate code follows the employee code, two blanks and the rate: 4 + 2 + 13 = 19. A change to
// any of these widths must be carried through here and to ShownLength.
constexpr size_t kCodePos = 19;  // from 0, in a line

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// Cuts as well as pads, so the result is exactly width characters long, as keys and fixed columns
// need.
std::string Padded(const std::string& text, size_t width) {
    std::string s = text.substr(0, std::min(text.size(), width));
    s.resize(width, ' ');
    return s;
}

// The rate file is read as bare 24-byte records, whatever the rest of the program has
// chosen for its layouts.
class BareRecords {
public:
    // Changes a global setting for the life of the object. Declare it before the TOpenedSlot:
    // locals are destroyed in reverse order, so the slot goes first and the setting is restored
    // after it, also when an exception leaves the block.
    BareRecords() : previous_(UseFieldLayouts) { UseFieldLayouts = false; }
    ~BareRecords() { UseFieldLayouts = previous_; }
    BareRecords(const BareRecords&) = delete;
    BareRecords& operator=(const BareRecords&) = delete;

private:
    bool previous_;
};

}  // namespace

namespace advrates {

// The sign is written apart from the digits because -5 divided by 100 is 0 and would lose it: -5
// becomes "-0.05" and 1234 becomes "12.34", with eight blanks before each. The std::min keeps the
// blank count from wrapping round when the text is wider than the field.
std::string RateField(billing::Hundredths rate) {
    const billing::Hundredths whole = std::llabs(rate);
    const std::string text = (rate < 0 ? "-" : "") + rtl::Format("%d.%.2d", whole / 100, whole % 100);
    return std::string(kRateWidth - std::min(kRateWidth, text.size()), ' ') + text;
}

std::string AssignmentLine(const std::string& empCode, billing::Hundredths rate, const std::string& rateCode) {
    return Padded(empCode, kEmpWidth) + "  " + RateField(rate) + Padded(rateCode, kCodeWidth);
}

}  // namespace advrates

TAdvancedRates::TAdvancedRates(std::string dataPath) : dataPath_(std::move(dataPath)) {}

std::string TAdvancedRates::RateFile() const { return dataPath_ + "\\Yemrt.lf;YE"; }

bool TAdvancedRates::Load() {
    codes_.clear();
    lines_.clear();
    try {
        const BareRecords bare;
        const TOpenedSlot rates(YEmrtNum, RateFile());
        // With the rate code leading the index, records of one code follow each other, so
        // comparing with the last code alone drops the repeats.
        SetIndex(YEmrtNum, kRateCodeIndex);
        TDynCharArr buffer(EmpRateFields().length);
        bool eof = false;
        for (GetFirstRec(YEmrtNum, buffer, eof, NoLock); !eof; GetNextRec(YEmrtNum, buffer, eof, NoLock)) {
            const TEmpRateRec rec(buffer.Str());
            const std::string code = rtl::Trim(rec.RateCode());
            if (codes_.empty() || codes_.back() != code) codes_.push_back(code);
            lines_.push_back(advrates::AssignmentLine(rec.EmpCode(), rec.Rate(), rec.RateCode()));
        }
    } catch (const rtl::ESilentAbort& e) {
        // Drops what was read before the failure, so that a partial list is not offered as the
        // whole file.
        codes_.clear();
        lines_.clear();
        Fail(e.message());
        return false;
    }
    // Index order is rate-code order already; trimming can only bring equal codes together.
    std::sort(codes_.begin(), codes_.end());
    codes_.erase(std::unique(codes_.begin(), codes_.end()), codes_.end());
    if (lines_.empty()) {
        Fail("You must have some existing rates to use this feature.");
        return false;
    }
    return true;
}

// Comparing trimmed codes lets "A" find lines that hold "A ". The result leaves the code column
// off but still starts with the employee code, which CopyCode takes from it.
std::vector<std::string> TAdvancedRates::Assignments(const std::string& code) const {
    const std::string wanted = rtl::Trim(code);
    std::vector<std::string> shown;
    for (const std::string& line : lines_)
        if (rtl::Trim(line.substr(kCodePos)) == wanted) shown.push_back(line.substr(0, advrates::ShownLength));
    return shown;
}

std::optional<int> TAdvancedRates::DeleteCode(const std::string& code) {
    // A stored code fills two characters, so "A" has to be sought as "A ".
    const std::string key = Padded(rtl::Trim(code), kCodeWidth);
    int deleted = 0;
    try {
        const BareRecords bare;
        const TOpenedSlot rates(YEmrtNum, RateFile());
        SetIndex(YEmrtNum, kRateCodeIndex);
        TDynCharArr buffer(EmpRateFields().length);
        // Declared after the slot and so destroyed before it: the transaction ends while the file
        // is still open. Leaving the block without Commit gives up the deletions made so far.
        TRecordTransaction transaction;
        bool eof = false;
        // The key's rate code comes first: the records of one code lie together, and
        // the first record of any other code ("AB" after "A") ends them.
        bool found = FindRec(YEmrtNum, key, buffer, eof, SearchGreaterOrEqual);
        while (found && !eof && TEmpRateRec(buffer.Str()).RateCode() == key) {
            // DeleteRec names no record and acts on the one just read, so the loop has to test
            // each record before deleting it and read the next one afterwards.
            DeleteRec(YEmrtNum);
            ++deleted;
            GetNextRec(YEmrtNum, buffer, eof, NoLock);
        }
        transaction.Commit();
    } catch (const rtl::ESilentAbort& e) {
        Fail("Procedure failed. The following error was encountered:\r\r" + e.message() +
             "\r\rNo rate code record has been deleted." + ContactSuffix);
        return std::nullopt;
    }
    std::erase_if(lines_, [&](const std::string& line) { return line.substr(kCodePos, kCodeWidth) == key; });
    std::erase(codes_, rtl::Trim(code));
    // Zero is a success that found no record with the code; only a failure returns nothing.
    return deleted;
}

// Looks at the loaded lines and not at the file, so CopyCode checks again for each employee.
std::string TAdvancedRates::NewCodeRefusal(const std::string& newCode) const {
    const std::string code = rtl::Trim(newCode);
    if (code.empty()) return "You must enter a code for the rate you wish to create.";
    const std::string key = Padded(code, kCodeWidth);
    for (const std::string& line : lines_)
        if (line.substr(kCodePos, kCodeWidth) == key)
            return "The rate code " + code + " is already in use.\r\rPlease enter a unique one or two character "
                   "code for the new rate you wish to create.";
    return {};
}

std::optional<int> TAdvancedRates::CopyCode(const std::string& code, const std::string& newCode) {
    if (const std::string refusal = NewCodeRefusal(newCode); !refusal.empty()) {
        Fail(refusal);
        return std::nullopt;
    }
    const std::string from = Padded(rtl::Trim(code), kCodeWidth);
    const std::string to = Padded(rtl::Trim(newCode), kCodeWidth);
    const EmpRateLayout& f = EmpRateFields();
    std::vector<std::string> added;
    try {
        const BareRecords bare;
        const TOpenedSlot rates(YEmrtNum, RateFile());
        SetIndex(YEmrtNum, kEmpCodeIndex);
        TDynCharArr buffer(f.length);
        // A second buffer keeps the probe for the new code from overwriting the record to be
        // copied.
        TDynCharArr other(f.length);
        TRecordTransaction transaction;
        for (const std::string& shown : Assignments(code)) {
            const std::string emp = Padded(shown, kEmpWidth);
            // The key is employee code then rate code, such as "0012" + "A ". An employee whose
            // record has gone since the lines were read is skipped and not counted.
            if (!GetEqualRec(YEmrtNum, emp + from, buffer, NoLock)) continue;
            // The lines may be older than the file: an employee given the new code
            // since they were read keeps the one rate the key allows.
            if (GetEqualRec(YEmrtNum, emp + to, other, NoLock)) {
                Fail("The rate code " + rtl::Trim(to) + " is already assigned to employee " + rtl::Trim(emp) +
                     ".\r\rNo rate code record has been copied.");
                // Returning before Commit also gives up the copies already inserted for earlier
                // employees.
                return std::nullopt;
            }
            const TEmpRateRec existing(buffer.Str());
            TEmpRateRec copy;
            copy.SetText(f.empCode, emp);
            copy.SetText(f.rateCode, to);
            // The packed bytes as they lie, so that the copy is the same rate to the digit.
            const std::string rate = existing.Bytes().substr(f.rate.offset, f.rate.length);
            std::string bytes = copy.Bytes();
            // Each replacement is as long as the field it covers, so the offsets of the other
            // fields stay valid.
            bytes.replace(f.rate.offset, f.rate.length, rate);
            bytes.replace(f.unassigned.offset, f.unassigned.length, std::string(f.unassigned.length, ' '));
            // The field offsets count from the start of Bytes(), prefix included, so the prefix is
            // cut off only after the fields are set.
            InsertRec(YEmrtNum, bytes.substr(AutoIncPrefix.size()));
            added.push_back(advrates::AssignmentLine(emp, existing.Rate(), to));
        }
        transaction.Commit();
    } catch (const rtl::ESilentAbort& e) {
        Fail(e.message() + "\r\rNo rate code record has been copied." + ContactSuffix);
        return std::nullopt;
    }
    // The new lines wait in added until the commit has succeeded, and go to the end of the list,
    // not into index order.
    lines_.insert(lines_.end(), added.begin(), added.end());
    const std::string made = rtl::Trim(to);
    // Inserting at the upper bound keeps the codes sorted: "B" goes between "A" and "C".
    codes_.insert(std::upper_bound(codes_.begin(), codes_.end(), made), made);
    return static_cast<int>(added.size());
}
