/*
 * Reads and writes fixed-length case, fee and bill records by field, and works out the totals and
 * statuses that billing keeps in them. Field positions are looked up by name on first use, from
 * table definitions held as resources, and kept in shared layouts that the record types then use.
 * AddToCase posts a fee or bill: it classifies the record, picks its amounts and adds them, with a
 * sign, to a copy of the case that replaces the case only if each total fits. The status functions
 * near the end only return a character, which the caller has to store.
 */
#include "billing/BillingRecords.h"

#include <initializer_list>
#include <stdexcept>

#include "platform/rtl/PackedDecimal.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/TableDef.h"
#include "resources/Resources.h"

namespace billing {

namespace {

// The first call builds all three blanks, whichever is asked for, and any name other than YCASE or
// FEES gets the bills blank. The strings are shared, so callers must copy them and not write
// through the reference.
std::string& BlankOf(std::string_view resource) {
    static std::string cases = LayoutDefinition("YCASE").Blank();
    static std::string fees = LayoutDefinition("FEES").Blank();
    static std::string bills = LayoutDefinition("BILLS").Blank();
    return resource == "YCASE" ? cases : resource == "FEES" ? fees : bills;
}

// Reads just the first byte of the field, which is enough for one-letter types and statuses.
char CharAt(const TRecordBytes& r, const Field& f) { return r.Bytes()[f.offset]; }

}  // namespace

LayoutDefinition::LayoutDefinition(std::string_view resource) {
    const auto bytes = resources::FindTableResource(resource);
    if (!bytes) throw std::logic_error("no record layout " + std::string(resource));
    def_ = titan::ParseTableDef(*bytes);
}

// A misspelt or missing name throws here, so a mismatch between code and table definition shows up
// when a layout is first built and not as a wrong offset later.
Field LayoutDefinition::operator()(std::string_view name) const {
    const titan::FieldDef* f = def_.FieldByName(name);
    if (f == nullptr) throw std::logic_error("no field \"" + std::string(name) + "\" in " + def_.name);
    return Field{f->offset, f->length, f->decimals, f->kind == titan::FieldKind::Packed};
}

size_t LayoutDefinition::Length() const { return static_cast<size_t>(def_.RecordLength()); }

// Starts with spaces for the whole record and then overwrites the fields that are not text. Each
// replacement is as long as its field, so later offsets stay right.
std::string LayoutDefinition::Blank() const {
    std::string bytes(Length(), ' ');
    for (const titan::FieldDef& f : def_.fields) {
        // Packed fields hold encoded digits, so their empty value is an encoded zero;
        // auto-increment fields get NUL bytes. Other kinds keep the spaces.
        if (f.kind == titan::FieldKind::Packed)
            bytes.replace(f.offset, f.length, *rtl::PackScaledInt(0, f.length));
        else if (f.kind == titan::FieldKind::AutoInc)
            bytes.replace(f.offset, f.length, std::string(f.length, '\0'));
    }
    return bytes;
}

// The exact length is checked once here, and the setters below keep it, so field offsets from the
// matching layout stay inside the record.
TRecordBytes::TRecordBytes(std::string bytes, size_t length) : bytes_(std::move(bytes)) {
    if (bytes_.size() != length) throw std::invalid_argument("a record of " + std::to_string(bytes_.size()) +
                                                             " bytes where the layout has " + std::to_string(length));
}

std::string TRecordBytes::Text(const Field& f) const { return bytes_.substr(f.offset, f.length); }

// Text longer than the field is cut and shorter text is padded with spaces, so "X" in a field of
// three becomes X and two spaces. A replacement of any other length would shift the fields behind
// it.
void TRecordBytes::SetText(const Field& f, std::string_view text) {
    std::string padded(text.substr(0, f.length));
    padded.resize(f.length, ' ');
    bytes_.replace(f.offset, f.length, padded);
}

std::int64_t TRecordBytes::Scaled(const Field& f) const {
    return rtl::PackedToScaledInt(std::string_view(bytes_).substr(f.offset, f.length));
}

// Returns false and leaves the record untouched when the value does not fit in the field's packed
// bytes.
bool TRecordBytes::SetScaled(const Field& f, std::int64_t value) {
    const std::optional<std::string> packed = rtl::PackScaledInt(value, f.length);
    if (!packed) return false;
    bytes_.replace(f.offset, f.length, *packed);
    return true;
}

// Two limits apply: the sum must fit in 64 bits, and then in the packed field. Failing either
// returns false with the old value still in place.
bool TRecordBytes::Add(const Field& f, std::int64_t delta) {
    std::int64_t sum;
    if (__builtin_add_overflow(Scaled(f), delta, &sum)) return false;
    return SetScaled(f, sum);
}

// Letters are matched in upper case only. Callers take an empty result to mean that the record has
// no part in billing totals and skip it.
std::optional<BillGroup> GroupOf(char type) {
    switch (type) {
        case 'B': return BillGroup::Billing;
        case 'P': return BillGroup::Payment;
        case 'A': return BillGroup::Adjustment;
        case 'R': return BillGroup::Transfer;
        default: return std::nullopt;
    }
}

// --- layouts ---------------------------------------------------------------------------

const CaseLayout& CaseFields() {
    // Built once, on the first call. If a name is not found, the exception leaves the static unset
    // and the next call tries again.
    static const CaseLayout layout = [] {
        const LayoutDefinition d("YCASE");
        CaseLayout l;
        l.clientCode = d("Client Code");
        l.caseSuffix = d("Case Suffix");
        l.caseStatus1 = d("Case Status 1");
        l.dateLastUpdate = d("Date Last Update");
        l.dateClosed = d("Date Closed");
        l.actFees = d("CTD act fees");
        l.feeWd = d("CTD fee wd");
        l.feeWu = d("CTD fee wu");
        l.dirCost = d("CTD dir cost");
        l.dirCostWd = d("CTD dir cost wd");
        l.dirCostWu = d("CTD dir cost wu");
        l.indCost = d("CTD indirect cost");
        l.indCostWd = d("CTD indirect cost wd");
        l.indCostWu = d("CTD Indirect cost wu");
        // Rows must follow the order of BillGroup and columns the order of Column, because
        // AddToCase for bills turns both into indexes. A name in the wrong place would post
        // amounts to the wrong total.
        static const char* const names[4][kColumns] = {
            {"CTD fee billings", "CTD DC Billings", "CTD IC Billings", "CTD fc billings", "CTD st billings",
             "CTD ret billings"},
            {"CTD fee payments", "CTD DC Payments", "CTD IC Payments", "CTD FC Payments", "CTD ST Payments",
             "CTD Ret Payments"},
            {"CTD fee adjustments", "CTD DC Adjustments", "CTD IC Adjustments", "CTD FC Adjustments",
             "CTD ST Adjustments", "CTD Ret Adjustments"},
            {"CTD fee Transfers", "CTD DC Transfers", "CTD IC Transfers", "CTD FC Transfers", "CTD ST Transfers",
             "CTD Ret Transfers"}};
        for (int g = 0; g < 4; ++g)
            for (int c = 0; c < kColumns; ++c) l.byGroup[g][c] = d(names[g][c]);
        l.trustDebits = d("CTD Trust Debits");
        l.trustCredits = d("CTD Trust Credits");
        l.feeHours = d("CTD fee hours");
        l.feeWdHours = d("CTD fee wd hours");
        l.feeWuHours = d("CTD fee wu hours");
        l.length = d.Length();
        return l;
    }();
    return layout;
}

const FeeLayout& FeeFields() {
    static const FeeLayout layout = [] {
        const LayoutDefinition d("FEES");
        FeeLayout l;
        l.clientCode = d("Client Code");
        l.caseSuffix = d("Case Suffix");
        l.type = d("Type");
        l.transactionDate = d("Transaction Date");
        l.subType = d("Sub Type");
        l.employeeCode = d("Employee Code");
        l.actualHours = d("Actual Hours");
        l.actualAmount = d("Actual $");
        l.billableHours = d("Billable Hours");
        l.billableAmount = d("Billable $");
        l.invoiceNumber = d("Invoice Number");
        l.sequenceNumber = d("Sequence Number");
        l.length = d.Length();
        return l;
    }();
    return layout;
}

const BillLayout& BillFields() {
    static const BillLayout layout = [] {
        const LayoutDefinition d("BILLS");
        BillLayout l;
        l.clientCode = d("Client Code");
        l.caseSuffix = d("Case Suffix");
        l.type = d("Type");
        l.transactionDate = d("Transaction Date");
        l.status = d("Status");
        l.invoiceNumber = d("Invoice Number");
        l.sequenceNumber = d("Sequence Number");
        // Same order as Column, since Amount uses the enum value as the index.
        static const char* const names[kColumns] = {"Fees",           "Direct Costs", "Indirect Costs",
                                                    "Finance Charges", "Sales Tax",    "Retainer"};
        for (int c = 0; c < kColumns; ++c) l.columns[c] = d(names[c]);
        l.length = d.Length();
        return l;
    }();
    return layout;
}

// For all three record types an empty string means a new blank record, and anything else must have
// the exact layout length or the base constructor throws. The blank is copied, so changes to the
// record do not reach the shared one.
TCaseRec::TCaseRec(std::string bytes)
    : TRecordBytes(bytes.empty() ? BlankOf("YCASE") : std::move(bytes), CaseFields().length) {}
TFeeRec::TFeeRec(std::string bytes)
    : TRecordBytes(bytes.empty() ? BlankOf("FEES") : std::move(bytes), FeeFields().length) {}
TBillRec::TBillRec(std::string bytes)
    : TRecordBytes(bytes.empty() ? BlankOf("BILLS") : std::move(bytes), BillFields().length) {}

// --- the case ----------------------------------------------------------------------------

char TCaseRec::Status1() const { return CharAt(*this, CaseFields().caseStatus1); }

bool IsHeld(const TCaseRec& c) { return c.Status1() == 'H'; }
bool TrustIsHeld(const TCaseRec& c) { return c.Status1() == 'R'; }
bool ClosesWhenSettled(const TCaseRec& c) { return c.Status1() == 'P'; }

// Writing X replaces the old status, so IsHeld, TrustIsHeld and ClosesWhenSettled all turn false;
// test them before closing. A closing date already present is kept.
void CloseCase(TCaseRec& c, std::string_view workingFileDate) {
    const CaseLayout& l = CaseFields();
    c.SetText(l.caseStatus1, "X");
    if (c.Text(l.dateClosed) == std::string(l.dateClosed.length, ' ')) c.SetText(l.dateClosed, workingFileDate);
}

void TouchLastUpdate(TCaseRec& c, std::string_view workingFileDate) {
    // File dates are YYMMDD from 1980 on: as strings they compare as dates.
    const Field& f = CaseFields().dateLastUpdate;
    // Brought to the field's width first, so that both sides of the comparison have the same
    // length.
    std::string working(workingFileDate.substr(0, f.length));
    working.resize(f.length, ' ');
    // The date only moves forward: with 990315 stored, 990401 replaces it and 990301 does not. A
    // blank date sorts before digits and is filled in.
    if (c.Text(f) < working) c.SetText(f, working);
}

// --- transactions --------------------------------------------------------------------------

FeeKind KindOf(const TFeeRec& fee) {
    const FeeLayout& l = FeeFields();
    // The sub type matters only for costs and trust entries, where anything but D, a blank
    // included, means indirect cost or trust credit.
    const bool d = CharAt(fee, l.subType) == 'D';
    switch (CharAt(fee, l.type)) {
        case 'F': return FeeKind::Fee;
        case 'C': return d ? FeeKind::DirectCost : FeeKind::IndirectCost;
        case 'T': return d ? FeeKind::TrustDebit : FeeKind::TrustCredit;
        default: return FeeKind::Other;
    }
}

// Keeps actual - writeDown + writeUp equal to billed, with at most one of the two set here. An
// actual of 10000 billed at 8000 gives a write-down of 2000; billed at 12000, a write-up of 2000.
// For negative amounts the direction follows the number line: -10000 billed at -8000 is a write-up
// of 2000.
WriteDownUp SplitBilled(Hundredths actual, Hundredths billed) {
    WriteDownUp s;
    s.actual = actual;
    if (billed < actual) s.writeDown = actual - billed;
    if (billed > actual) s.writeUp = billed - actual;
    return s;
}

namespace {

// Adds every pair to the case, or nothing when any total would not fit.
bool AddAll(TCaseRec& c, std::initializer_list<std::pair<const Field*, Hundredths>> parts, int sign) {
    // The adds go to a copy, because a later one may fail after earlier ones have succeeded. Zero
    // amounts are skipped, so their fields are not rewritten.
    TCaseRec changed = c;
    for (const auto& [field, amount] : parts)
        if (amount != 0 && !changed.Add(*field, sign * amount)) return false;
    c = std::move(changed);
    return true;
}

}  // namespace

// A sign of 1 posts the transaction and -1 takes it out again. False means that some total would
// not fit and the case is unchanged.
bool AddToCase(TCaseRec& c, const TFeeRec& fee, int sign) {
    const CaseLayout& l = CaseFields();
    const FeeLayout& f = FeeFields();
    const WriteDownUp amounts = SplitBilled(fee.Scaled(f.actualAmount), fee.Scaled(f.billableAmount));
    switch (KindOf(fee)) {
        case FeeKind::Fee: {
            // Only fees carry hours into the case; they are split in the same way as the money.
            const WriteDownUp hours = SplitBilled(fee.Scaled(f.actualHours), fee.Scaled(f.billableHours));
            return AddAll(c,
                          {{&l.actFees, amounts.actual},
                           {&l.feeWd, amounts.writeDown},
                           {&l.feeWu, amounts.writeUp},
                           {&l.feeHours, hours.actual},
                           {&l.feeWdHours, hours.writeDown},
                           {&l.feeWuHours, hours.writeUp}},
                          sign);
        }
        case FeeKind::DirectCost:
            return AddAll(c, {{&l.dirCost, amounts.actual}, {&l.dirCostWd, amounts.writeDown}, {&l.dirCostWu, amounts.writeUp}},
                          sign);
        case FeeKind::IndirectCost:
            return AddAll(c, {{&l.indCost, amounts.actual}, {&l.indCostWd, amounts.writeDown}, {&l.indCostWu, amounts.writeUp}},
                          sign);
        case FeeKind::TrustDebit:
            // Trust entries use the actual amount alone; their billable amount and any difference
            // are ignored.
            return AddAll(c, {{&l.trustDebits, amounts.actual}}, sign);
        case FeeKind::TrustCredit:
            return AddAll(c, {{&l.trustCredits, amounts.actual}}, sign);
        case FeeKind::Other:
            // Nothing to add counts as success, so callers need not filter such records out.
            return true;
    }
    return true;
}

// --- billing records ------------------------------------------------------------------------

char TBillRec::Type() const { return CharAt(*this, BillFields().type); }
char TBillRec::Status() const { return CharAt(*this, BillFields().status); }
void TBillRec::SetStatus(char status) { SetText(BillFields().status, std::string(1, status)); }
Hundredths TBillRec::Amount(Column c) const { return Scaled(BillFields().columns[static_cast<size_t>(c)]); }

// Like the fee version, this changes the case completely or not at all, and a type outside the
// four groups succeeds without effect.
bool AddToCase(TCaseRec& c, const TBillRec& bill, int sign) {
    const std::optional<BillGroup> group = GroupOf(bill.Type());
    if (!group) return true;
    // Group values start at one and the rows at zero, hence the subtraction.
    const auto& fields = CaseFields().byGroup[static_cast<size_t>(*group) - 1];
    TCaseRec changed = c;
    for (int i = 0; i < kColumns; ++i) {
        const Hundredths amount = bill.Amount(static_cast<Column>(i));
        if (amount != 0 && !changed.Add(fields[static_cast<size_t>(i)], sign * amount)) return false;
    }
    c = std::move(changed);
    return true;
}

// True for a transfer with a blank invoice number and nothing in the five columns below. The
// retainer column is not looked at, so its amount is for the caller to check.
bool IsUnallocatedRetainer(const TBillRec& bill) {
    if (bill.Type() != 'R') return false;
    const Field& invoice = BillFields().invoiceNumber;
    if (bill.Text(invoice) != std::string(invoice.length, ' ')) return false;
    // Below 0.01 either way is nothing at all in whole hundredths.
    for (Column c : {Column::Fees, Column::DirectCosts, Column::IndirectCosts, Column::FinanceCharges, Column::SalesTax})
        if (bill.Amount(c) != 0) return false;
    return true;
}

// Each column must come to zero by itself, so an overpayment of fees does not cover unpaid costs.
// Payments must carry the opposite sign to billings: fees of 50000, -30000 and -20000 settle. The
// records are taken to be those of one invoice, and an empty list counts as paid.
bool IsPaidInFull(std::span<const TBillRec> invoiceRecords) {
    std::array<Hundredths, kColumns> sum{};
    for (const TBillRec& bill : invoiceRecords) {
        const std::optional<BillGroup> group = GroupOf(bill.Type());
        if (!group) continue;
        for (int i = 0; i < kColumns; ++i) {
            const Column column = static_cast<Column>(i);
            // The retainer column of a transfer is left out of the balance, while its other
            // columns count.
            if (*group == BillGroup::Transfer && column == Column::Retainer) continue;
            // Damaged bytes read as the ends of the range; a sum past them has no
            // balance to judge, and an invoice whose balance is unknown is not paid.
            if (__builtin_add_overflow(sum[static_cast<size_t>(i)], bill.Amount(column), &sum[static_cast<size_t>(i)]))
                return false;
        }
    }
    for (Hundredths s : sum)
        if (s != 0) return false;
    return true;
}

// Four statuses form two pairs: blank and P are unpaid and paid before posting, H and B the same
// after it. This function changes the paid side and keeps the posted side; other statuses pass
// through.
char CorrectedStatus(char status, bool paidInFull) {
    if (paidInFull) {
        if (status == ' ') return 'P';
        if (status == 'H') return 'B';
    } else {
        if (status == 'P') return ' ';
        if (status == 'B') return 'H';
    }
    return status;
}

// Moves blank to H and P to B, keeping unpaid or paid as it was. A paid record that is not the
// billing record takes the mark given by the caller instead of B.
char PostedStatus(const TBillRec& bill, bool isBillingRecord, char billingRecordMark, bool afterPaymentCutOff) {
    const char status = bill.Status();
    // Past the cut-off only the billing record itself is posted; payments and other records keep
    // their status.
    if (!isBillingRecord && afterPaymentCutOff) return status;
    if (status == ' ') return 'H';
    if (status == 'P') return isBillingRecord ? 'B' : billingRecordMark;
    return status;
}

// Reverses the two basic steps of PostedStatus, B to P and H to blank. Any other status, such as a
// different billing record mark, is returned as it is.
char UnpostedStatus(char status) {
    if (status == 'B') return 'P';
    if (status == 'H') return ' ';
    return status;
}

// Blank filters accept everything, and those that are set must all pass. Both sides of the first
// two are trimmed, so padding from fixed-length fields does not spoil a match.
bool CaseFilterOk(const std::string& ra1, const std::string& cca, const std::string& bcc, const std::string& caseRa1,
                  const std::string& caseCca, const std::string& feeBcc, const std::string& costBcc) {
    const std::string wantRa = rtl::Trim(ra1), wantCca = rtl::Trim(cca), codes = rtl::Trim(bcc);
    if (!wantRa.empty() && wantRa != rtl::Trim(caseRa1)) return false;
    if (!wantCca.empty() && wantCca != rtl::Trim(caseCca)) return false;
    if (codes.empty()) return true;
    const auto listed = [&codes](const std::string& code) { return codes.find(code) != std::string::npos; };
    // A plain list needs one of the two codes in it: AB accepts fee code A with cost code C.
    if (codes[0] != '-') return listed(feeBcc) || listed(costBcc);
    // A leading minus turns the list into an exclusion that rejects only when both codes are in
    // it: -AB rejects A with B but accepts A with C.
    return !(listed(feeBcc) && listed(costBcc));
}

}  // namespace billing
