#pragma once
// The client record and the records that hang off clients, cases and transactions,
// as values: read from and written to the bytes the files hold, through the table
// components or the direct record layer.
//
// The layouts are those of the table-definition resources the programs carry
// (YCLIENT, CASEDESC, CASEADDR, FEESPLIT, TRDESC), looked up by field name, so that
// these records, the tables and the record layer agree on every byte. Text fields
// hold their bytes as stored, blank-padded to the field's width and never trimmed; a
// text written is padded with blanks, and cut when longer, as the tables store text.
// Packed-decimal fields are whole numbers in the field's scale: the threshold in whole
// units, the fee-split percentages in ten-thousandths of a per cent.
//
// A layout that no longer matches its record here, a buffer too short for the record,
// an amount too large for its field: the silent-abort exception with the message.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/DynCharArr.h"

namespace titan {
class TTable;
}

// YClient.lf and the deleted clients in ClntSave.lf.
struct TClientRec {
    static constexpr std::string_view Resource = "YCLIENT";
    static constexpr int RecordLength = 393;

    std::uint32_t AutoIncrement = 0;
    std::string ClientCode;  // upper case, left-aligned
    std::string First6LastName;
    std::string ClientFirstName;
    std::string ClientLastName;
    std::string SecondNameLine;
    std::string AddressLine1;
    std::string AddressLine2;
    std::string City;
    std::string StateZipCountry;
    std::string Phone1;
    std::string Phone2;
    std::string OfficeCode;
    std::string CCA;
    std::string ClientType1;
    std::string ClientType2;
    std::string BillingRateCode;
    std::string SalesTax;
    std::string FinanceCharge;
    std::string AltBillingFormat;
    std::string Unassigned;  // the inactive mark, then five reserved characters
    std::int64_t Threshhold = 0;

    bool operator==(const TClientRec&) const = default;
};

// Description lines 2 to 20 of a case (line 1 is the case record's own): Cdesc.lf,
// and the lines of deleted cases in CdescSav.lf.
struct TCaseDescRec {
    static constexpr std::string_view Resource = "CASEDESC";
    static constexpr int RecordLength = 70;

    std::uint32_t AutoIncrement = 0;
    std::string ClientCode;
    std::string CaseSuffix;  // right-aligned
    std::string DescNum;     // "02" to "20"
    std::string Descr;

    bool operator==(const TCaseDescRec&) const = default;
};

// An address attached to a case: CaseAddr.lf, and those of deleted cases in AddrSave.lf.
struct TCaseAddrRec {
    static constexpr std::string_view Resource = "CASEADDR";
    static constexpr int RecordLength = 359;

    std::uint32_t AutoIncr = 0;
    std::string ClientCode;
    std::string CaseSuffix;
    std::string AddressType;  // "S" substitute, "X" additional, "Z" hidden
    std::string Name1;
    std::string Name2;
    std::string AddressLine1;
    std::string AddressLine2;
    std::string City;
    std::string StateZipCountry;
    std::string Phone1;
    std::string Phone2;

    bool operator==(const TCaseAddrRec&) const = default;
};

// One receptor case of a dummy case: FSplit.lf.
struct TFeeSplitRec {
    static constexpr std::string_view Resource = "FEESPLIT";
    static constexpr int RecordLength = 40;

    std::uint32_t AutoIncr = 0;
    std::string DummyClient;
    std::string DummyCase;
    std::string ReceptorClient;
    std::string ReceptorCase;
    std::int64_t FeePerCent = 0;   // ten-thousandths of a per cent: 333333 is 33.3333 %
    std::int64_t CostPerCent = 0;

    bool operator==(const TFeeSplitRec&) const = default;
};

// A line of a transaction's long description: TrDesc.lf.
struct TTrDescRec {
    static constexpr std::string_view Resource = "TRDESC";
    static constexpr int RecordLength = 91;
    static constexpr std::size_t DescriptionWidth = 78;

    std::uint32_t AutoIncr = 0;
    std::string SequenceNumber;  // the transaction's 8 characters
    std::string SequenceSuffix;  // the line's place, from "0" upward
    std::string Description;

    bool operator==(const TTrDescRec&) const = default;
};

// ---- Records and their bytes -------------------------------------------------------------
// R is one of the five records above.

// The record in the first R::RecordLength bytes.
template <class R>
R RecFromBytes(std::string_view bytes);
// The whole record, its autoincrement number first.
template <class R>
std::string RecToBytes(const R& rec);

// Direct record layer: a record read into a buffer, and the data InsertRec and
// UpdateRec take (the record from its fifth byte on; the number is the engine's).
template <class R>
R RecFromBuffer(const TDynCharArr& buffer) {
    return RecFromBytes<R>(buffer.View());
}
template <class R>
std::string RecData(const R& rec) {
    return RecToBytes(rec).substr(4);
}

// Table components: the current record of a table opened with R's resource; and every
// field but the autoincrement number set from the record, the table in edit or insert
// mode (an appended record gets its number from the file, an edited one keeps its own).
template <class R>
R RecFromTable(const titan::TTable& table);
template <class R>
void RecToTable(const R& rec, titan::TTable& table);

// Appends the record and posts it; returns the autoincrement number the file gave it.
template <class R>
std::uint32_t AppendSideRec(titan::TTable& table, const R& rec);
// Rewrites the table's current record with the record's fields (its number stays).
template <class R>
void EditSideRec(titan::TTable& table, const R& rec);

// ---- Field values ----------------------------------------------------------------------------

// The text as a text field of that width stores it: blank-padded, cut when longer.
std::string PaddedField(std::string_view text, std::size_t width);

// A code as the files key it: upper case, left-aligned in 7 ("%-7.7s").
std::string ClientCodeText(std::string_view code);
// A case suffix as these files key it: upper case, right-aligned in 7 ("%7.7s").
std::string CaseSuffixText(std::string_view suffix);
// A transaction's sequence number as TrDesc.lf keys it: 8 characters, blank-padded.
std::string SequenceNumberText(std::string_view sequenceNumber);

// A text field's value as the tables give it: its bytes up to a zero byte, without the
// blanks that pad it.
std::string FieldAsString(std::string_view stored);

// The inactive mark is the first character of "Unassigned" as the tables read the
// field, a hexadecimal digit: a client whose mark is blank or "0" is active; any other
// mark ("1" as much as "8" or "F", or a character that is no digit) makes it inactive.
// An empty field, or one that begins with a zero byte, has a blank mark.
//
// Every reader of the client file asks this one rule, so that one report never calls
// a client inactive in one line and active in the next.
bool IsClientInactive(const TClientRec& client);

// Line numbers of TCaseDescRec.DescNum: two digits with a leading zero, "02" to "20".
inline constexpr int FirstCaseDescLine = 2;
inline constexpr int LastCaseDescLine = 20;
// The DescNum of a line; raises for a line outside 2 to 20.
std::string CaseDescNum(int line);
// The line a DescNum names; 0 when it names none of 2 to 20.
int CaseDescLine(std::string_view descNum);
