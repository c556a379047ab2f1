/*
 * Keeps statement format tables in a Btrieve file: a table is up to three records that share a
 * code of three characters and differ in a record digit, with its description held apart in
 * YTable.lf. A record is read whole, edited through a field layout or the five-value helpers of
 * record 3, and written back as text without its first four bytes. The functions that work on
 * tables call OpenTscFiles first, because it also selects the indexes their keys are built for.
 * HoldTscTable checks bytes a caller read earlier and keeps its locks until ReleaseTscTables.
 * Copying and deleting a table each run in one transaction.
 */
#include "billing/StmtFormats.h"

#include <cmath>
#include <stdexcept>

#include "core/BtrEngine.h"
#include "core/BtrFiles.h"
#include "core/DynCharArr.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace billing {

namespace {

constexpr size_t kDescriptionListWidth = 50;
constexpr char kDescriptionType = 'C';
const std::string kNoDescription = "Table description not found.";

void ShowError(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// Pads with blanks on the right and never cuts, so a caller whose field has a fixed width must
// limit the text first.
std::string Padded(std::string_view text, size_t width) {
    std::string s(text);
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

// The length comes from the file itself, so callers here open it before they ask for a buffer.
TDynCharArr TscBuffer() {
    int length = 0;
    GetRecLength(TscNum, length);
    return TDynCharArr(static_cast<size_t>(length));
}

// Besides filling the buffer, a successful find makes the record current, and DeleteRec relies on
// that: nothing may move this file's position between the two.
bool FindTsc(std::string_view code, char recordNumber, TDynCharArr& buffer) {
    return GetEqualRec(TscNum, TscKey(code, recordNumber), buffer, NoLock);
}

// Key 3 of YTable.lf: type code, transaction type and the code in four ("%-4.4s").
std::string DescriptionKey(std::string_view code) {
    // Code "AB" gives "C AB  ", six characters. A longer code is cut to its first four, just as
    // DescriptionData cuts it when storing.
    return std::string(1, kDescriptionType) + " " + Padded(code.substr(0, 4), 4);
}

// Built on first use and shared from then on, so the layout is looked up once.
const LayoutDefinition& CodeTableLayout() {
    static const LayoutDefinition layout("SIMPLECD");
    return layout;
}

// Sizes the buffer itself, so callers may pass an empty one. On success the description is the
// current record of YTable.lf, ready for an update or a delete.
bool FindDescription(std::string_view code, TDynCharArr& buffer) {
    buffer = TDynCharArr(CodeTableLayout().Length());
    return GetEqualRec(YTableNum, DescriptionKey(code), buffer, NoLock);
}

// The description record for a table, data only (after the 4-byte key).
std::string DescriptionData(std::string bytes, std::string_view code, std::string_view description) {
    // Starts from the bytes handed in, so an update keeps whatever the five fields set here do not
    // cover, while an insert starts from a blank record.
    const LayoutDefinition& d = CodeTableLayout();
    TRecordBytes r(std::move(bytes), d.Length());
    r.SetText(d("type code"), std::string(1, kDescriptionType));
    r.SetText(d("transaction type"), " ");
    r.SetText(d("code"), code.substr(0, 4));
    r.SetText(d("stmt group function"), " ");
    r.SetText(d("Description"), description);
    return r.Bytes().substr(4);
}

// A table without a description is no error here; there is simply nothing to delete.
void RemoveDescription(std::string_view code) {
    TDynCharArr buffer;
    if (FindDescription(code, buffer)) DeleteRec(YTableNum);
}

// A record of the source table given to the new code: every byte but the key.
std::string RenamedData(const std::string& record, std::string_view code, char recordNumber) {
    // The stored record has four leading bytes, then four of code and digit, then data from byte
    // 8. The result leaves out the leading four, so a record of 2404 bytes becomes 4 + 2396 =
    // 2400, the form InsertRec is given throughout.
    return TscKey(code, recordNumber) + record.substr(8);
}

}  // namespace

// --- keys and records ---------------------------------------------------------------------

std::string TscKey(std::string_view code, char recordNumber) {
    // A longer code would push the record digit out of its place, so it is refused by exception.
    // The functions below catch only ESilentAbort, so this one reaches their caller.
    if (code.size() > kTscCodeLength) throw std::invalid_argument("a statement format code of more than 3 characters");
    // Code "AB" and record '2' give "AB 2": the digit is at the fourth place however short the
    // code is.
    return Padded(code, kTscCodeLength) + recordNumber;
}

// The one form in which typed codes are compared and stored; copying and deleting pass their codes
// through it, while the plain read functions take the code as given.
std::string TscCode(std::string_view typed) { return rtl::UpperCase(rtl::Trim(typed)); }

const LayoutDefinition& StChar1Layout() {
    static const LayoutDefinition layout("STCHAR1");
    return layout;
}

const LayoutDefinition& StChar2Layout() {
    static const LayoutDefinition layout("STCHAR2");
    return layout;
}

// Empty bytes mean a new blank record. The layout is kept by pointer, not copied, so it must
// outlive the record; the two layouts used below are static and do.
TStCharRec::TStCharRec(const LayoutDefinition& layout, std::string bytes)
    : TRecordBytes(bytes.empty() ? layout.Blank() : std::move(bytes), layout.Length()), layout_(&layout) {}

// Only trailing blanks go; leading ones are taken as part of the value.
std::string TStCharRec::Get(std::string_view name) const { return rtl::TrimRight(Text(F(name))); }

// Text longer than the field is refused and the record left untouched, rather than cut silently.
bool TStCharRec::Set(std::string_view name, std::string_view text) {
    const Field f = F(name);
    if (text.size() > f.length) return false;
    SetText(f, text);
    return true;
}

int TStCharRec::Number(std::string_view name) const { return static_cast<int>(Scaled(F(name))); }

bool TStCharRec::SetNumber(std::string_view name, int value) { return SetScaled(F(name), value); }

TStChar1Rec::TStChar1Rec(std::string bytes) : TStCharRec(StChar1Layout(), std::move(bytes)) {}
TStChar2Rec::TStChar2Rec(std::string bytes) : TStCharRec(StChar2Layout(), std::move(bytes)) {}

// --- record 3 ---------------------------------------------------------------------------

namespace {

constexpr size_t kTsc3ValuesAt = 8;

// The order here is the order of the values in the record. It must match kTsc3Widths, the labels
// in Tsc3Refusal and the member lists in Tsc3ValuesOf and WriteTsc2Extra. The pointers are good
// only as long as the values they point into.
std::array<const std::string*, 5> Members(const TStChar3Values& v) {
    return {&v.CreditBalNarr, &v.DiscDays, &v.DiscPercent, &v.DiscGroup, &v.DiscNarr};
}

// The values are codes and numbers, written left-aligned: blanks around one are no part
// of it.
std::string FiveValues(const TStChar3Values& values) {
    std::string text;
    const auto members = Members(values);
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string value = rtl::Trim(*members[i]);
        // A value too long would shift the ones after it. Tsc3Refusal applies the same test with a
        // text for the user, so entries checked there do not get this exception.
        if (value.size() > kTsc3Widths[i]) throw std::invalid_argument("a record-3 value longer than its place");
        text += Padded(value, kTsc3Widths[i]);
    }
    return text;
}

size_t FiveValuesLength() {
    size_t n = 0;
    for (size_t w : kTsc3Widths) n += w;
    return n;
}

}  // namespace

TStChar3Values Tsc3ValuesOf(std::string_view record) {
    TStChar3Values v;
    std::array<std::string*, 5> members = {&v.CreditBalNarr, &v.DiscDays, &v.DiscPercent, &v.DiscGroup,
                                            &v.DiscNarr};
    // Each value starts where the one before it ends, so the widths alone fix the places. The
    // start is held to the record's size, since substr throws beyond it; a short record then gives
    // empty values.
    size_t at = kTsc3ValuesAt;
    for (size_t i = 0; i < members.size(); ++i) {
        *members[i] = std::string(record.substr(std::min(at, record.size()), kTsc3Widths[i]));
        at += kTsc3Widths[i];
    }
    // Only these two are trimmed here. The other three keep the blanks of their fields, which is
    // why comparisons trim both sides.
    v.DiscDays = rtl::Trim(v.DiscDays);
    v.DiscPercent = rtl::Trim(v.DiscPercent);
    return v;
}

// Gives the message for the first value that does not fit, or nothing when all five do. Blanks
// around a value do not count, as they are not written either.
std::optional<std::string> Tsc3Refusal(const TStChar3Values& values) {
    static const std::array<std::string, 5> labels = {
        "Narrative description code for credit balance caption", "Number of days to qualify for discount",
        "Percent of discount", "Grouping code for the adjustment transaction",
        "Narrative code for the adjustment description"};
    const auto members = Members(values);
    for (size_t i = 0; i < members.size(); ++i)
        if (rtl::Trim(*members[i]).size() > kTsc3Widths[i])
            return "\"" + labels[i] + "\" takes at most " + std::to_string(kTsc3Widths[i]) + " characters.";
    return std::nullopt;
}

// Everything after the five values is blank in a new record. The text is 2400 characters, the
// record without its four leading bytes.
std::string NewTsc3Text(std::string_view code, const TStChar3Values& values) {
    std::string text = TscKey(code, '3') + FiveValues(values);
    text.resize(kTscRecordLength - 4, ' ');
    return text;
}

std::string UpdatedTsc3Text(std::string_view record, const TStChar3Values& values) {
    // The offsets below hold only for a complete record, leading bytes included.
    if (record.size() != kTscRecordLength) throw std::invalid_argument("a record 3 that is not 2404 bytes");
    const size_t after = kTsc3ValuesAt + FiveValuesLength();
    // Code and digit (bytes 4 to 7) and all that follows the five values are carried over
    // unchanged; only the values between them are replaced.
    return std::string(record.substr(4, kTsc3ValuesAt - 4)) + FiveValues(values) + std::string(record.substr(after));
}

// Reads record 3, whatever the name says, and remembers its values as the state later entries are
// compared with.
void TTsc3Extra::GetTsc2Extra(std::string_view code) { FromRecord(ReadTscRecord(code, '3')); }

void TTsc3Extra::FromRecord(const std::optional<std::string>& record3) {
    // A table without record 3 counts as five empty values, so blank entries for it are no change
    // and create no record.
    read_ = record3 ? Tsc3ValuesOf(*record3) : TStChar3Values{};
}

bool TTsc3Extra::Changed(const TStChar3Values& entries) const {
    const auto now = Members(entries);
    const auto was = Members(read_);
    for (size_t i = 0; i < now.size(); ++i)
        if (rtl::Trim(*now[i]) != rtl::Trim(*was[i])) return true;
    return false;
}

// Returns a refusal text, or nothing when the entries were written or did not differ from those
// read. A failure of the file layer comes as an exception instead.
std::optional<std::string> TTsc3Extra::WriteTsc2Extra(std::string_view code, const TStChar3Values& entries) {
    if (!Changed(entries)) return std::nullopt;
    if (auto refusal = Tsc3Refusal(entries)) return refusal;
    OpenTscFiles();
    TDynCharArr buffer = TscBuffer();
    // The record is read again here, so the bytes outside the five values come from the file as it
    // is now and not from the earlier read.
    if (FindTsc(code, '3', buffer))
        UpdateRec(TscNum, UpdatedTsc3Text(buffer.View(), entries), buffer);
    else
        InsertRec(TscNum, NewTsc3Text(code, entries));
    const auto now = Members(entries);
    std::array<std::string*, 5> kept = {&read_.CreditBalNarr, &read_.DiscDays, &read_.DiscPercent, &read_.DiscGroup,
                                         &read_.DiscNarr};
    // Remembering what was written makes a second call with the same entries do nothing.
    for (size_t i = 0; i < now.size(); ++i) *kept[i] = rtl::Trim(*now[i]);
    return std::nullopt;
}

// --- composite values ---------------------------------------------------------------------

const TscComposite GrossHrsCaption{false, {"CaCapGrossHrs1", "CaCapGrossHrs2", "CaCapGrossHrs3", "CaCapGrossHrs4"}};
const TscComposite FirstPageImage{true, {"NotUsed1", "NotUsed6", "NotUsed13", {}}};
const TscComposite DetailPageImage{true, {"NotUsed5", "NotUsed7", "NotUsed11", {}}};
const TscComposite FeeAnalCumHours{true, {"FeeAnalColHeadCumH1", "FeeAnalColHeadCumH2", {}, {}}};
const TscComposite FeeAnalCumAmount{true, {"FeeAnalColHeadCumA1", "FeeAnalColHeadCumA2", {}, {}}};

namespace {

const LayoutDefinition& LayoutOf(const TscComposite& c) { return c.inRecord2 ? StChar2Layout() : StChar1Layout(); }

}  // namespace

// The sum of the pieces' lengths, and so the longest value SetComposite accepts.
size_t CompositeLength(const TscComposite& c) {
    size_t n = 0;
    for (std::string_view piece : c.pieces)
        if (!piece.empty()) n += LayoutOf(c)(piece).length;
    return n;
}

// Joined whole before trimming: a piece that happens to end in a blank keeps it.
std::string GetComposite(const TStCharRec& record, const TscComposite& c) {
    std::string value;
    for (std::string_view piece : c.pieces)
        if (!piece.empty()) value += record.Text(record.F(piece));
    return rtl::TrimRight(value);
}

bool SetComposite(TStCharRec& record, const TscComposite& c, std::string_view value) {
    if (value.size() > CompositeLength(c)) return false;
    // Padding to the full length blanks the later pieces too, so no tail of a longer old value
    // remains. With pieces of 4 and 3, "ABCDE" is stored as "ABCD" and "E  ".
    const std::string whole = Padded(value, CompositeLength(c));
    size_t at = 0;
    for (std::string_view piece : c.pieces) {
        if (piece.empty()) continue;
        const Field f = record.F(piece);
        record.SetText(f, std::string_view(whole).substr(at, f.length));
        at += f.length;
    }
    return true;
}

// --- values kept in fields whose names say otherwise ----------------------------------------

int InchesToTenths(double inches) { return static_cast<int>(std::lround(inches * 10)); }

bool InitInchMargins(TStChar1Rec& record1, TStChar2Rec& record2) {
    const std::string notUsed10 = record2.Text(record2.F("NotUsed10"));
    // The X in the second place marks margins already set, so later calls leave a user's own
    // values alone. True is returned only when both records were changed, and then both need
    // saving.
    if (notUsed10[1] == 'X') return false;
    // The first character is the compound-interest flag, kept.
    record2.SetText(record2.F("NotUsed10"), std::string(1, notUsed10[0]) + "X");
    record1.SetNumber("Letterhead2Tab", InchesToTenths(0.75));
    record1.SetNumber("Letterhead3Tab", InchesToTenths(1));
    record1.SetNumber("Letterhead4Tab", InchesToTenths(1));
    return true;
}

bool ClearStaleFeesBeforeDiscountCode(TStChar1Rec& record1) {
    // The result tells the caller whether the record was changed and needs saving.
    if (!record1.Text(record1.F("NotUsed3")).starts_with("1231")) return false;
    record1.SetText(record1.F("NotUsed3"), "");
    return true;
}

// --- the file -------------------------------------------------------------------------------

void OpenTscFiles() {
    OpenStdFile(TscNum);
    OpenStdFile(YTableNum);
    // Both files are required, even for work on one of them. The abort carries no text of its own.
    if (!IsFileOpen(TscNum) || !IsFileOpen(YTableNum)) throw rtl::ESilentAbort("");
    // TscKey and DescriptionKey build keys for exactly these indexes; a find under another index
    // would look for them in the wrong key.
    SetIndex(TscNum, 1);
    SetIndex(YTableNum, 3);
}

std::vector<std::string> TscTableCodes() {
    OpenTscFiles();
    std::vector<std::string> codes;
    TDynCharArr buffer = TscBuffer();
    bool eof = false;
    // Only record 1 makes a table, so leftovers of records 2 or 3 are not listed. The codes keep
    // their padding to three characters.
    for (GetFirstRec(TscNum, buffer, eof, NoLock); !eof; GetNextRec(TscNum, buffer, eof, NoLock))
        if (buffer.View()[7] == '1') codes.push_back(std::string(buffer.View().substr(4, kTscCodeLength)));
    return codes;
}

bool TscTableExists(std::string_view code) { return ReadTscRecord(code, '1').has_value(); }

// Returns the whole record with its four leading bytes, the form that Tsc3ValuesOf,
// UpdatedTsc3Text and HoldTscTable expect.
std::optional<std::string> ReadTscRecord(std::string_view code, char recordNumber) {
    OpenTscFiles();
    TDynCharArr buffer = TscBuffer();
    if (!FindTsc(code, recordNumber, buffer)) return std::nullopt;
    return buffer.Str();
}

TscTableBytes ReadTscTable(std::string_view code) {
    return {ReadTscRecord(code, '1'), ReadTscRecord(code, '2'), ReadTscRecord(code, '3')};
}

// Locks the table's records and confirms that they still equal what the caller read. A record
// absent both then and now counts as equal; one that has appeared or vanished counts as changed.
// Only Held leaves locks behind, and the caller must then call ReleaseTscTables.
TscHold HoldTscTable(std::string_view code, const TscTableBytes& asRead) {
    OpenTscFiles();
    TBtrEngine& engine = *BtrFiles[TscNum].BtrFileEngine;
    TDynCharArr buffer = TscBuffer();
    for (size_t i = 0; i < asRead.size(); ++i) {
        // Asked once, without the layer's retry: a table another station is changing may
        // stay held for as long as its user takes, and saying so at once is the answer.
        engine.SetKey(TscKey(code, static_cast<char>('1' + i)));
        // Multiple-record locks let all three records be held at once; with single locks, each
        // read would give up the one before.
        const int status = engine.Read(btrieve::OpGetEqual + btrieve::LockMultipleNoWait, buffer);
        std::optional<std::string> now;
        if (status == btrieve::StatusOk) {
            now = buffer.Str();
        } else if (IsLockStatus(status)) {
            // Records locked in earlier rounds are let go as well, so a failed hold never keeps
            // part of a table.
            ReleaseTscTables();
            return TscHold::HeldElsewhere;
        } else if (status != btrieve::StatusKeyNotFound && status != btrieve::StatusConflict) {
            ReleaseTscTables();
            throw rtl::ESilentAbort(ReadFailureText(status));
        }
        // A record changed while it was being locked was changed all the same.
        if (status == btrieve::StatusConflict || now != asRead[i]) {
            ReleaseTscTables();
            return TscHold::Changed;
        }
    }
    return TscHold::Held;
}

void ReleaseTscTables() {
    if (!IsFileOpen(TscNum)) return;
    TBtrEngine& engine = *BtrFiles[TscNum].BtrFileEngine;
    const int keyNumber = engine.KeyNumber();
    // Btrieve's unlock takes its scope from the key number. The real one is therefore saved first
    // and put back below, or later reads would use the unlock code as their index.
    engine.SetKeyNumber(btrieve::UnlockAllMultiple);
    int length = 0;
    engine.Call(btrieve::OpUnlock, nullptr, length);
    engine.SetKeyNumber(keyNumber);
}

// Nothing means there is no description record; an empty string means there is one whose text is
// blank.
std::optional<std::string> GetTableDesc(std::string_view code) {
    OpenTscFiles();
    TDynCharArr buffer;
    if (!FindDescription(code, buffer)) return std::nullopt;
    return rtl::TrimRight(TRecordBytes(buffer.Str(), CodeTableLayout().Length()).Text(CodeTableLayout()("Description")));
}

std::string TableDescWriteFailure() { return "Unable to write to YTable.lf" + ContactSuffix; }

void WriteTableDesc(std::string_view code, std::string_view description) {
    OpenTscFiles();
    TDynCharArr buffer;
    if (FindDescription(code, buffer))
        UpdateRec(YTableNum, DescriptionData(buffer.Str(), code, description), buffer);
    else
        InsertRec(YTableNum, DescriptionData(CodeTableLayout().Blank(), code, description));
}

void DeleteTableDesc(std::string_view code) {
    OpenTscFiles();
    RemoveDescription(code);
}

std::vector<std::string> LoadTSCDescs() {
    std::vector<std::string> list;
    // The codes are collected completely before any description is read, because GetTableDesc
    // opens the files and sets the indexes anew each time.
    for (const std::string& code : TscTableCodes()) {
        const std::optional<std::string> description = GetTableDesc(rtl::TrimRight(code));
        // The padded code always takes the first three characters of an entry, so a reader can
        // split it there: "AB" with "Monthly" gives "AB Monthly".
        list.push_back(code + (description ? rtl::Trim(description->substr(0, kDescriptionListWidth)) : kNoDescription));
    }
    return list;
}

bool CopyTscTable(std::string_view source, std::string_view newCode, std::string_view description) {
    OpenTscFiles();
    const std::string s = TscCode(source), n = TscCode(newCode);
    if (n.empty()) return false;
    TDynCharArr record1 = TscBuffer(), record2 = TscBuffer(), record3 = TscBuffer(), found = TscBuffer();
    // The checks come before the transaction, so nothing is written for a missing source or a name
    // in use. Records 1 and 2 of the source are required; record 3 is optional.
    if (!FindTsc(s, '2', record2)) {
        ShowError("Can't find record 2 of table " + s);
        return false;
    }
    if (FindTsc(n, '1', found)) {
        ShowError("This Table name " + Padded(n, kTscCodeLength) + " already exists");
        return false;
    }
    if (!FindTsc(s, '1', record1)) {
        ShowError("Error 0");
        return false;
    }
    const bool hasRecord3 = FindTsc(s, '3', record3);
    try {
        TRecordTransaction transaction;
        // What a table without record 1 left behind is no table: it would only bar the
        // new records from their keys.
        for (char number : {'2', '3'})
            if (FindTsc(n, number, found)) DeleteRec(TscNum);
        if (hasRecord3) {
            // Only the five values of record 3 are copied and the rest is blank, unlike records 1
            // and 2, which keep every byte but the key.
            std::string text = TscKey(n, '3') + record3.Str().substr(kTsc3ValuesAt, FiveValuesLength());
            text.resize(kTscRecordLength - 4, ' ');
            InsertRec(TscNum, text);
        }
        InsertRec(TscNum, RenamedData(record1.Str(), n, '1'));
        InsertRec(TscNum, RenamedData(record2.Str(), n, '2'));
        try {
            WriteTableDesc(n, description);
        } catch (const rtl::ESilentAbort&) {
            ShowError(TableDescWriteFailure());
            // Leaves without Commit, so the records inserted above are not committed without their
            // description.
            return false;
        }
        transaction.Commit();
    } catch (const rtl::ESilentAbort&) {
        ShowError(n + "1 was not created! error 0");
        return false;
    }
    return true;
}

bool DeleteTscTable(std::string_view code) {
    OpenTscFiles();
    const std::string t = TscCode(code);
    // Compared after trimming and upper-casing, so no way of typing the code gets round the check.
    if (t == DefaultTscTable) {
        ShowError("You can't delete table ###");
        return false;
    }
    TDynCharArr buffer = TscBuffer();
    // Said before the transaction begins, so that no box waits on the user while it holds
    // the table's records.
    if (!FindTsc(t, '2', buffer)) ui::MessageDlg("Unable to find " + t + " Record 2", ui::mtInformation, {ui::mbOK});
    // The message of the step under way when the layer refuses.
    std::string failure;
    try {
        TRecordTransaction transaction;
        // Set before each step, so the handler names the one that failed. The text is empty only
        // if beginning the transaction itself failed.
        failure = "Unable to delete " + t + " Record 3.";
        if (FindTsc(t, '3', buffer)) DeleteRec(TscNum);
        failure = "Unable to delete " + t + " Record 2";
        if (FindTsc(t, '2', buffer)) DeleteRec(TscNum);
        failure = "Unable to delete " + t + " Record 1";
        RemoveDescription(t);
        // Records 2 and 3 may be missing, but without record 1 there is no table: the throw skips
        // Commit and reports the failure.
        if (!FindTsc(t, '1', buffer)) throw rtl::ESilentAbort("");
        DeleteRec(TscNum);
        transaction.Commit();
    } catch (const rtl::ESilentAbort&) {
        ShowError(failure.empty() ? "Unable to delete " + t : failure);
        return false;
    }
    return true;
}

// With a suffix the case's own format decides, otherwise the client's. An empty string means the
// record was found but names no format; nothing means the record or a file could not be had.
std::optional<std::string> TscTableFor(std::string_view clientCode, std::string_view caseSuffix) {
    const std::string client = rtl::TrimRight(clientCode), suffix = rtl::Trim(caseSuffix);
    OpenStdFile(YClientNum);
    OpenStdFile(YCaseNum);
    struct Closing {
        ~Closing() {
            // Runs on every return below. An exception leaving a destructor would end the program,
            // so each close is guarded separately and a failure on one file does not keep the
            // other open.
            for (int slot : {YClientNum, YCaseNum}) try {
                    CloseBtrFile(slot);
                } catch (const rtl::ESilentAbort&) {
                    // Nothing was written; the answer stands.
                }
        }
    } closing;
    if (!IsFileOpen(YClientNum) || !IsFileOpen(YCaseNum)) return std::nullopt;
    TDynCharArr buffer(1);  // grown to the record by the read
    if (!suffix.empty()) {
        // The client is left-aligned in seven and the suffix right-aligned in seven: "SMITH" and
        // "12" give "SMITH  " followed by "     12". The min keeps the count of blanks from
        // wrapping round when a suffix is longer than seven.
        if (!GetEqualRec(YCaseNum, Padded(client, 7) + std::string(7 - std::min<size_t>(7, suffix.size()), ' ') + suffix,
                         buffer, NoLock)) {
            ShowError("Quorvant was unable to find a format table for this matter.");
            return std::nullopt;
        }
        static const Field caseAlt = LayoutDefinition("YCASE")("Alt Billing Format");
        return rtl::TrimRight(buffer.View().substr(caseAlt.offset, caseAlt.length));
    }
    if (!GetEqualRec(YClientNum, Padded(client, 7), buffer, NoLock)) {
        ShowError("Quorvant was unable to find a format table for this client.");
        return std::nullopt;
    }
    static const Field clientAlt = LayoutDefinition("YCLIENT")("Alt Billing Format");
    return rtl::TrimRight(buffer.View().substr(clientAlt.offset, clientAlt.length));
}

}  // namespace billing
