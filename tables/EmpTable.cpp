/*
 * Applies the rules for storing, deleting and copying employees and their rates on top of the
 * database tables. The constructor hooks the checks to BeforePost, so a save goes from
 * SaveEmployee or SaveRate to Post, from there into the check, and comes back as EAbort when a
 * rule refuses. EmpRateTB is kept in a range on the current row of EmpTB, so RestrictRates has to
 * follow a change of that row. Separate lookup tables on the same files search for duplicates
 * without moving the rows on show. Open must succeed first; the lookup, code and fee tables open
 * when they are first needed.
 */
#include "tables/EmpTable.h"

#include <array>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "core/UserRights.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tables/EmpRecords.h"

namespace emptable {

// The sign is taken off first and the rest computed unsigned, so that even the lowest 64-bit value
// has a magnitude. For -1205, 1205 splits into 12 and 5, the 5 is padded to "05", and the result
// is "-12.05".
std::string RateText(std::int64_t hundredths) {
    const bool negative = hundredths < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(hundredths)
                                             : static_cast<std::uint64_t>(hundredths);
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

}  // namespace emptable

namespace {

using emptable::TCodeKind;
using titan::TDataSetState;

// Upper end for the rate code in the ranges on the rate file. With an empty code as the lower end,
// the employee code does the selecting.
constexpr const char* kRateCodeHigh = "ZZZZ";

// True means the right is missing and the user has already been told, so callers just stop.
bool Refused(const std::array<std::string, 100>& rights, int entry) {
    if (!RightRefused(rights, entry)) return false;
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
    return true;
}

// Brings a typed code into the form the file is searched by: " a1x" becomes "A1" and "b" becomes
// "B ". Searching and storing both go through here, so the two agree on case and padding.
std::string RateCodeOf(std::string_view typed) {
    std::string code = rtl::AnsiUpperCase(rtl::TrimLeft(typed)).substr(0, 2);
    code.resize(2, ' ');
    return code;
}

}  // namespace

void TEmpTableUi::Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void TEmpTableUi::Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
void TEmpTableUi::Warn(const std::string& text) { ui::MessageDlg(text, ui::mtWarning, {ui::mbOK}); }

bool TEmpTableUi::Ask(const std::string& text, bool warning) {
    return ui::MessageDlg(text, warning ? ui::mtWarning : ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// Sets names and hooks but opens nothing. A ui passed in is kept as a plain pointer, so it must
// outlive this object; with null, the built-in one answers.
TEmpTable::TEmpTable(std::string dataPath, TEmpTableUi* ui)
    : EmpTB("EmpTB"),
      EmpLookupTB("EmpLookupTB"),
      EmpRateTB("EmpRateTB"),
      RateLookupTB("RateLookupTB"),
      SimpleTB("SimpleTB"),
      SysopTB("SysopTB"),
      FeeTB("FeeTB"),
      dataPath_(std::move(dataPath)),
      ui_(ui ? ui : &ownUi_) {
    EmpTB.SetTableName(dataPath_ + "\\YEMPL.LF;RES:EMP");
    EmpLookupTB.SetTableName(dataPath_ + "\\YEMPL.LF;RES:EMP");
    EmpLookupTB.ReadOnly = true;
    EmpRateTB.SetTableName(dataPath_ + "\\YEMRT.LF;RES:EMPRATES");
    RateLookupTB.SetTableName(dataPath_ + "\\YEMRT.LF;RES:EMPRATES");
    SimpleTB.SetTableName(dataPath_ + "\\YTABLE.LF;RES:SIMPLECD");
    SysopTB.SetTableName(dataPath_ + "\\SYSOP.LC;RES:SYSOP1");
    SysopTB.ReadOnly = true;
    FeeTB.SetTableName(dataPath_ + "\\FEE.LF;RES:Fees");
    FeeTB.ReadOnly = true;
    // The rules run before every post, however the post came about.
    EmpTB.BeforePost = [this](titan::TTable&) { EmpBeforePost(); };
    EmpTB.AfterInsert = [this](titan::TTable&) { EmpAfterInsert(); };
    EmpRateTB.BeforePost = [this](titan::TTable&) { RateBeforePost(); };
    // These are the two tables this class posts to. A lock the user gives up on reaches the code
    // below as EAbort, which is why the handlers there stay silent about it.
    locks_.Attach(EmpTB);
    locks_.Attach(EmpRateTB);
}

TEmpTable::~TEmpTable() { Close(); }

// Turns an exception from opening into a message and false. The table is closed again before the
// message, so a later attempt starts from a closed table.
bool TEmpTable::OpenTable(titan::TTable& table, const std::string& file, const std::string& failure) {
    try {
        table.Open();
        return true;
    } catch (const std::exception& e) {
        table.Close();
        Ui().Error(std::string(e.what()) + "\r\r" + failure + dataPath_ + file + " " + ContactSuffix);
        return false;
    }
}

// Starts with Close, so it can be called again at any time. When a later table fails, the ones
// opened before it are closed, and opened_ turns true only at the very end.
bool TEmpTable::Open() {
    Close();
    // Tested before anything is opened, so a missing file is named and leaves no table open.
    // Fee.lf is not required here, since it is opened on first use and its failure is handled
    // there.
    for (const char* file : {"\\YEmpl.lf", "\\YEmrt.lf", "\\YTable.lf", "\\Sysop.lc"}) {
        if (fs::FileExists(dataPath_ + file)) continue;
        Ui().Error("File " + dataPath_ + file + "  is missing. " + "\r\r" + ContactSuffix);
        return false;
    }
    Trace("D", "Before EmpTB.active");
    if (!OpenTable(EmpTB, "\\Yempl.lf", "Unable to open file ")) return false;
    Trace("D", "After EmpTB.active");
    EmpTB.SetIndexName("1");
    Trace("D", "yempl = active");
    if (!OpenTable(EmpRateTB, "\\Yemrt.lf", "Unable to open file ")) {
        EmpTB.Close();
        return false;
    }
    EmpRateTB.SetIndexName("1");
    Trace("D", "Yemrt = active");
    EmpTB.First();
    // Needs both tables open and EmpTB on its first row, because the range is built from the
    // current employee's code.
    RestrictRates();
    Trace("D", "after emptb.findnearest([])");
    if (!OpenTable(SysopTB, "\\Sysop.lc", "Unable to open file ")) {
        EmpTB.Close();
        EmpRateTB.Close();
        return false;
    }
    Trace("D", "sysop = active");
    opened_ = true;
    return true;
}

void TEmpTable::Close() {
    opened_ = false;
    for (titan::TTable* t : {&EmpTB, &EmpLookupTB, &EmpRateTB, &RateLookupTB, &SimpleTB, &SysopTB, &FeeTB}) {
        // An unsaved row is dropped here, not stored. CheckFiles is the way to close that refuses
        // while a row is pending.
        if (Editing(*t)) t->Cancel();
        t->Close();
    }
}

bool TEmpTable::OpenLookup(titan::TTable& table, const std::string& file) {
    // A table already open is left with its index, position and range, so whoever sets a range on
    // a shared lookup table has to lift it again.
    if (table.Active()) return true;
    if (!OpenTable(table, file, "Unable to open lookup file ")) return false;
    table.SetIndexName("1");
    return true;
}

bool TEmpTable::OpenLookups() {
    return OpenLookup(EmpLookupTB, "\\Yempl.lf.") && OpenLookup(RateLookupTB, "\\Yemrt.lf.");
}

bool TEmpTable::MayEdit() { return !Refused(FileRights, emptable::EditRight); }
bool TEmpTable::MayInsert() { return !Refused(FileRights, emptable::InsertRight); }
bool TEmpTable::MayDelete() { return !Refused(FileRights, emptable::DeleteRight); }

bool TEmpTable::MayReports() {
    if (!RightRefused(ReportRights, emptable::ReportsRight)) return true;
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
    return false;
}

bool TEmpTable::Editing(const titan::TTable& table) {
    return table.State() == TDataSetState::dsEdit || table.State() == TDataSetState::dsInsert;
}

// ---- The current employee -------------------------------------------------------------

std::string TEmpTable::CurrentCode() {
    // With no employee to show, the result is four blanks and not an empty string, so callers can
    // build keys from it without a special case. They trim it when they need to test for blank.
    if (!EmpTB.Active() || EmpTB.IsEmpty()) return PaddedEmpCode("");
    return PaddedEmpCode(EmpTB.FieldByName("Employee Code").AsString());
}

std::string TEmpTable::Name(bool trimmed) {
    const std::string first = EmpTB.FieldByName("Employee First Name").AsString();
    const std::string last = EmpTB.FieldByName("Employee Last Name").AsString();
    return trimmed ? rtl::Trim(first) + " " + rtl::Trim(last) : first + " " + last;
}

std::string TEmpTable::RateLabel() {
    if (!EmpTB.Active() || EmpTB.IsEmpty()) return "Rate codes and Rates for ( ) ";
    return "Rate codes and Rates for (" + EmpTB.FieldByName("Employee Code").AsString() + ") " + Name(false);
}

std::string TEmpTable::CopyRateCaption() { return "Copy rates to " + rtl::Trim(CurrentCode()); }

// Has to run whenever EmpTB moves to another employee. A pending rate row is cancelled first and
// is lost, so callers that want to keep it must save it beforehand. For employee "AB" the range
// runs from "AB  " with an empty rate code to "AB  " with "ZZZZ".
void TEmpTable::RestrictRates() {
    if (!EmpRateTB.Active()) return;
    if (Editing(EmpRateTB)) EmpRateTB.Cancel();
    const std::string code = CurrentCode();
    EmpRateTB.SetRange({code, ""}, {code, kRateCodeHigh});
}

// ---- Department, class and the active flag --------------------------------------------

char TEmpTable::Validation(TCodeKind kind) {
    // Falls back to 'N', which asks for no check, when the options table is closed, has no row or
    // holds an empty setting. Otherwise the first character of the setting decides.
    if (!SysopTB.Active()) return 'N';
    SysopTB.First();
    if (SysopTB.IsEmpty()) return 'N';
    const std::string letter = SysopTB.FieldByName(kind == TCodeKind::Dept ? "ValEdpt" : "ValEcls").AsBytes();
    return letter.empty() ? 'N' : letter[0];
}

bool TEmpTable::OpenSimpleTB(TCodeKind kind) {
    try {
        if (!SimpleTB.Active()) {
            SimpleTB.Open();
            // The index is chosen once, on opening, and must be in place before the range below,
            // which selects by the letter: "D" for departments, "M" for classes. The range is set
            // on each call, because both kinds share this table.
            SimpleTB.SetIndexName("3");
        }
        const std::string letter = kind == TCodeKind::Dept ? "D" : "M";
        SimpleTB.SetRange({letter}, {letter});
        return true;
    } catch (const std::exception& e) {
        SimpleTB.Close();
        Ui().Error(std::string(e.what()) + "\r\rUnable to open file " + dataPath_ + "\\Ytable.lf." + ContactSuffix);
        return false;
    }
}

// The setting decides what passes. Blank is refused only under 'R'. Under 'R' or 'Y' a code that
// is filled in must be in the table, while under other letters it passes unread. So with 'Y', ""
// passes and an unknown "XX" is refused.
bool TEmpTable::TestCode(TCodeKind kind, const std::string& value) {
    const bool dept = kind == TCodeKind::Dept;
    const std::string required =
        dept ? "A valid employee department is required." : "A valid employee class is required.";
    const char setting = Validation(kind);
    const std::string code = rtl::Trim(value);
    // Each refusal says why first and then opens the lookup for that kind, so the user can pick a
    // valid code at once.
    const auto refuse = [&](const std::string& text) {
        Ui().Error(text);
        Ui().OpenLookup(kind);
        return false;
    };
    if (code.empty()) return setting == 'R' ? refuse(required) : true;
    // Only "R" and "Y" ask for a code the tables know; any other letter takes any text.
    if (setting != 'R' && setting != 'Y') return true;
    if (!OpenSimpleTB(kind)) return false;
    // Both sides are trimmed, so padding does not matter, but case does: "a1" does not match a
    // stored "A1".
    for (SimpleTB.First(); !SimpleTB.Eof(); SimpleTB.Next())
        if (rtl::Trim(SimpleTB.FieldByName("code").AsString()) == code) return true;
    if (setting == 'Y')
        return refuse(dept ? "If a department is entered, it must be valid." : "If a class is entered, it must be valid.");
    return refuse(required);
}

bool TEmpTable::TestDept(const std::string& value) { return TestCode(TCodeKind::Dept, value); }
bool TEmpTable::TestClass(const std::string& value) { return TestCode(TCodeKind::Class, value); }

// Has three answers: true for a current fee, false for none, and nothing when the file could not
// be opened or read. Callers must test for nothing first and treat it as a refusal, since it does
// not show that there are no fees.
std::optional<bool> TEmpTable::HasCurrentFee(const std::string& code, std::string& error) {
    try {
        if (!FeeTB.Active()) {
            FeeTB.Open();
            FeeTB.SetIndexName("3");
        }
        // Every transaction of the employee is looked at: a cost or a trust entry first
        // must not hide a fee behind it.
        FeeTB.SetRange({code}, {code});
        for (FeeTB.First(); !FeeTB.Eof(); FeeTB.Next())
            if (FeeTB.FieldByName("Type").AsBytes() == "F") return true;
        return false;
    } catch (const std::exception& e) {
        // Closed after any failure, so that the next call opens the file afresh and sets the index
        // again.
        FeeTB.Close();
        error = e.what();
        return std::nullopt;
    }
}

bool TEmpTable::TestActive(const std::string& flag) {
    // Clears the flag on the row only while it is in edit or insert, since a field cannot be
    // written otherwise.
    const auto refuse = [this] {
        if (Editing(EmpTB)) EmpTB.FieldByName("Unassigned").SetAsString("");
        return false;
    };
    const std::string text = rtl::Trim(flag);
    if (text.empty()) return true;
    if (text != "N") {
        Ui().Error("Your choices are N or blank. \r\rLeave the field Blank for Active or enter an 'N' for Not Active.");
        return refuse();
    }
    const std::string code = EmpTB.FieldByName("Employee Code").AsString();
    std::string error;
    // The code is padded to four characters because the fee range compares it as a key.
    const std::optional<bool> fee = HasCurrentFee(PaddedEmpCode(code), error);
    if (!fee) {
        Ui().Error(error + "\r\r" + "Unable to inactivate employee " + "\r\r" + code + " " + Name(true) + "\r\r" +
                   "because file " + dataPath_ + "\\Fee.lf cannot be opened. " + ContactSuffix);
        return refuse();
    }
    if (*fee) {
        Ui().Error("Unable to inactivate employee \r\r" + code + " " + Name(false) + "\r\r" +
                   "There is at least one current period fee assigned to this employee." + "\r\r" +
                   "If you would like to review the fee transactions go to Transactions/Fees/List.");
        return refuse();
    }
    // Asked last, after the fee test, so the user confirms only an inactivation that can go ahead.
    // Answering No counts as a refusal and clears the flag.
    if (!Ui().Ask("Are you sure you want to inactivate the employee \r\r" + code + " " + Name(true) + "?"))
        return refuse();
    if (Editing(EmpTB)) EmpTB.FieldByName("Unassigned").SetAsString("N     ");
    return true;
}

// ---- Saving and deleting an employee --------------------------------------------------

bool TEmpTable::DuplicateCode() {
    // Applies to new rows only; an employee being edited would find its own code. A blank code
    // passes too, as CheckEmployee reports it later.
    if (EmpTB.State() != TDataSetState::dsInsert) return false;
    const std::string code = PaddedEmpCode(EmpTB.FieldByName("Employee Code").AsString());
    if (rtl::Trim(code).empty() || !OpenLookup(EmpLookupTB, "\\Yempl.lf.")) return false;
    if (!EmpLookupTB.FindKey({code})) return false;
    Ui().Error("You already have an employee with the code  " + rtl::Trim(code) + ".");
    // The insert is cancelled before the move below, because leaving a pending row would post it.
    // The code has been copied by then, so the message does not depend on the row.
    EmpTB.Cancel();
    NewEmpState = ' ';
    // The bookmark comes from another table object but fits here, because both are opened on the
    // same file. The rates must then be restricted again to follow the employee now current.
    EmpTB.GotoBookmark(EmpLookupTB.GetBookmark());
    RestrictRates();
    return true;
}

// Tests come first and stop at the first refusal, so the user sees one message at a time. The
// derived fields are filled in only after the tests have passed. The row must be in edit or
// insert, as the method writes to it.
bool TEmpTable::CheckEmployee() {
    const bool inserting = EmpTB.State() == TDataSetState::dsInsert;
    titan::TField& code = EmpTB.FieldByName("Employee Code");
    if (rtl::Trim(code.AsString()).empty()) {
        Ui().Error("Please enter an employee code.");
        return false;
    }
    // Padding is applied only to a new code; an existing employee keeps the code as stored, which
    // its rates are keyed by.
    if (inserting) code.SetAsString(PaddedEmpCode(code.AsString()));
    titan::TField& last = EmpTB.FieldByName("Employee Last Name");
    if (rtl::Trim(last.AsString()).empty()) {
        Ui().Error("Please enter a last name.");
        return false;
    }
    titan::TField& dept = EmpTB.FieldByName("Employee Dept");
    titan::TField& empClass = EmpTB.FieldByName("Employee Class");
    if (!TestDept(dept.AsString()) || !TestClass(empClass.AsString())) return false;
    if (!TestActive(EmpTB.FieldByName("Unassigned").AsString())) return false;

    // Takes the first three characters in capitals, so "Smith" gives "SMI". It is derived again on
    // every save, so a changed last name carries over.
    EmpTB.FieldByName("CAP Last Name").SetAsString(rtl::AnsiUpperCase(last.AsString().substr(0, 3)));
    dept.SetAsString(rtl::TrimLeft(dept.AsString()));
    empClass.SetAsString(rtl::TrimLeft(empClass.AsString()));
    titan::TField& hired = EmpTB.FieldByName("Btrieve Hire Date");
    // An empty hire date becomes the system date, so there is always a date to convert. The text
    // form is then derived from it, which keeps the two date fields in step.
    if (hired.IsNull()) hired.SetAsDateTime(SysDate);
    const std::string fileDate = DateToFileDate(hired.AsDateTime(), false);
    // The conversion reports failure through this global and not by its result, so it must be read
    // straight after the call.
    if (DateConvFailed == 1) return false;
    EmpTB.FieldByName("String Hire Date").SetAsString(fileDate);
    return true;
}

// Runs inside Post. EAbort stops the post without a second message, since the check has already
// told the user. The code of a new employee is remembered before the file has accepted the row, so
// its being set does not prove that the row was stored.
void TEmpTable::EmpBeforePost() {
    if (!CheckEmployee()) throw titan::EAbort();
    if (EmpTB.State() == TDataSetState::dsInsert)
        RememberedCode = PaddedEmpCode(EmpTB.FieldByName("Employee Code").AsString());
}

// Gives a new row zero budgets, today as hire date and a blank, meaning active, flag. NewEmpState
// tells the screen that an employee is being inserted.
void TEmpTable::EmpAfterInsert() {
    EmpTB.FieldByName("Budget $").SetAsScaledInt(0);
    EmpTB.FieldByName("Budget Hours").SetAsScaledInt(0);
    EmpTB.FieldByName("Btrieve Hire Date").SetAsDateTime(SysDate);
    EmpTB.FieldByName("Unassigned").SetAsString("     ");
    NewEmpState = 'I';
}

bool TEmpTable::SaveEmployee() {
    if (!Editing(EmpTB)) return true;
    // Noted before Post, so that the handler below does not depend on the state a failed post
    // leaves behind. Status 5 is Btrieve's duplicate key, reported as a taken code only for an
    // insert.
    const bool inserting = EmpTB.State() == TDataSetState::dsInsert;
    try {
        EmpTB.Post();
        return true;
    } catch (const titan::EAbort&) {
        // Refused by a rule, which said why, or a lock the user gave up on.
        return false;
    } catch (const titan::EDatabaseError& e) {
        // Only the employee code is a unique key of the file besides the record number.
        if (inserting && e.Status() == 5)
            Ui().Error("You already have an employee with the code  " +
                       rtl::Trim(EmpTB.FieldByName("Employee Code").AsString()) + ".");
        else
            Ui().Error(e.what());
        return false;
    } catch (const std::exception& e) {
        Ui().Error(e.what());
        return false;
    }
}

// A new row that was never stored is just cancelled, and the result is false because nothing was
// deleted from the file. For a stored one, the right and the fee test come before anything is
// changed.
bool TEmpTable::DeleteEmployee() {
    if (!EmpTB.Active()) return false;
    if (EmpTB.State() == TDataSetState::dsInsert) {
        EmpTB.Cancel();
        return false;
    }
    if (EmpTB.IsEmpty() || !MayDelete()) return false;
    const std::string code = EmpTB.FieldByName("Employee Code").AsString();
    std::string error;
    const std::optional<bool> fee = HasCurrentFee(PaddedEmpCode(code), error);
    if (!fee) {
        Ui().Error(error + "\r\r" + "Unable to delete employee " + code + " because file " + dataPath_ +
                   "\\Fee.lf cannot be opened. " + ContactSuffix);
        return false;
    }
    if (*fee) {
        Ui().Error("Unable to delete employee " + code + " because there is" +
                   " at least one current period fee assigned to this employee." +
                   " If you would like to review the fee transactions go to Transactions/Fees/List.");
        return false;
    }
    // Pending changes to the employee are dropped only once the deletion is allowed, so a refusal
    // leaves them in place.
    if (Editing(EmpTB)) EmpTB.Cancel();
    return InOneTransaction(
        [this] {
            // The rates must go first: DeleteRates finds them by the current employee, and after
            // EmpTB.Delete another row would be current.
            DeleteRates();
            EmpTB.Delete();
        },
        "Unable to delete employee " + code + ".");
}

// The work must throw to signal failure; a return counts as success and is committed. An exception
// skips Commit, and the transaction object then goes out of scope before the handlers run. The
// tables are reread afterwards, since their rows may show deletions that were undone.
bool TEmpTable::InOneTransaction(const std::function<void()>& work, const std::string& failure) {
    try {
        TRecordTransaction transaction;
        work();
        transaction.Commit();
        RestrictRates();
        return true;
    } catch (const titan::EAbort&) {
        // A lock the user gave up on: nothing more to say.
    } catch (const std::exception& e) {
        Ui().Error(failure + "\r\r" + e.what() + ContactSuffix);
    }
    // The files are as they were; so is what the tables show.
    EmpTB.Refresh();
    RestrictRates();
    return false;
}

// ---- Rates ------------------------------------------------------------------------------

bool TEmpTable::AreThereRateDups() {
    // True tells SaveRate not to post. That covers a code the employee already has, and also a
    // lookup table that cannot be opened, where the new row is given up because the test could not
    // be made.
    if (EmpRateTB.State() != TDataSetState::dsInsert || !RateCodeSelected) return false;
    if (!OpenLookup(RateLookupTB, "\\Yemrt.lf.")) {
        EmpRateTB.Cancel();
        return true;
    }
    const std::string emp = CurrentCode();
    const std::string rate = RateCodeOf(EmpRateTB.FieldByName("RateCode").AsString());
    if (rtl::Trim(rate).empty() || !RateLookupTB.FindKey({emp, rate})) return false;
    // Read before the tables are moved, for the message below. The insert is then cancelled before
    // going to the existing row, so that the move does not post it.
    const std::int64_t existing = RateLookupTB.FieldByName("Rate").AsScaledInt();
    EmpRateTB.Cancel();
    EmpRateTB.GotoBookmark(RateLookupTB.GetBookmark());
    Ui().Inform("Rate code " + rtl::Trim(rate) + " already exists for employee " + rtl::Trim(emp) + " with a rate of " +
                emptable::RateText(existing) + ".");
    return true;
}

bool TEmpTable::CheckRate() {
    titan::TField& rateCode = EmpRateTB.FieldByName("RateCode");
    const std::string code = rtl::Trim(rateCode.AsString());
    if (code.empty()) {
        Ui().Error("Please enter a rate code.");
        return false;
    }
    // A rate of zero is allowed, but only after a Yes, and the question comes again with each post
    // of such a row.
    if (EmpRateTB.FieldByName("Rate").AsScaledInt() == 0 &&
        !Ui().Ask("The rate for rate code " + code + " is 0.  Is this what you want?"))
        return false;
    if (EmpRateTB.State() == TDataSetState::dsInsert) {
        // The user does not enter the employee code of a rate; it is taken from the current
        // employee. An existing row keeps both of its key fields as they are.
        EmpRateTB.FieldByName("EmpCode").SetAsString(CurrentCode());
        rateCode.SetAsString(RateCodeOf(code));
    }
    return true;
}

void TEmpTable::RateBeforePost() {
    if (!CheckRate()) throw titan::EAbort();
}

bool TEmpTable::SaveRate() {
    if (!Editing(EmpRateTB)) return true;
    // Comes before Post, so a duplicate is shown with its existing rate instead of as a database
    // error.
    if (AreThereRateDups()) return false;
    try {
        EmpRateTB.Post();
        return true;
    } catch (const titan::EAbort&) {
        return false;
    } catch (const std::exception& e) {
        Ui().Error(e.what());
        return false;
    }
}

// Each deletion shrinks the range, so the loop ends when no row of this employee is left.
// Exceptions are not caught here, because InOneTransaction needs them to undo the rows already
// deleted.
int TEmpTable::DeleteRates() {
    RestrictRates();
    int deleted = 0;
    while (!EmpRateTB.IsEmpty()) {
        EmpRateTB.Delete();
        ++deleted;
    }
    return deleted;
}

bool TEmpTable::DeleteAllRates() {
    if (!EmpTB.Active() || EmpTB.IsEmpty() || !MayDelete()) return false;
    if (!Ui().Ask("You are about to delete  ALL  the ratecodes and rates for " + std::string("\r") + Name(true) +
                      " (" + rtl::Trim(CurrentCode()) + ")." + "\r" + "Is this OK?",
                  true))
        return false;
    // The right and the question are settled before this point, so no transaction is held open
    // while the user decides.
    return InOneTransaction([this] { DeleteRates(); },
                            "Unable to delete the rates of employee " + rtl::Trim(CurrentCode()) + ".");
}

std::optional<int> TEmpTable::CopyRates(const std::string& sourceCode) {
    const std::string target = CurrentCode();
    const std::string source = PaddedEmpCode(sourceCode);
    // Compared without padding, so "AB" and "AB  " count as the same employee. Copying onto itself
    // would find every code already there.
    if (rtl::Trim(source) == rtl::Trim(target)) {
        Ui().Error("Both employee codes are the same!");
        return std::nullopt;
    }
    if (!OpenLookup(RateLookupTB, "\\Yemrt.lf.")) return std::nullopt;
    // The source rates are collected first because RateLookupTB is needed again below, to search
    // for the target's codes.
    std::vector<std::pair<std::string, std::int64_t>> rates;
    RateLookupTB.SetRange({source, ""}, {source, kRateCodeHigh});
    for (RateLookupTB.First(); !RateLookupTB.Eof(); RateLookupTB.Next())
        rates.emplace_back(RateLookupTB.FieldByName("RateCode").AsBytes(),
                           RateLookupTB.FieldByName("Rate").AsScaledInt());
    // Without this the range would still hold only the source's rows, and the search for the
    // target's codes would miss them.
    RateLookupTB.CancelRange();
    if (rates.empty()) return std::nullopt;
    // A pending rate row is saved now, since RestrictRates below would cancel it. If it cannot be
    // saved, nothing is copied.
    if (Editing(EmpRateTB) && !SaveRate()) return std::nullopt;

    RestrictRates();
    int copied = 0;
    for (const auto& [code, rate] : rates) {
        // If the source has A1, B2 and C3 and the target already has B2, B2 is reported and
        // skipped, its rate unchanged, and the result is 2.
        if (RateLookupTB.FindKey({target, code})) {
            Ui().Inform("Rate code " + rtl::Trim(code) + " already exists for " + rtl::Trim(target) +
                        " with a rate of " + emptable::RateText(RateLookupTB.FieldByName("Rate").AsScaledInt()) + ".");
            continue;
        }
        try {
            // Posting through EmpRateTB runs RateBeforePost, which fills in the employee code and
            // asks about a zero rate. A No there raises EAbort, and just that row is skipped. Each
            // row is posted on its own, so those copied before a failure stay.
            EmpRateTB.Insert();
            EmpRateTB.FieldByName("RateCode").SetAsString(code);
            EmpRateTB.FieldByName("Rate").SetAsScaledInt(rate);
            EmpRateTB.Post();
            ++copied;
        } catch (const titan::EAbort&) {
            if (Editing(EmpRateTB)) EmpRateTB.Cancel();
        } catch (const std::exception& e) {
            // The row is given up and said; the others are still copied.
            if (Editing(EmpRateTB)) EmpRateTB.Cancel();
            Ui().Error(e.what());
        }
    }
    // Said even when every code was skipped, so the result can be 0, which differs from the empty
    // result of a copy that never started.
    Ui().Inform(std::to_string(copied) + (copied >= 2 ? " rates" : " rate") + " copied from " + rtl::Trim(source) +
                " to " + rtl::Trim(target) + ".");
    RestrictRates();
    return copied;
}

// Closes the tables itself when nothing is pending, so after true they must be opened again before
// use. After false, everything is still open and the row is still there to save or cancel.
bool TEmpTable::CheckFiles() {
    if (Editing(EmpTB)) {
        Ui().Inform("The last change to the Employee table has not been saved.\r\rPlease save or cancel before exiting.");
        return false;
    }
    if (Editing(EmpRateTB)) {
        Ui().Inform(
            "The last change to the Employee rate table has not been saved.\r\rPlease save or cancel before exiting.");
        return false;
    }
    Close();
    return true;
}
