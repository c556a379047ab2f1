#pragma once
// The rules of the employee screen, without widgets: the employees of YEmpl.lf and the
// rate codes of each in YEmrt.lf, the department and class checks against the code
// tables, the active flag against the current fees, duplicate codes, deleting an
// employee with its rates and copying rates between employees. The form TEmpTableF
// shows EmpTB and EmpRateTB in its grids and hands every user action here.
//
// Every save runs the rules before every post (a hook on BeforePost), so a move off a
// row cannot store what the rules refuse. A row change is an update in place; a post
// the file refuses is always said; an employee and its rates are deleted in one
// transaction.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/titan/LockRetry.h"
#include "platform/titan/Table.h"

namespace emptable {

inline constexpr int EditRight = 11, InsertRight = 12, DeleteRight = 13;
inline constexpr int ReportsRight = 16;  // a ReportRights entry

enum class TCodeKind { Dept, Class };

// The rate as the screen shows it ("125.50").
std::string RateText(std::int64_t hundredths);

}  // namespace emptable

// What the rules tell the user, what they ask, and the screen's answer to a refused
// department or class. By default the boxes go through the ui seam and nothing opens.
class TEmpTableUi {
public:
    virtual ~TEmpTableUi() = default;
    virtual void Error(const std::string& text);
    virtual void Inform(const std::string& text);
    virtual void Warn(const std::string& text);
    // A Yes/No question; true on Yes. warning: the warning icon instead of the question.
    virtual bool Ask(const std::string& text, bool warning = false);
    // The grid takes the focus and the column's look-up opens.
    virtual void OpenLookup(emptable::TCodeKind) {}
};

class TEmpTable {
public:
    // dataPath: the data folder, without a trailing backslash. ui: null for the seam.
    explicit TEmpTable(std::string dataPath, TEmpTableUi* ui = nullptr);
    ~TEmpTable();
    TEmpTable(const TEmpTable&) = delete;
    TEmpTable& operator=(const TEmpTable&) = delete;

    titan::TTable EmpTB;         // the employee grid
    titan::TTable EmpLookupTB;   // copy dialog's list, duplicate-code test
    titan::TTable EmpRateTB;     // the current employee's rates
    titan::TTable RateLookupTB;  // copy's source rates, duplicate rate test
    titan::TTable SimpleTB;      // department and class codes
    titan::TTable SysopTB;       // ValEdpt, ValEcls, DateFmt
    titan::TTable FeeTB;         // the current-fee test, opened on first use

    // The first activation: the four files required, the employees on index 1 from the
    // first, its rates, the options. False (said) when any is missing or cannot be opened.
    bool Open();
    void Close();
    bool Opened() const { return opened_; }

    // The rights, whenever the security module is on; a refusal shows NoAccessMsg.
    static bool MayEdit();
    static bool MayInsert();
    static bool MayDelete();
    static bool MayReports();

    // ---- The current employee -------------------------------------------------------
    // The employee's code as stored (4 characters), blank when there is none.
    std::string CurrentCode();
    std::string RateLabel();
    std::string CopyRateCaption();
    // EmpRateTB restricted to the current employee's rates, in rate-code order.
    void RestrictRates();

    // SimpleTB on the codes of that kind, opened when first needed; false (said) when
    // the code tables cannot be opened.
    bool OpenSimpleTB(emptable::TCodeKind kind);

    // ---- Employees ------------------------------------------------------------------
    bool TestDept(const std::string& value);
    bool TestClass(const std::string& value);
    // The active flag of EmpTB's row: blank passes, "N" only without a current fee and
    // after Yes (then "N" and five blanks). Any refusal clears the flag to active.
    bool TestActive(const std::string& flag);
    // Leaving the code of a new employee: when the code is taken, said, the insert
    // cancelled and the existing employee made current; true then.
    bool DuplicateCode();
    // The save rules of the row in edit or insert, in order; false (said) when refused.
    bool CheckEmployee();
    // The rules and one post. A refused row stays in edit or insert for correction; a
    // post the file refuses is said. True when stored (or nothing was pending).
    bool SaveEmployee();
    // The current employee with all of its rates, in one transaction: refused (said)
    // without the right or while a current fee is assigned to it.
    bool DeleteEmployee();

    // The copy dialog's employees and the source rates, opened when first needed;
    // false (said) when either cannot be opened.
    bool OpenLookups();

    // ---- Rates ----------------------------------------------------------------------
    // Set by the screen while the rate code column is the one selected.
    bool RateCodeSelected = false;
    // A new rate row whose code the employee already has: the insert cancelled, the
    // existing row made current and said; true then.
    bool AreThereRateDups();
    bool CheckRate();
    bool SaveRate();
    // Every rate row of the current employee; the number deleted. Failures raise.
    int DeleteRates();
    // Delete rate codes & rates: the right, the warning, then DeleteRates. True when
    // they were deleted.
    bool DeleteAllRates();
    // Copy rates from source to the current employee: existing codes skipped (said),
    // the others inserted through EmpRateTB with the checks of a rate row. The number
    // copied, or nothing when nothing was done (the same employee, or no rates).
    std::optional<int> CopyRates(const std::string& sourceCode);

    // Either table's row in edit or insert.
    static bool Editing(const titan::TTable& table);
    // FormClose's test: false (said) while a row is unsaved.
    bool CheckFiles();

    // The new employee's hand-over to its rates: blank, 'I' (inserting), 'P' (being
    // posted), 'L' (posted, go back to it).
    char NewEmpState = ' ';
    std::string RememberedCode;

    TEmpTableUi& Ui() { return *ui_; }

private:
    bool OpenTable(titan::TTable& table, const std::string& file, const std::string& failure);
    bool OpenLookup(titan::TTable& table, const std::string& file);
    bool TestCode(emptable::TCodeKind kind, const std::string& value);
    char Validation(emptable::TCodeKind kind);
    // Whether Fee.lf holds a current fee ("F") of the employee; nothing when Fee.lf
    // cannot be opened (the reason in error).
    std::optional<bool> HasCurrentFee(const std::string& code, std::string& error);
    void EmpBeforePost();
    void EmpAfterInsert();
    void RateBeforePost();
    std::string Name(bool trimmed);
    // Runs work in one transaction: a failure undoes all of it and is said after failure.
    bool InOneTransaction(const std::function<void()>& work, const std::string& failure);

    std::string dataPath_;
    TEmpTableUi ownUi_;
    TEmpTableUi* ui_;
    titan::TLockRetry locks_;
    bool opened_ = false;
};
