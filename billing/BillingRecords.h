#pragma once
// The money side of the practice as records: the case with its case-to-date totals
// (YCASE: YCase.lf, CaseSave.lf), the fee, cost and trust transaction (FEES: Fee.lf,
// HFee.lf) and the billing record of billings, payments, adjustments and retainer
// transfers (BILLS: Bill.lf, HBill.lf), with the rules the billing cycle applies to
// them. No screen and no file: callers read and write the records through the record
// layers and hand the bytes here.
//
// Fields are found by their names in the layouts' table-definition resources, once,
// so that the offsets exist in one place. Amounts and hours leave a packed field as
// whole hundredths and go back the same way: no binary fraction ever holds money.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/titan/TableDef.h"

namespace billing {

// Whole hundredths of a currency unit, or of an hour.
using Hundredths = std::int64_t;

// A field of a layout: where it lies and, for a packed field, its places.
struct Field {
    std::uint16_t offset = 0;  // from 0
    std::uint16_t length = 0;
    std::uint16_t decimals = 0;
    bool packed = false;
};

// A layout's definition from the resources built into the program; a missing layout
// or field is a fault of the program itself (std::logic_error).
class LayoutDefinition {
public:
    explicit LayoutDefinition(std::string_view resource);
    Field operator()(std::string_view name) const;
    size_t Length() const;
    // A new record: blanks, with zero in every packed field and in the record number.
    std::string Blank() const;

private:
    titan::TableDef def_;
};

// The bytes of one record of a layout; a record of another length is refused
// (std::invalid_argument).
class TRecordBytes {
public:
    TRecordBytes(std::string bytes, size_t length);

    const std::string& Bytes() const { return bytes_; }
    // The field's characters as stored (blank-padded).
    std::string Text(const Field& f) const;
    // The characters blank-padded or cut to the field's length.
    void SetText(const Field& f, std::string_view text);
    // The field's value times 10^decimals, exactly.
    std::int64_t Scaled(const Field& f) const;
    // False, and the field unchanged, when the value has more digits than the field holds.
    bool SetScaled(const Field& f, std::int64_t value);
    // Adds to a packed field; false, and the field unchanged, when the sum does not fit.
    bool Add(const Field& f, std::int64_t delta);

private:
    std::string bytes_;
};

// The six amount columns of a billing record, in record order.
enum class Column { Fees, DirectCosts, IndirectCosts, FinanceCharges, SalesTax, Retainer };
inline constexpr int kColumns = 6;

// The groups of a billing record's type: its place in "BPAR".
enum class BillGroup { Billing = 1, Payment = 2, Adjustment = 3, Transfer = 4 };
// Nothing for a type outside "BPAR".
std::optional<BillGroup> GroupOf(char type);

// --- the case ------------------------------------------------------------------------

struct CaseLayout {
    Field clientCode, caseSuffix, caseStatus1, dateLastUpdate, dateClosed;
    // The actual amounts and their write-downs and write-ups.
    Field actFees, feeWd, feeWu, dirCost, dirCostWd, dirCostWu, indCost, indCostWd, indCostWu;
    // Billings, payments, adjustments and transfers, each by column: [group - 1][column].
    std::array<std::array<Field, kColumns>, 4> byGroup;
    Field trustDebits, trustCredits;
    Field feeHours, feeWdHours, feeWuHours;
    size_t length = 0;
};
const CaseLayout& CaseFields();

class TCaseRec : public TRecordBytes {
public:
    // Without bytes, a new record: blanks, and zero in every amount.
    explicit TCaseRec(std::string bytes = {});
    char Status1() const;
};

// --- the fee, cost and trust transaction ------------------------------------------

struct FeeLayout {
    Field clientCode, caseSuffix, type, transactionDate, subType, employeeCode;
    Field actualHours, actualAmount, billableHours, billableAmount, invoiceNumber, sequenceNumber;
    size_t length = 0;
};
const FeeLayout& FeeFields();

class TFeeRec : public TRecordBytes {
public:
    explicit TFeeRec(std::string bytes = {});
};

enum class FeeKind { Fee, DirectCost, IndirectCost, TrustDebit, TrustCredit, Other };
// F a fee; C a cost, direct for sub type "D", else indirect; T trust, a debit for sub
// type "D", else a credit; any other type feeds no case-to-date field.
FeeKind KindOf(const TFeeRec& fee);

// How an actual and a billed figure split: the actual always counts; a billed figure
// below it is a write-down of the difference, above it a write-up.
struct WriteDownUp {
    Hundredths actual = 0, writeDown = 0, writeUp = 0;
};
WriteDownUp SplitBilled(Hundredths actual, Hundredths billed);

// --- the billing record ---------------------------------------------------------------

struct BillLayout {
    Field clientCode, caseSuffix, type, transactionDate, status, invoiceNumber, sequenceNumber;
    std::array<Field, kColumns> columns;
    size_t length = 0;
};
const BillLayout& BillFields();

class TBillRec : public TRecordBytes {
public:
    explicit TBillRec(std::string bytes = {});
    char Type() const;
    char Status() const;
    void SetStatus(char status);
    Hundredths Amount(Column c) const;
};

// An R record with a blank invoice number and nothing in the columns Fees to Sales Tax.
bool IsUnallocatedRetainer(const TBillRec& bill);

// The balance test of an invoice over all its records in Bill.lf: paid in full when,
// in every column, billings, payments, adjustments and transfers add up to no more
// than 0.009 either way, which in whole hundredths is exactly zero. The Retainer
// column of R records is left out, and records of other types count nothing. Damaged
// amounts read as the ends of the 64-bit range; a column whose sum runs past it has no
// balance to judge, and the invoice is not paid in full.
bool IsPaidInFull(std::span<const TBillRec> invoiceRecords);

// The status byte. Correction before posting: paid and blank becomes P, paid and H
// becomes B, unpaid and P becomes blank, unpaid and B becomes H.
char CorrectedStatus(char status, bool paidInFull);
// The mark posting gives one record of an invoice, the B record's own new mark given
// for the others: a blank record becomes H; the B record's P becomes B; another P
// takes the B record's new mark. Anything else, and a record other than the B record
// dated after the payment cut-off, is left as it is.
char PostedStatus(const TBillRec& bill, bool isBillingRecord, char billingRecordMark, bool afterPaymentCutOff);
// Unposting: B becomes P, H becomes blank.
char UnpostedStatus(char status);

// --- the case's totals --------------------------------------------------------------------

// Adds a transaction into the case's totals (sign +1 when posting, -1 when unposting).
// False, and the case unchanged, when a total would exceed its field.
bool AddToCase(TCaseRec& c, const TFeeRec& fee, int sign);
bool AddToCase(TCaseRec& c, const TBillRec& bill, int sign);

// Case Status 1 as posting reads it.
bool IsHeld(const TCaseRec& c);               // H: nothing of the case is posted
bool TrustIsHeld(const TCaseRec& c);          // R: its trust transactions are not posted
bool ClosesWhenSettled(const TCaseRec& c);    // P: closed once nothing is left open
// Closes a case: status X, and the date closed when it was blank.
void CloseCase(TCaseRec& c, std::string_view workingFileDate);
// The later of the date of last update and the working date.
void TouchLastUpdate(TCaseRec& c, std::string_view workingFileDate);

// Whether a case passes the report screen's responsible-attorney, coordinating-attorney
// and billing-cycle filters (codes with a leading "-" exclude: a case is left out only
// when both its fee and cost codes are listed).
bool CaseFilterOk(const std::string& ra1, const std::string& cca, const std::string& bcc, const std::string& caseRa1,
                  const std::string& caseCca, const std::string& feeBcc, const std::string& costBcc);

}  // namespace billing
