#pragma once
// The System Options record TSysOpRec: the one 504-byte record of Sysop.lc in the data
// folder. Two ways reach it and both see the same bytes: a table component on
// SysOpTableName(DataPath), which addresses the fields by name through the SYSOP1
// layout, and the direct record layer, which hands the record over raw (standard file 9,
// or the slot 239 of the main window and the System Options screen).
//
// The members lie at the SYSOP1 field offsets, so the struct is the raw record. Every
// field but the key is blank-padded text; the fields that pack several settings into
// their characters are read and written through the helpers below, which name what each
// character means. Peer programs read the record too, so every helper writes exactly the
// characters it owns and leaves the others as they were.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tables/TableRecord.h"

namespace titan {
class TTable;
}

struct TSysOpRec {
    char Btrindex[4];  // autoincrement key 0
    // The order in which non-specific payments are applied, "1".."5" each.
    char Payordfee[1];
    char PayordDC[1];
    char PayordIC[1];
    char PayordFC[1];
    char PayordST[1];
    char PayordRET[1];  // Retainer always comes last; no editor writes it
    char PayOld[1];
    char MatchAmt[1];
    char CatXInv[1];
    char DispOpen[1];
    char Free8[8];
    char DateFmt[1];  // "M" month first, "D" day first
    char FlagFut[3];  // 0..999, left-aligned decimal
    char FlagPast[3];
    char WarnDaysMSS[3];  // digits of Monday "1", Saturday "6", Sunday "7"
    char ClCaAdd[1];      // two switches, see ClCaAddIncludesAddresses and BillGenLogOn
    char CaseID[1];       // matter mode "C", "S", "A", "N"
    char HrsRnd[1];       // rounding "1".."6"
    char BlankToLeft[1];
    char BlankToRight[1];
    char WarnDaysTWTF[4];  // digits of Tuesday "2" to Friday "5"
    char Free2[2];         // split-case printing on pre-bills, see SplitCasePrint
    char ClSalesTax[1];    // 4 fees + 2 direct costs + 1 indirect costs
    char ClFinChg[1];
    char UniqueCaseSuffix[1];  // "I", "W", "P"
    char Free2a[2];            // pre-bill switches, see PreBillSwitches
    char AltIDCap[1];
    char Free4[4];
    // Table validation of the code fields: "R" required, "Y" must be valid, "N" not checked.
    char ValStmt[1];
    char ValEcls[1];
    char ValEdpt[1];
    char ValCl1[1];
    char ValCa1[1];
    char ValCaDpt[1];
    char ValOff[1];
    char ValFGrp[1];
    char ValCGrp[1];
    char ValTrGrp[1];
    char ValPGrp[1];
    char ValAGrp[1];
    char ValRtGrp[1];
    char ValCal1[1];
    char ValCalp[1];
    char ValCl2[1];
    char ValCa2[1];
    char ValCa3[1];
    char Free11[11];  // pre-bill print switches and margins, see PreBillPrint
    char SkipBet[1];
    char IncFeeAnal[1];
    char SkipWith[1];
    char GroupTr[1];
    char SortFee[1];  // see FeeSortOrder
    char ClSubTot[1];
    char BillAddPrint[1];
    char DetRecvPrint[1];
    char WAFeeAlloc[1];
    char RunCut[1];
    char ResBox[1];
    char ResBox1[125];  // five lines of 25
    char ResBox2[125];
    char Flop[1];  // backup drive letter
    char MaxChar[3];
    char LabelTab1[3];
    char LabelTab2[3];
    char LabelTab3[3];
    char ExitRemind[1];
    char Free111[11];  // the main window's backup dates, see LastBackupDay
    char ExcludeZero[1];
    char Free[135];
};

inline constexpr std::size_t SysOpRecLength = 504;
static_assert(sizeof(TSysOpRec) == SysOpRecLength, "TSysOpRec is the raw record");
static_assert(offsetof(TSysOpRec, Free111) == 357 && offsetof(TSysOpRec, Free) == 369);

// Where the record is: the table component's name, and the slot of the raw readers.
std::string SysOpTableName(const std::string& dataPath);  // dataPath + "\Sysop.lc;RES:SYSOP1"
std::string SysOpRawName(const std::string& dataPath);    // dataPath + "\Sysop.lc;SO"
inline constexpr int SysOpRawSlot = 239;

// ---- Bytes and text ------------------------------------------------------------------

// The record from exactly 504 bytes; false (and rec untouched) for any other length.
bool SysOpRecFromBytes(std::string_view bytes, TSysOpRec& rec);
std::string SysOpRecBytes(const TSysOpRec& rec);

// ---- ClCaAdd: two switches in one byte ---------------------------------------------------

// The letter: whether the conflict search includes client and matter addresses by
// default ("Y" in either case).
bool ClCaAddIncludesAddresses(const TSysOpRec& rec);
// Its case: whether the Billing Generator keeps a log of its runs (lower case).
bool BillGenLogOn(const TSysOpRec& rec);
void SetClCaAdd(TSysOpRec& rec, bool includeAddresses, bool billGenLog);
// The log switch alone: the stored letter in the other case. A byte that is no "Y" or
// "N" reads as "N" to every reader of the addresses switch, and is written so.
void SetBillGenLog(TSysOpRec& rec, bool on);

// ---- Days of the week to warn ------------------------------------------------------------

// Indexed by the digit each day is stored as: 1 Monday ... 7 Sunday; entry 0 is unused.
using TWarnDays = std::array<bool, 8>;
// A day is checked when its digit occurs in its own field (Monday, Saturday and Sunday
// in WarnDaysMSS, Tuesday to Friday in WarnDaysTWTF).
TWarnDays WarnDays(const TSysOpRec& rec);
// The digits of the checked days in order, left-aligned and blank-padded.
void SetWarnDays(TSysOpRec& rec, const TWarnDays& days);

// ---- Default sales tax of a new client -------------------------------------------------------

struct TSalesTaxKinds {
    bool fees = false;
    bool directCosts = false;
    bool indirectCosts = false;
    bool operator==(const TSalesTaxKinds&) const = default;
};
// The bits of the digit "0".."7"; any other character taxes nothing.
TSalesTaxKinds ClientSalesTax(const TSysOpRec& rec);
void SetClientSalesTax(TSysOpRec& rec, TSalesTaxKinds kinds);

// ---- Pre-bills ------------------------------------------------------------------------------

// Free2a: suppress text between double slashes, print case notes. A blank field
// means "YN".
struct TPreBillSwitches {
    bool suppressDoubleSlashText = true;
    bool printCaseNotes = false;
    bool operator==(const TPreBillSwitches&) const = default;
};
TPreBillSwitches PreBillSwitches(const TSysOpRec& rec);
void SetPreBillSwitches(TSysOpRec& rec, TPreBillSwitches switches);
// Writes "YN" into a blank Free2a, which is what a blank already means; true when it did.
bool FillBlankPreBillSwitches(TSysOpRec& rec);

// Free2: which split cases a pre-bill prints, the letter followed by a blank.
enum class TSplitCasePrint {
    None,                     // "N"
    Dummy,                    // "D"
    Receptor,                 // "R"
    Both,                     // "B"
    BothReceptorsAfterDummy,  // "b": each receptor printed right after its dummy
};
TSplitCasePrint SplitCasePrint(const TSysOpRec& rec);
void SetSplitCasePrint(TSysOpRec& rec, TSplitCasePrint print);

// Free11: six print switches and four margins.
struct TPreBillPrint {
    bool arLedger = true;
    bool arTotals = true;
    bool arAgingSummary = true;
    bool wipArSummary = true;
    bool trustActivity = true;
    bool retainerActivity = true;
    int topMargin = 0;
    int bottomMargin = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    bool operator==(const TPreBillPrint&) const = default;
};
// A switch is off only for "N"; a margin that is no digit reads as 0.
TPreBillPrint PreBillPrint(const TSysOpRec& rec);
// "Y"/"N" for each switch, a digit for each margin, the eleventh character blank. False,
// and the field untouched, for a margin outside 0..9.
bool SetPreBillPrint(TSysOpRec& rec, const TPreBillPrint& print);

// SortFee: the order of the three fee sort keys.
enum class TFeeSortKey { Date, Group, Employee };
using TFeeSortOrder = std::array<TFeeSortKey, 3>;
// "1".."6" by the code table; "E" reads as "5" and anything else as "2".
TFeeSortOrder FeeSortOrder(const TSysOpRec& rec);
// The digit of the order; false, and the field untouched, when the three keys are not
// each there once.
bool SetFeeSortOrder(TSysOpRec& rec, const TFeeSortOrder& order);

// ---- Free111: the main window's backup dates ----------------------------------------------

// Each date is a day number (whole days since 30 December 1899) in five digits: the last
// backup at the field's characters 1-5, a blank, the last backup prompt at 7-11.
inline const std::string NoBackupDateMark = "ACKUP";
// A record made from the template holds "ACKUP" where the last backup date goes.
bool NeverHeldBackupDate(const TSysOpRec& rec);
// The day number stored; nothing for "ACKUP", blanks or anything else that is no number.
std::optional<int> LastBackupDay(const TSysOpRec& rec);
std::optional<int> LastBackupPromptDay(const TSysOpRec& rec);
// False, and the field untouched, for a day number that has not five digits.
bool SetLastBackupDay(TSysOpRec& rec, int day);
bool SetLastBackupPromptDay(TSysOpRec& rec, int day);

// ---- Through a table component -------------------------------------------------------------

// The current record of a table open through SYSOP1, field by field.
TSysOpRec SysOpRecFromTable(const titan::TTable& table);
// Sets every field but the key from rec; the table is in edit or insert state.
void SysOpRecToTable(const TSysOpRec& rec, titan::TTable& table);

struct TSysOpTableRead {
    enum class Status {
        Read,
        Missing,     // the data folder has no Sysop.lc
        OpenFailed,  // it could not be opened or read; error says why
        NoRecord,    // it holds no record
    };
    Status status = Status::Missing;
    TSysOpRec rec{};
    std::string error;
};
// As every reader of the options does it: open the table, read the first record, close.
TSysOpTableRead ReadSysOpTable(const std::string& dataPath);

// ---- Through the direct record layer -------------------------------------------------------

// The record of the Sysop.lc open in the slot: index 0, the first record. False when the
// file holds none. The layer's failures raise its exception.
bool GetSysOpRec(int slot, TSysOpRec& rec, int lockRequest);
// Rewrites the slot's current record: its own key, then bytes 5..504 of rec.
void PutSysOpRec(int slot, const TSysOpRec& rec);

enum class TSysOpRawResult {
    Done,
    OpenFailed,   // Sysop.lc could not be opened or read (a lock the user gave up on
                  // included), or holds no record
    WriteFailed,  // it was read, but the update was refused
};
// Opens SysOpRawName(dataPath) in the slot, reads the record, closes the slot.
TSysOpRawResult ReadSysOpRaw(const std::string& dataPath, TSysOpRec& rec, int slot = SysOpRawSlot);
// Opens it, reads the record under its lock, lets change alter it, writes it back and
// closes the slot. The lock keeps another station's raw change from being lost between
// the read and the write; a lock held elsewhere goes through the layer's retry.
TSysOpRawResult ChangeSysOpRaw(const std::string& dataPath, const std::function<void(TSysOpRec&)>& change,
                               int slot = SysOpRawSlot);
// The Billing Generator log switch as the main window and the System Options screen set
// it: only the case of ClCaAdd changes.
TSysOpRawResult SetBillGenLogRaw(const std::string& dataPath, bool on, int slot = SysOpRawSlot);
