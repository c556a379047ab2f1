/*
 * Reads and writes the fixed-length options record, either through a table component or through
 * the direct record layer, and translates its packed characters into switches, days, codes and
 * margins. The field readers and setters work on a TSysOpRec in memory and store nothing
 * themselves. Both routes to the file meet in SysOpRecFromBytes and SysOpRecBytes. A direct change
 * opens the file, reads under a lock, applies the caller's function, writes and closes, all within
 * one call.
 */
#include "tables/SysOpRec.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "core/BtrFiles.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "tables/TableRecord.h"

namespace {

char Upper(char c) { return rtl::UpCase(c); }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char YesNo(bool on) { return on ? 'Y' : 'N'; }

// The digits of the checked days among those given, in that order, into the field.
template <std::size_t N>
void PutDayDigits(char (&field)[N], const TWarnDays& days, std::initializer_list<int> order) {
    // The day number is both the index and the digit: days 1 and 7 checked, with the order 1, 6,
    // 7, give "17".
    std::string digits;
    for (int day : order)
        if (days[static_cast<std::size_t>(day)]) digits += static_cast<char>('0' + day);
    SetRecText(field, digits);
}

// Only the field's own digits count, wherever they stand in it; a 3 in WarnDaysMSS is ignored.
// Days are only switched on, so two calls can build up one set.
template <std::size_t N>
void TakeDayDigits(const char (&field)[N], TWarnDays& days, std::initializer_list<int> own) {
    for (int day : own)
        if (std::memchr(field, '0' + day, N) != nullptr) days[static_cast<std::size_t>(day)] = true;
}

// The six SortFee codes in code order ("1" first).
constexpr std::array<TFeeSortOrder, 6> kFeeSortCodes = {{
    {TFeeSortKey::Date, TFeeSortKey::Group, TFeeSortKey::Employee},
    {TFeeSortKey::Date, TFeeSortKey::Employee, TFeeSortKey::Group},
    {TFeeSortKey::Group, TFeeSortKey::Date, TFeeSortKey::Employee},
    {TFeeSortKey::Group, TFeeSortKey::Employee, TFeeSortKey::Date},
    {TFeeSortKey::Employee, TFeeSortKey::Date, TFeeSortKey::Group},
    {TFeeSortKey::Employee, TFeeSortKey::Group, TFeeSortKey::Date},
}};

// Free111 as used here: a five-character day at 0, a blank at 5 and a second five-character day at
// 6.
constexpr std::size_t kBackupDayLength = 5;
constexpr std::size_t kLastBackupAt = 0;
constexpr std::size_t kGapAt = 5;
constexpr std::size_t kLastPromptAt = 6;

std::optional<int> BackupDayAt(const TSysOpRec& rec, std::size_t at) {
    // At most five characters are taken, so once they are known to be digits the conversion cannot
    // overflow.
    const std::string text = rtl::Trim(std::string_view(rec.Free111 + at, kBackupDayLength));
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
    return std::stoi(text);
}

bool PutBackupDay(TSysOpRec& rec, std::size_t at, int day) {
    // The day must have exactly five digits, because the copy below always takes five characters.
    if (day < 10000 || day > 99999) return false;
    const std::string digits = std::to_string(day);
    std::memcpy(rec.Free111 + at, digits.data(), kBackupDayLength);
    // Rewritten with either day, so the two numbers stay apart.
    rec.Free111[kGapAt] = ' ';
    return true;
}

void CloseQuietly(int slot) {
    try {
        // Also called after a failed open, when there may be nothing to close.
        if (IsFileOpen(slot)) CloseBtrFile(slot);
    } catch (const std::exception&) {
        // The slot is given up either way; what failed was the read or the write.
    }
}

// Opens the file in the slot and reads its record; false when either fails.
bool OpenAndRead(const std::string& dataPath, int slot, TSysOpRec& rec, int lockRequest) {
    try {
        OpenBtrFile(slot, SysOpRawName(dataPath), 0);
        // On success the slot stays open, with whatever lock was asked for, and the caller must
        // close it. An empty file or a record of the wrong length falls through to the close
        // below.
        if (GetSysOpRec(slot, rec, lockRequest)) return true;
    } catch (const std::exception&) {
    }
    CloseQuietly(slot);
    return false;
}

}  // namespace

// The two names lead to the same file and differ in the structure suffix: this one is for the
// table component, the next for the direct layer.
std::string SysOpTableName(const std::string& dataPath) { return dataPath + "\\Sysop.lc;RES:SYSOP1"; }
std::string SysOpRawName(const std::string& dataPath) { return dataPath + "\\Sysop.lc;SO"; }

// ---- Bytes ----------------------------------------------------------------------------------

bool SysOpRecFromBytes(std::string_view bytes, TSysOpRec& rec) {
    // The length is checked before the copy, so a refusal leaves rec as it was.
    if (bytes.size() != SysOpRecLength) return false;
    std::memcpy(&rec, bytes.data(), SysOpRecLength);
    return true;
}

std::string SysOpRecBytes(const TSysOpRec& rec) {
    // Built with an explicit length, so zero bytes inside the record do not cut it short.
    return std::string(reinterpret_cast<const char*>(&rec), SysOpRecLength);
}

// ---- ClCaAdd -----------------------------------------------------------------------------------

bool ClCaAddIncludesAddresses(const TSysOpRec& rec) { return Upper(rec.ClCaAdd[0]) == 'Y'; }

// One character carries two switches: the letter tells whether addresses are included, its case
// whether the log is on. So "y" means both, "N" neither, and "n" the log alone.
bool BillGenLogOn(const TSysOpRec& rec) { return IsLower(rec.ClCaAdd[0]); }

void SetClCaAdd(TSysOpRec& rec, bool includeAddresses, bool billGenLog) {
    const char letter = YesNo(includeAddresses);
    rec.ClCaAdd[0] = billGenLog ? static_cast<char>(letter + ('a' - 'A')) : letter;
}

// Passes the present address choice back in, so only the case changes for Y or N; any other
// character comes out as N or n.
void SetBillGenLog(TSysOpRec& rec, bool on) { SetClCaAdd(rec, ClCaAddIncludesAddresses(rec), on); }

// ---- Days of the week ------------------------------------------------------------------------

TWarnDays WarnDays(const TSysOpRec& rec) {
    // Starts with no day set, then gathers the digits of both fields.
    TWarnDays days{};
    TakeDayDigits(rec.WarnDaysMSS, days, {1, 6, 7});
    TakeDayDigits(rec.WarnDaysTWTF, days, {2, 3, 4, 5});
    return days;
}

void SetWarnDays(TSysOpRec& rec, const TWarnDays& days) {
    PutDayDigits(rec.WarnDaysMSS, days, {1, 6, 7});
    PutDayDigits(rec.WarnDaysTWTF, days, {2, 3, 4, 5});
}

// ---- Sales tax ---------------------------------------------------------------------------------

TSalesTaxKinds ClientSalesTax(const TSysOpRec& rec) {
    const char c = rec.ClSalesTax[0];
    // A character outside 0 to 7 gives a default TSalesTaxKinds instead of stray bits.
    if (c < '0' || c > '7') return {};
    // One bit for each kind: "5" is 4 + 1, so fees and indirect costs are taxed and direct costs
    // are not.
    const int bits = c - '0';
    return {(bits & 4) != 0, (bits & 2) != 0, (bits & 1) != 0};
}

void SetClientSalesTax(TSysOpRec& rec, TSalesTaxKinds kinds) {
    rec.ClSalesTax[0] =
        static_cast<char>('0' + (kinds.fees ? 4 : 0) + (kinds.directCosts ? 2 : 0) + (kinds.indirectCosts ? 1 : 0));
}

// ---- Pre-bills ---------------------------------------------------------------------------------

TPreBillSwitches PreBillSwitches(const TSysOpRec& rec) {
    // A wholly blank field means the defaults of TPreBillSwitches, not two switches read as off.
    if (rtl::Trim(RecText(rec.Free2a)).empty()) return {};
    return {rec.Free2a[0] == 'Y', rec.Free2a[1] == 'Y'};
}

void SetPreBillSwitches(TSysOpRec& rec, TPreBillSwitches switches) {
    rec.Free2a[0] = YesNo(switches.suppressDoubleSlashText);
    rec.Free2a[1] = YesNo(switches.printCaseNotes);
}

bool FillBlankPreBillSwitches(TSysOpRec& rec) {
    if (!rtl::Trim(RecText(rec.Free2a)).empty()) return false;
    // Writes out the same defaults that PreBillSwitches reports for a blank field, so filling it
    // changes no answer.
    SetPreBillSwitches(rec, TPreBillSwitches{});
    return true;
}

TSplitCasePrint SplitCasePrint(const TSysOpRec& rec) {
    // Case is kept on purpose, since "B" and "b" are different choices. Blank or unknown letters
    // end as None.
    const std::string letter = rtl::Trim(RecText(rec.Free2));
    if (letter == "D") return TSplitCasePrint::Dummy;
    if (letter == "R") return TSplitCasePrint::Receptor;
    if (letter == "B") return TSplitCasePrint::Both;
    if (letter == "b") return TSplitCasePrint::BothReceptorsAfterDummy;
    return TSplitCasePrint::None;
}

void SetSplitCasePrint(TSysOpRec& rec, TSplitCasePrint print) {
    // Indexed by the enumerator's value, so the letters must stay in the order of TSplitCasePrint.
    static constexpr char kLetters[] = {'N', 'D', 'R', 'B', 'b'};
    SetRecText(rec.Free2, std::string(1, kLetters[static_cast<int>(print)]));
}

TPreBillPrint PreBillPrint(const TSysOpRec& rec) {
    // Ten characters: six switches, then the top, bottom, left and right margins. Here anything
    // but "N" is on, blank included, and a margin that is no digit reads as 0.
    const char* f = rec.Free11;
    auto on = [&](int i) { return f[i] != 'N'; };
    auto margin = [&](int i) { return IsDigit(f[i]) ? f[i] - '0' : 0; };
    return {on(0), on(1), on(2), on(3), on(4), on(5), margin(6), margin(7), margin(8), margin(9)};
}

bool SetPreBillPrint(TSysOpRec& rec, const TPreBillPrint& print) {
    const int margins[] = {print.topMargin, print.bottomMargin, print.leftMargin, print.rightMargin};
    // Built apart from the record, so a margin outside 0 to 9 refuses the whole change. All
    // switches on with margins 1, 1, 0, 0 make "YYYYYY1100".
    std::string text;
    for (bool on : {print.arLedger, print.arTotals, print.arAgingSummary, print.wipArSummary, print.trustActivity,
                    print.retainerActivity})
        text += YesNo(on);
    for (int m : margins) {
        if (m < 0 || m > 9) return false;
        text += static_cast<char>('0' + m);
    }
    SetRecText(rec.Free11, text);
    return true;
}

TFeeSortOrder FeeSortOrder(const TSysOpRec& rec) {
    char code = rec.SortFee[0];
    // "E" is read as code 5 (employee, date, group), and anything else outside 1 to 6 as code 2
    // (date, employee, group).
    if (code < '1' || code > '6') code = code == 'E' ? '5' : '2';
    return kFeeSortCodes[static_cast<std::size_t>(code - '1')];
}

bool SetFeeSortOrder(TSysOpRec& rec, const TFeeSortOrder& order) {
    // The table holds each ordering of the three keys once, so an order that repeats a key is not
    // found and SortFee stays unchanged.
    const auto found = std::find(kFeeSortCodes.begin(), kFeeSortCodes.end(), order);
    if (found == kFeeSortCodes.end()) return false;
    rec.SortFee[0] = static_cast<char>('1' + (found - kFeeSortCodes.begin()));
    return true;
}

// ---- Backup dates ------------------------------------------------------------------------------

bool NeverHeldBackupDate(const TSysOpRec& rec) {
    // Compared untrimmed, all five characters, unlike the dates read through BackupDayAt.
    return std::string_view(rec.Free111 + kLastBackupAt, kBackupDayLength) == NoBackupDateMark;
}

std::optional<int> LastBackupDay(const TSysOpRec& rec) { return BackupDayAt(rec, kLastBackupAt); }
std::optional<int> LastBackupPromptDay(const TSysOpRec& rec) { return BackupDayAt(rec, kLastPromptAt); }
bool SetLastBackupDay(TSysOpRec& rec, int day) { return PutBackupDay(rec, kLastBackupAt, day); }
bool SetLastBackupPromptDay(TSysOpRec& rec, int day) { return PutBackupDay(rec, kLastPromptAt, day); }

// ---- Table component ---------------------------------------------------------------------------

TSysOpRec SysOpRecFromTable(const titan::TTable& table) {
    TSysOpRec rec{};
    SysOpRecFromBytes(TableRecordBytes(table, SysOpRecLength), rec);
    return rec;
}

void SysOpRecToTable(const TSysOpRec& rec, titan::TTable& table) { TableRecordStore(table, SysOpRecBytes(rec)); }

TSysOpTableRead ReadSysOpTable(const std::string& dataPath) {
    TSysOpTableRead result;
    // With no file, the result goes back with the status it was created with, and no table is
    // opened.
    if (!fs::FileExists(dataPath + "\\Sysop.lc")) return result;
    titan::TTable table("Sysop1TB");
    table.SetTableName(SysOpTableName(dataPath));
    table.ReadOnly = true;
    try {
        table.Open();
        table.First();
        if (table.Eof()) {
            result.status = TSysOpTableRead::Status::NoRecord;
        } else {
            result.rec = SysOpRecFromTable(table);
            result.status = TSysOpTableRead::Status::Read;
        }
        table.Close();
    } catch (const std::exception& e) {
        // Catches exceptions from reading and closing as well, so this status is not limited to
        // the open itself.
        result.status = TSysOpTableRead::Status::OpenFailed;
        result.error = e.what();
    }
    return result;
}

// ---- Direct record layer -----------------------------------------------------------------------

bool GetSysOpRec(int slot, TSysOpRec& rec, int lockRequest) {
    SetIndex(slot, 0);
    TDynCharArr buffer(SysOpRecLength);
    bool eof = false;
    GetFirstRec(slot, buffer, eof, lockRequest);
    // True only when a record was found and its length is exactly that of TSysOpRec.
    return !eof && SysOpRecFromBytes(buffer.View(), rec);
}

void PutSysOpRec(int slot, const TSysOpRec& rec) {
    const std::string bytes = SysOpRecBytes(rec);
    // The second argument leaves out the leading Btrindex; the third is the full record with it.
    UpdateRec(slot, bytes.substr(sizeof rec.Btrindex), TDynCharArr::FromBytes(bytes));
}

TSysOpRawResult ReadSysOpRaw(const std::string& dataPath, TSysOpRec& rec, int slot) {
    // No close is needed on this path, as OpenAndRead has already given up the slot.
    if (!OpenAndRead(dataPath, slot, rec, NoLock)) return TSysOpRawResult::OpenFailed;
    CloseQuietly(slot);
    return TSysOpRawResult::Done;
}

TSysOpRawResult ChangeSysOpRaw(const std::string& dataPath, const std::function<void(TSysOpRec&)>& change, int slot) {
    TSysOpRec rec{};
    // The lock is requested with the read, before change sees the record, so the new values are
    // worked out from the record that the write replaces.
    if (!OpenAndRead(dataPath, slot, rec, SingleNoWaitLock)) return TSysOpRawResult::OpenFailed;
    TSysOpRawResult result = TSysOpRawResult::Done;
    try {
        // An exception from the caller's function skips the write and is reported as WriteFailed
        // too.
        change(rec);
        PutSysOpRec(slot, rec);
    } catch (const std::exception&) {
        result = TSysOpRawResult::WriteFailed;
    }
    CloseQuietly(slot);
    return result;
}

TSysOpRawResult SetBillGenLogRaw(const std::string& dataPath, bool on, int slot) {
    // Goes through the full read, change and write, so the rest of the record is written back as
    // just read.
    return ChangeSysOpRaw(
        dataPath, [on](TSysOpRec& rec) { SetBillGenLog(rec, on); }, slot);
}
