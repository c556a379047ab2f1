#pragma once
// The header record of Fee.lf, TFeeHeaderRec (resource FEEREC1): a second view of an
// 80-byte Fee.lf record, which holds the last invoice number used. Only its two codes
// and LastInvoiceUsed mean anything here; every other byte, the packed amounts included,
// is carried as it lies.
//
// The header is known by its codes: a client code that compares lower than seven blanks
// and equals the case suffix, which no transaction has. Being first in some order proves
// nothing (a rebuilt or merged file may hold a transaction with a lower autoincrement
// number, or one whose sequence number sorts first), so the header is looked up on key 1,
// the key that begins with the two codes, where every record with such a client code
// comes before the first transaction.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/TableRecord.h"

namespace titan {
class TTable;
}

struct TFeeHeaderRec {
    char AutoIncrement[4];
    char ClientCode[7];
    char CaseSuffix[7];
    char Type[1];
    char EntryDate[6];
    char DICD[1];
    char ActualEmployeeCode[4];
    char LastInvoiceUsed[8];  // decimal digits, right-aligned and blank-padded
    char xgrp[1];
    char FixedGrp[1];
    char ActualHours[4];    // packed decimal
    char ActualDollars[6];  // packed decimal
    char BillableEmployeeCode[4];
    char BillableHours[4];    // packed decimal
    char BillableDollars[6];  // packed decimal
    char InvoiceNumber[8];
    char SequenceNumber[8];
};

inline constexpr std::size_t FeeHeaderRecLength = 80;
static_assert(sizeof(TFeeHeaderRec) == FeeHeaderRecLength, "TFeeHeaderRec is the raw record");

std::string FeeHeaderTableName(const std::string& dataPath);  // dataPath + "\Fee.lf;RES:FeeRec1"
// The index the header is looked up on.
inline const std::string FeeHeaderIndexName = "1";

// The header's codes, as a record holds them (7 bytes each).
bool IsFeeHeaderCodes(std::string_view clientCode, std::string_view caseSuffix);
// A raw Fee.lf record with the header's codes.
bool IsFeeHeaderRecord(std::string_view record);

// The number in a LastInvoiceUsed field: blanks, then decimal digits only.
bool LastInvoiceUsedNumber(std::string_view field, std::int64_t& number);
// The field for a number: its digits (blanks around them trimmed) right-aligned in 8.
// False for a text that is no whole number or is wider than 8 digits, which the field
// could hold only cut.
bool LastInvoiceUsedField(std::string_view number, std::string& field);

// The current record of a table open through FEEREC1.
TFeeHeaderRec FeeHeaderRecFromTable(const titan::TTable& table);

enum class TFeeHeaderStatus {
    Found,           // the table is on the header record
    NoFeeFile,       // the data folder has no Fee.lf
    OpenFailed,      // Fee.lf could not be opened through FEEREC1; the error says why
    NoHeader,        // no record has a client code below seven blanks
    InvalidHeader,   // such records exist, but none has its case suffix equal to it
    BadLastInvoice,  // the table is on the header, but LastInvoiceUsed is no number
};

// Puts a table open on Fee.lf through FEEREC1 on the header record, by a keyed read on
// index "1" (which stays current). The layer's read errors raise.
TFeeHeaderStatus LocateFeeHeader(titan::TTable& table);
// Names the table FeeHeaderTableName(dataPath), opens it and locates the header.
TFeeHeaderStatus OpenFeeHeader(titan::TTable& table, const std::string& dataPath, std::string& error);

enum class TInvoiceNumberWrite {
    Written,
    NotDetermined,  // the next number could not be worked out from the billing data
    Refused,        // no header, a number that is no whole number of up to 8 digits, or
                    // the edit or the post failed (the record is left as it was)
    BelowCurrent,   // the number is below the one the header holds now
};
// Writes number into LastInvoiceUsed of the header: the table goes into edit state (the
// header's lock), the field is set, the record posted. The other bytes stay as read.
TInvoiceNumberWrite WriteLastInvoiceUsed(titan::TTable& table, std::string_view number);
// The same, refusing a number below the one the header holds when its lock is taken:
// another station may have billed since the screen read it, and going back would issue
// its numbers again. The number held then goes into current.
TInvoiceNumberWrite RaiseLastInvoiceUsed(titan::TTable& table, std::string_view number, std::string& current);
// The same with GetHighestInvNumPlus1's number, worked out while the header is locked, so
// that no other station's System Options can write its own in between. The number
// written goes into number.
TInvoiceNumberWrite WriteHighestInvNumPlus1(titan::TTable& table, std::string& number);
