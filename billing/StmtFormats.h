#pragma once
// The statement format tables of Tsc.lc: three 2404-byte records per table, read by
// the suite's statement programs exactly as written here. Record 1 (STCHAR1) and record
// 2 (STCHAR2) are laid out by their table-definition resources, the one place their
// fields are described; record 3 has no layout of its own and holds five values of
// the credit balance and the quick payment discount as raw text. Each table's
// description is a code-table record of type "C" in YTable.lf.
//
// The file operations go through the direct record layer (slot TscNum, with YTable.lf in
// YTableNum); the messages the user must see go through the message-box seam. No
// widgets: the editor calls these and so do the tests.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/BillingRecords.h"

namespace billing {

// The default table: first in the list ("#" sorts before digits and letters), the
// table a new data folder carries, and the one that can never be deleted.
inline constexpr std::string_view DefaultTscTable = "###";
inline constexpr size_t kTscCodeLength = 3;
inline constexpr size_t kTscRecordLength = 2404;

// Key 1: the code blank-padded to three ("%-3s") and the record number '1', '2' or '3'.
std::string TscKey(std::string_view code, char recordNumber);
// The code as entered: without surrounding blanks, in upper case.
std::string TscCode(std::string_view typed);

const LayoutDefinition& StChar1Layout();
const LayoutDefinition& StChar2Layout();

// Record 1 or 2 as bytes, fields found by their names in the record's resource.
class TStCharRec : public TRecordBytes {
public:
    TStCharRec(const LayoutDefinition& layout, std::string bytes);
    const LayoutDefinition& Layout() const { return *layout_; }
    Field F(std::string_view name) const { return (*layout_)(name); }
    // A text field without its trailing blanks.
    std::string Get(std::string_view name) const;
    // False, and the field unchanged, when the text is longer than the field.
    bool Set(std::string_view name, std::string_view text);
    // A packed field's whole number.
    int Number(std::string_view name) const;
    bool SetNumber(std::string_view name, int value);

private:
    const LayoutDefinition* layout_;
};

class TStChar1Rec : public TStCharRec {
public:
    // Without bytes, a new record: blanks, zero in every packed field.
    explicit TStChar1Rec(std::string bytes = {});
};
class TStChar2Rec : public TStCharRec {
public:
    explicit TStChar2Rec(std::string bytes = {});
};

// --- record 3 ---------------------------------------------------------------------------

// The five values of record 3, in record order.
struct TStChar3Values {
    std::string CreditBalNarr;  // narrative description code for the credit balance caption
    std::string DiscDays;       // number of days to qualify for the quick payment discount
    std::string DiscPercent;    // percent of discount
    std::string DiscGroup;      // grouping code for the adjustment transaction
    std::string DiscNarr;       // narrative code for the adjustment description
    bool operator==(const TStChar3Values&) const = default;
};
inline constexpr std::array<size_t, 5> kTsc3Widths = {3, 3, 2, 2, 3};

// The values of a record 3 as read (key included); the days and the percent trimmed,
// the others as stored.
TStChar3Values Tsc3ValuesOf(std::string_view record);
// The message refusing a value longer than its place: written as it stood, it would
// shift every later byte of the record.
std::optional<std::string> Tsc3Refusal(const TStChar3Values& values);
// The text after the 4-byte key of a new record 3 of the table; values that fit.
std::string NewTsc3Text(std::string_view code, const TStChar3Values& values);
// The text after the key for rewriting a record 3 as read: its code and number and the
// bytes after the five values kept.
std::string UpdatedTsc3Text(std::string_view record, const TStChar3Values& values);

// Record 3 of the table shown in the editor: the values read, remembered so that a
// save writes the record only when one of them changed.
class TTsc3Extra {
public:
    // Reads the table's record 3; without one, every value is empty.
    void GetTsc2Extra(std::string_view code);
    // The same from the record as read already (key included), or none.
    void FromRecord(const std::optional<std::string>& record3);
    const TStChar3Values& Read() const { return read_; }
    // True when an entry differs from the value read (the four discount entries:
    // PercentDiscChanged).
    bool Changed(const TStChar3Values& entries) const;
    // Writes the entries when they changed: updates record 3, or inserts it when the
    // table has none. A refused value leaves the file as it was and returns the message.
    std::optional<std::string> WriteTsc2Extra(std::string_view code, const TStChar3Values& entries);

private:
    TStChar3Values read_;
};

// --- values stored in pieces --------------------------------------------------------------

// A value longer than any one field, kept in consecutive pieces of one record, each
// left-aligned and blank-padded.
struct TscComposite {
    bool inRecord2;
    std::array<std::string_view, 4> pieces;  // empty names after the last
};
extern const TscComposite GrossHrsCaption;   // record 1, 35 characters
extern const TscComposite FirstPageImage;    // record 2, base name of 15 characters
extern const TscComposite DetailPageImage;   // record 2, 15
extern const TscComposite FeeAnalCumHours;   // record 2, 8
extern const TscComposite FeeAnalCumAmount;  // record 2, 10

size_t CompositeLength(const TscComposite& c);
// The pieces joined, without trailing blanks.
std::string GetComposite(const TStCharRec& record, const TscComposite& c);
// False, and the record unchanged, when the value is longer than the pieces together.
bool SetComposite(TStCharRec& record, const TscComposite& c, std::string_view value);

// --- values kept in fields whose names say otherwise ----------------------------------------

// Margins in inches are kept as tenths of an inch in Letterhead2Tab (bottom),
// Letterhead3Tab (left) and Letterhead4Tab (right), fields without decimals: an entry
// is rounded to the nearest tenth, a half away from zero (0.75 inch is 8).
int InchesToTenths(double inches);
// The second character of record 2's NotUsed10 is "X" once the table's inch margins
// have been set; until then a table shown in the editor gets 0.75 inch at the bottom and
// 1 inch left and right. Changes nothing else, and nothing when already set; true when
// both records changed and are to be posted.
bool InitInchMargins(TStChar1Rec& record1, TStChar2Rec& record2);
// A "fees before discount" narrative code beginning with "1231" is left from an older
// use of the field: cleared when the table is shown. True when record 1 changed.
bool ClearStaleFeesBeforeDiscountCode(TStChar1Rec& record1);

// --- the file -------------------------------------------------------------------------------

// Opens Tsc.lc and YTable.lf in their slots when they are not open (a failure is
// shown and ends the program), Tsc.lc on key 1 and YTable.lf on key 3.
void OpenTscFiles();

// The codes of the tables ("%-3s") in key order: every record 1. A table is known by
// its record 1 alone, whatever records 2 and 3 follow it.
std::vector<std::string> TscTableCodes();
bool TscTableExists(std::string_view code);
// A record of the table as read, key included; nothing when there is none.
std::optional<std::string> ReadTscRecord(std::string_view code, char recordNumber);

// --- a table being changed ---------------------------------------------------------------------

// The three records of a table as they lie in Tsc.lc, key included; nothing for a
// record the table lacks.
using TscTableBytes = std::array<std::optional<std::string>, 3>;
TscTableBytes ReadTscTable(std::string_view code);

// A table being changed at one workstation is held against every other: its records are
// locked through the handle this station writes them with, so that another station
// neither begins to change it nor writes over it until it is saved or given up.
enum class TscHold {
    Held,
    HeldElsewhere,  // another station is changing it
    Changed,        // it is no longer as asRead has it: saved or deleted elsewhere since
};
// Holds the table when nobody else does and it is still as it was read; otherwise holds
// nothing of it.
TscHold HoldTscTable(std::string_view code, const TscTableBytes& asRead);
// Lets go of every table this station holds.
void ReleaseTscTables();

// The table's description in YTable.lf; nothing when it has none.
std::optional<std::string> GetTableDesc(std::string_view code);
// Edits the description, or adds it when the table has none, inside the caller's
// transaction; the layer's failure (a lock given up included) is raised.
void WriteTableDesc(std::string_view code, std::string_view description);
std::string TableDescWriteFailure();  // "Unable to write to YTable.lf" and whom to ask
void DeleteTableDesc(std::string_view code);

// One line per table in key order: its code and the first 50 characters of its
// description, or "Table description not found."
std::vector<std::string> LoadTSCDescs();

// Copies table source to the new code with its records 2 and 3 (when source has one)
// and gives it the description, all in one transaction: a failure anywhere leaves the
// file as it was. Shows the refusal or failure and gives false.
bool CopyTscTable(std::string_view source, std::string_view newCode, std::string_view description);
// Deletes the table's records 3, 2 and 1 and its description in one transaction; a
// missing record 2 is reported and the rest still deleted. The default table is
// refused. Shows the refusal or failure and gives false.
bool DeleteTscTable(std::string_view code);

// The table a matter's statements use (the matter's Alt Billing Format), or the
// client's when no case suffix is given; blank when it names none. Nothing, after
// saying so, when the matter or client does not exist.
std::optional<std::string> TscTableFor(std::string_view clientCode, std::string_view caseSuffix);

}  // namespace billing
