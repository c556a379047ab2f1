#pragma once
// Group rates (YGrate.lf, layout GRATES): rates priced by group instead of by rate
// code, for an employee within a fee group, for a department or employee class by rate
// code or fee group, and for direct and indirect cost groups. The record, the five
// group types with their texts, the key test, the writes of the group-rate screen, the
// report's parameter record and its start of the engine, and the employee panel's rows
// read and written raw. No widgets: TGrpRateF and TEGRAddF call these.
//
// The four fields TypeOfRate, Code, RG Rate/Group code and Rate/Group code are the key
// of a group rate; the file's index 1 holds each key once, so a second rate of a key is
// refused by the file as well as by the checks here. A change is one update in place:
// the stored rate is replaced whole or stays as it was. Another workstation's work met
// by a write (the rate deleted or changed since it was read, its key stored meanwhile)
// is said in the screen's words, and the tables then show the file as it now is.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/BillingRecords.h"
#include "platform/titan/LockRetry.h"
#include "platform/titan/Table.h"
#include "tables/OthersWork.h"

namespace grouprates {

inline constexpr int EmployeeType = 0, DepartmentType = 1, ClassType = 2, DirectCostType = 3, IndirectCostType = 4;
inline constexpr int TypeCount = 5;

struct GroupKind {
    char typeOfRate;             // "E", "D", "M", "R", "I"
    const char* caption;         // of the type choice
    const char* title;           // "Employee Group Rate", ...
    const char* name;            // "Employee", "Department", ...
    const char* rateGroupLabel;  // "Fee group", "Rate code or Fee Group", " "
    const char* amountLabel;     // "$" or " "
    char codeTable;              // the code table of Code: blank for employees, "D", "M", "G"
    char costGroup;              // the group type of a cost group ("D", "I"); blank for the others
};
const std::array<GroupKind, TypeCount>& Kinds();
// The group type of a TypeOfRate letter; -1 for none.
int TypeOf(char typeOfRate);
inline bool IsCostType(int type) { return type == DirectCostType || type == IndirectCostType; }

// The rights on group rates, whenever the security module is on.
inline constexpr int OpenRight = 14, ChangeRight = 15, AddRight = 16, DeleteRight = 17;
inline constexpr int ReportNumber = 36;
// Refused: NoAccessMsg shown in an information box.
bool Refused(int right);

// The largest amount the screens take: 99,999.00.
inline constexpr billing::Hundredths MaxAmount = 9'999'900;

// Why an amount may not be stored (shown: the amount as the user sees it), or empty.
std::string AmountRefusal(billing::Hundredths amount, std::string_view shown);
// The amount with two decimals ("0.05", "99999.00").
std::string AmountText(billing::Hundredths amount);

}  // namespace grouprates

struct GroupRateLayout {
    billing::Field typeOfRate, code, rateOrGroupFlag, rateOrGroupCode, fixedFeeSwitch, rateOrAmount, unassigned;
    size_t length = 0;
};
const GroupRateLayout& GroupRateFields();

class TGroupRateRec : public billing::TRecordBytes {
public:
    // Without bytes: blanks and zero amount.
    explicit TGroupRateRec(std::string bytes = {});

    char TypeOfRate() const;
    std::string Code() const;             // 4 characters as stored
    char RateOrGroupFlag() const;         // "R", "G" or blank
    std::string RateOrGroupCode() const;  // 4 characters as stored
    char FixedFeeSwitch() const;
    billing::Hundredths Amount() const;
    // The 10 key bytes of index 1.
    std::string Key() const;
};

// What a group rate is made of, as the screen gives it.
struct TGroupRateValues {
    int type = grouprates::EmployeeType;
    std::string code;
    char flag = 'G';          // "R" or "G"; ignored for cost groups
    std::string rateOrGroup;  // ignored for cost groups
    char fixedFeeSwitch = 'F';
    billing::Hundredths amount = 0;
};
// The index-1 key: type letter, code left-aligned in 4, the flag and the rate or group
// code left-aligned in 4; an employee rate always has flag "G", a cost group blanks.
std::string GroupRateKey(const TGroupRateValues& values);
// The record's 20 bytes after its number, by the same rules; nothing when the amount
// does not fit the field.
std::optional<std::string> GroupRateData(const TGroupRateValues& values);

extern const std::string GroupRateExists;     // "This group rate already exists."
extern const std::string GroupRatePostError;  // "Error while attempting to post to Group Rate table\r\r"
extern const std::string GroupRateDeleted;    // "This group rate has been deleted by another user."
extern const std::string GroupRateChanged;    // "This group rate has been changed by another user."

// The group-rate screen's tables and writes.
class TGroupRates {
public:
    explicit TGroupRates(std::string dataPath);
    ~TGroupRates();
    TGroupRates(const TGroupRates&) = delete;
    TGroupRates& operator=(const TGroupRates&) = delete;

    titan::TTable GRateTB;   // the grid's table, restricted to one type
    titan::TTable Grate2TB;  // the key test; never written

    // Creates YGrate.lf from its template when it is missing (never over a present
    // one). False after the message; the screen then closes.
    bool EnsureFile(const std::string& programPath);
    // Opens both tables on index 1 when closed; false after the message.
    bool OpenGrateTB();
    // Restricts GRateTB to one group type; true when the type has group rates.
    bool ShowType(int type);
    int Type() const { return type_; }
    bool HasRates(int type);

    // The key already stored.
    bool IsItDupGrateKey(const TGroupRateValues& values);
    // Moves GRateTB to the stored rate of the key; false when there is none.
    bool Locate(const TGroupRateValues& values);
    // Adds a group rate. A key already stored is refused with GroupRateExists and the
    // table moves to the stored rate; a write the file refuses is said. True when stored.
    bool Add(const TGroupRateValues& values);
    // Changes the current group rate in one update: code and key fields, switch and
    // amount. A refused write keeps the stored rate as it was and is said; so is a rate
    // another workstation has changed since GRateTB read it.
    bool Change(const TGroupRateValues& values);
    // Deletes the current group rate; said when refused.
    bool Delete();
    // The last Add, Change or Delete was refused by another workstation's work: said,
    // and GRateTB is on the stored rate of the key, or the rate read again, or the one
    // after a rate that is gone. A rate another workstation holds is waited for, then
    // asked about; a user who gives up ends the write without a word.
    bool MetAnotherUsersWork() const { return othersWork_; }

private:
    void Fail(const std::string& text) const;
    bool Post(const TGroupRateValues& values);
    // Runs an edit, post or delete of GRateTB; a failure is said and the table settled.
    bool Write(const TGroupRateValues& values, const std::function<void()>& write);
    // Another workstation's work met: said, and GRateTB shows the file as it now is.
    void Settle(TOthersWork work, const TGroupRateValues& values);

    std::string dataPath_;
    int type_ = -1;
    bool othersWork_ = false;
    titan::TLockRetry locks_;
};

// ---- The report ---------------------------------------------------------------------
// The report type codes by choice: "E", "D", "M", "R", "I", and "A" for all.
inline constexpr std::string_view ReportTypeCodes = "EDMRIA";
// The 139-character parameter record (blanks still blanks) from the globals of
// Printing Choices, SysDateStr, Wsid and DataPath. A printer name longer than the
// record's two name fields together (84 characters), or a print file longer than its
// 42 columns, is refused: nothing, and refusal holds the message. The engine would
// otherwise print to a printer or write a file of another name.
std::optional<std::string> GroupRateReportRecord(char reportType, std::string& refusal);
// The report run: the record, then the engine, minimized and not waited for. Said when
// refused or not started (with caption, the screen's caption); true when started.
bool RunGroupRateReport(char reportType, const std::string& caption);

// ---- The employee panel ---------------------------------------------------------------
// Employee group rates read and written raw: YGrate.lf in slot 20 (structure YG) and
// the employees as standard file 3, each open only during one operation.
struct TEmpGroupRateRow {
    std::string empCode;    // 4 as stored
    std::string name;       // "First Last", or the last name alone
    std::string groupCode;  // 2
    bool fixed = false;     // switch "F"; anything else is hourly
    billing::Hundredths amount = 0;
};
// Every employee group rate in index-1 order.
std::vector<TEmpGroupRateRow> LoadEmpGroupRates();
// The 20 data bytes: "E", code in 4, "G", group in 2, two blanks, "F"/"H", the packed
// amount, four blanks. Nothing for an amount the field cannot hold.
std::optional<std::string> EmpGroupRateData(std::string_view empCode, std::string_view groupCode, bool fixed,
                                            billing::Hundredths amount);
// The index-1 key: "E" + code in 4 + "G" + group in 2 + two blanks.
std::string EmpGroupRateKey(std::string_view empCode, std::string_view groupCode);

// The panel's writes, each said through the UI seam when refused; true when the file
// changed. Add refuses a pair already stored with GroupRateExists. Edit rewrites the
// switch and amount of the stored record of the row shown in place, and refuses with
// GroupRateChanged a record another workstation has changed since the row was read.
// Another workstation's add or delete between the look-up and the write is said in the
// panel's words, as the look-up would have said it.
bool AddEmpGroupRate(std::string_view empCode, std::string_view groupCode, bool fixed, billing::Hundredths amount);
bool EditEmpGroupRate(const TEmpGroupRateRow& shown, bool fixed, billing::Hundredths amount);
bool DeleteEmpGroupRate(std::string_view empCode, std::string_view groupCode);

extern const std::string EmpGroupRateDeleted;     // "The record was successfully deleted."
extern const std::string EmpGroupRateNotDeleted;  // "Unable to delete this record."
extern const std::string EmpGroupRateEditMissing;

// The choices of the panel's dialog.
struct TEmpChoice {
    std::string code;  // 4 as stored
    std::string name;  // "Last, First"
};
// By code (index 1) or by name (index 2).
std::vector<TEmpChoice> EmployeeChoices(bool byName);
struct TFeeGroupChoice {
    std::string code;         // right-trimmed; a fee group's is 2 characters
    std::string description;  // right-trimmed
};
// The codes of one code table in code order; group: the group type wanted, or blank
// for any (departments, employee classes).
std::vector<TFeeGroupChoice> CodeChoices(char table, char group);
// The fee groups (code table "G", group type "F") in code order.
inline std::vector<TFeeGroupChoice> FeeGroupChoices() { return CodeChoices('G', 'F'); }
// No code of any table is stored.
bool CodeTableIsEmpty();
// A fee group's description; empty when there is none.
std::string FeeGroupDescription(std::string_view groupCode);

// The dialog's Save check, in its order. Field names the control that gets the focus.
struct TEmpRateCheck {
    enum Field { None, FixedHourly, Employee, Group, Rate } field = None;
    std::string message;
    billing::Hundredths amount = 0;  // the rate when accepted
};
TEmpRateCheck CheckEmpGroupRate(bool addMode, std::string_view fixedHourly, std::string_view empCode,
                                std::string_view empName, std::string_view groupCode, std::string_view groupDescription,
                                std::string_view rateText);
