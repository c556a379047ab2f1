// The billing records' rules over records built in memory: the layouts where the
// billing cycle reads them, the balance test, the status byte, the case totals.
#include "billing/BillingRecords.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using namespace billing;

// Six packed bytes are twelve half-bytes. One holds the sign, so eleven digits are left, two of
// them decimals.
constexpr Hundredths kMax6 = 99'999'999'999;  // 999,999,999.99 in 6 bytes of 2 places

// Fills only the columns it is given, so Bill('B', {100000}) is 1000.00 in Fees with the other
// five columns as a fresh record has them. The list must not be longer than the layout's columns,
// because the loop indexes them unchecked. The default invoice number is right-aligned to the
// field's eight characters.
TBillRec Bill(char type, std::vector<Hundredths> columns, std::string_view invoice = "     101", char status = ' ') {
    TBillRec b;
    const BillLayout& l = BillFields();
    b.SetText(l.type, std::string(1, type));
    b.SetText(l.invoiceNumber, invoice);
    b.SetStatus(status);
    // An amount the field refuses would leave the old value standing, and the test would go on
    // with a different record than it names; the expectation makes that visible.
    for (size_t i = 0; i < columns.size(); ++i) EXPECT_TRUE(b.SetScaled(l.columns[i], columns[i]));
    return b;
}

// Sets no invoice number, since the case totals tested here go by type, sub type, amounts and
// hours. Hours are hundredths too: 150 is 1.50 hours.
TFeeRec Fee(char type, char subType, Hundredths actual, Hundredths billed, Hundredths hours = 0,
            Hundredths billedHours = 0) {
    TFeeRec f;
    const FeeLayout& l = FeeFields();
    f.SetText(l.type, std::string(1, type));
    f.SetText(l.subType, std::string(1, subType));
    EXPECT_TRUE(f.SetScaled(l.actualAmount, actual));
    EXPECT_TRUE(f.SetScaled(l.billableAmount, billed));
    EXPECT_TRUE(f.SetScaled(l.actualHours, hours));
    EXPECT_TRUE(f.SetScaled(l.billableHours, billedHours));
    return f;
}

// These offsets are the contract with data files already written: a field moved by one byte would
// still compile and would read its neighbour's bytes. Change an expected value only together with
// the file format.
TEST(BillingRecords, FieldsLieWhereTheBillingCycleReadsThem) {
    struct Case {
        const char* what;
        Field field;
        Field expected;
    };
    const CaseLayout& c = CaseFields();
    const FeeLayout& f = FeeFields();
    const BillLayout& b = BillFields();
    // The grouped totals lie in one run of 6-byte fields, six columns to a group, from offset 240.
    // Group 1 column 5 is therefore at 240 + 6 × (6 + 5) = 306, and group 3 column 5 at 240 + 6 ×
    // 23 = 378. The bill columns run the same way from 34, so column 5 is at 34 + 30 = 64.
    const Case cases[] = {
        {"case client", c.clientCode, {4, 7, 0, false}},
        {"case suffix", c.caseSuffix, {11, 7, 0, false}},
        {"case status 1", c.caseStatus1, {117, 1, 0, false}},
        {"date last update", c.dateLastUpdate, {168, 6, 0, false}},
        {"date closed", c.dateClosed, {180, 6, 0, false}},
        {"actual fees", c.actFees, {186, 6, 2, true}},
        {"indirect cost write-ups", c.indCostWu, {234, 6, 2, true}},
        {"fee billings", c.byGroup[0][0], {240, 6, 2, true}},
        {"retainer payments", c.byGroup[1][5], {306, 6, 2, true}},
        {"retainer transfers", c.byGroup[3][5], {378, 6, 2, true}},
        {"trust credits", c.trustCredits, {390, 6, 2, true}},
        {"written-up hours", c.feeWuHours, {406, 5, 2, true}},
        {"fee sub type", f.subType, {25, 1, 0, false}},
        {"fee actual hours", f.actualHours, {40, 4, 2, true}},
        {"fee billable amount", f.billableAmount, {58, 6, 2, true}},
        {"fee invoice", f.invoiceNumber, {64, 8, 0, false}},
        {"bill status", b.status, {31, 1, 0, false}},
        {"bill fees", b.columns[0], {34, 6, 2, true}},
        {"bill retainer", b.columns[5], {64, 6, 2, true}},
        {"bill invoice", b.invoiceNumber, {70, 8, 0, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.field.offset, k.expected.offset);
        EXPECT_EQ(k.field.length, k.expected.length);
        EXPECT_EQ(k.field.decimals, k.expected.decimals);
        EXPECT_EQ(k.field.packed, k.expected.packed);
    }
    EXPECT_EQ(c.length, 439u);
    EXPECT_EQ(f.length, 80u);
    EXPECT_EQ(b.length, 86u);
    // One byte short of the 86 a billing record needs. A record of the wrong length is refused at
    // construction, before a field could be read beyond its end.
    EXPECT_THROW(TBillRec(std::string(85, ' ')), std::invalid_argument);
}

TEST(BillingRecords, AmountsGoInAndOutAsWholeHundredthsToTheFieldsLimit) {
    TCaseRec c;
    const CaseLayout& l = CaseFields();
    // A fresh record reads as zero, so totals can be added to without setting them first.
    EXPECT_EQ(c.Scaled(l.actFees), 0);
    // Both ends of the range, the smallest steps either side of zero, and an ordinary amount of
    // 1,092.03.
    for (const Hundredths v : {kMax6, -kMax6, Hundredths{1}, Hundredths{-1}, Hundredths{109203}}) {
        ASSERT_TRUE(c.SetScaled(l.actFees, v)) << v;
        EXPECT_EQ(c.Scaled(l.actFees), v);
    }
    // One more digit than the field holds leaves it as it was.
    ASSERT_TRUE(c.SetScaled(l.actFees, kMax6));
    // kMax6 + 1 is 100,000,000,000, twelve digits where eleven fit. The refusal is reported by the
    // return value alone, so callers have to look at it.
    EXPECT_FALSE(c.SetScaled(l.actFees, kMax6 + 1));
    // Add keeps the same limit on the sum: the 1 would fit by itself, but not on top of a full
    // field.
    EXPECT_FALSE(c.Add(l.actFees, 1));
    EXPECT_EQ(c.Scaled(l.actFees), kMax6);
    EXPECT_FALSE(c.SetScaled(l.actFees, -kMax6 - 1));
    // 5 bytes of hours hold 9 digits.
    EXPECT_TRUE(c.SetScaled(l.feeHours, 999'999'999));
    EXPECT_FALSE(c.SetScaled(l.feeHours, 1'000'000'000));
}

// Each column is summed by itself over the invoice's records, so a surplus in one cannot cover a
// shortfall in another, and an overpayment is as much a difference as a debt.
TEST(BillingRecords, AnInvoiceIsPaidInFullOnlyWhenEveryColumnComesToZero) {
    struct Case {
        const char* what;
        std::vector<TBillRec> records;
        bool paid;
    };
    // In the mixed case Fees come to 100000 - 60000 - 10000 - 30000 = 0 and the second column to
    // 5000 - 5000 = 0. With a cent left, the second column gives 2500 - 2499 = 1, which is enough
    // to make the invoice unpaid.
    const Case cases[] = {
        {"billed and paid exactly",
         {Bill('B', {100000, 2500, 0, 0, 825, 0}), Bill('P', {-100000, -2500, 0, 0, -825, 0})}, true},
        {"a cent left in one column",
         {Bill('B', {100000, 2500, 0, 0, 825, 0}), Bill('P', {-100000, -2499, 0, 0, -825, 0})}, false},
        {"a cent overpaid", {Bill('B', {100000}), Bill('P', {-100001})}, false},
        {"payment, adjustment and transfer together",
         {Bill('B', {100000, 5000}), Bill('P', {-60000}), Bill('A', {-10000, -5000}), Bill('R', {-30000})}, true},
        {"the retainer column of a transfer is left out",
         {Bill('B', {100000}), Bill('R', {-100000, 0, 0, 0, 0, 55000})}, true},
        {"but a billing's retainer column counts", {Bill('B', {0, 0, 0, 0, 0, 55000})}, false},
        {"records of other types count nothing", {Bill('B', {100000}), Bill('P', {-100000}), Bill('X', {500})}, true},
        {"nothing billed", {}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPaidInFull(c.records), c.paid) << c.what;
}

// A billing record whose Fees bytes are damaged: every half-byte F, so that the digits
// run past the 64-bit range and the amount reads as its end, the sign half-byte saying
// which end (F positive, anything else negative).
TBillRec Damaged(char type, char sign) {
    // Starts from a well-formed record so that Fees is the only damaged column and decides the
    // result alone.
    TBillRec b = Bill(type, {});
    std::string bytes = b.Bytes();
    const Field& fees = BillFields().columns[0];
    // The bytes are overwritten directly because SetScaled refuses amounts outside the field's
    // range. The replacement has the same length as the field, which keeps the record at the size
    // its constructor demands.
    bytes.replace(fees.offset, fees.length, std::string(fees.length, '\xFF'));
    // The last byte holds a digit in its upper half and the sign in its lower half: sign 0xD gives
    // 0xFD.
    bytes[fees.offset + fees.length - 1] = static_cast<char>(0xF0 | sign);
    return TBillRec(bytes);
}

TEST(BillingRecords, DamagedAmountsThatRunPastTheRangeLeaveAnInvoiceUnpaid) {
    // The sums below prove something only if the damaged amounts really read as the two ends of
    // the 64-bit range, so that is asserted first.
    ASSERT_EQ(Damaged('B', 0xF).Amount(Column::Fees), std::numeric_limits<Hundredths>::max());
    ASSERT_EQ(Damaged('P', 0xD).Amount(Column::Fees), std::numeric_limits<Hundredths>::min());
    struct Case {
        const char* what;
        std::vector<TBillRec> records;
    };
    // Two minimums are -2^63 - 2^63 = -2^64, and two maximums plus 2 are 2 × (2^63 - 1) + 2 =
    // 2^64. Both are zero modulo 2^64, so a plain 64-bit sum would call these invoices paid.
    const Case cases[] = {
        // Wrapped round, each of these sums would come to exactly zero.
        {"two damaged negatives", {Damaged('B', 0xD), Damaged('P', 0xD)}},
        {"two damaged positives and two cents", {Damaged('B', 0xF), Damaged('A', 0xF), Bill('P', {2})}},
    };
    for (const Case& c : cases) EXPECT_FALSE(IsPaidInFull(c.records)) << c.what;
}

TEST(BillingRecords, TheStatusByteMovesAsPostingAndUnpostingSay) {
    // Correction before posting.
    const struct {
        char status;
        bool paid;
        char corrected;
    } corrections[] = {{' ', true, 'P'}, {'H', true, 'B'}, {'P', false, ' '}, {'B', false, 'H'},
                       {'P', true, 'P'}, {'B', true, 'B'}, {' ', false, ' '}, {'H', false, 'H'},
                       {'Z', true, 'Z'}, {'Z', false, 'Z'}};
    // Correction swaps within two pairs, blank with P and H with B, according to whether the
    // invoice is paid. A status that already agrees, or one outside the pairs such as Z, comes
    // back unchanged.
    for (const auto& c : corrections)
        EXPECT_EQ(CorrectedStatus(c.status, c.paid), c.corrected) << "'" << c.status << "' paid " << c.paid;

    // Marking: the billing record's own mark, then the others' with it.
    const struct {
        char status;
        bool billingRecord;
        char billingMark;
        bool afterCutOff;
        char marked;
    } marks[] = {
        {' ', true, 'H', false, 'H'},  {'P', true, 'B', false, 'B'}, {'H', true, 'H', false, 'H'},
        {'B', true, 'B', false, 'B'},  {' ', false, 'H', false, 'H'}, {'P', false, 'B', false, 'B'},
        {'P', false, 'H', false, 'H'}, {'H', false, 'B', false, 'H'}, {' ', false, 'B', true, ' '},
        {'P', false, 'B', true, 'P'},  {' ', true, 'H', true, 'H'},
    };
    // The billing record takes its mark even after the cut-off. Another record takes the billing
    // record's mark only up to the cut-off and only if it is not already H: that one stays H under
    // a B mark.
    for (const auto& m : marks) {
        TBillRec b = Bill(m.billingRecord ? 'B' : 'P', {}, "     101", m.status);
        EXPECT_EQ(PostedStatus(b, m.billingRecord, m.billingMark, m.afterCutOff), m.marked)
            << "'" << m.status << "' billing " << m.billingRecord << " after cut-off " << m.afterCutOff;
    }
    // Unposting turns B back to P and H back to blank; a status that was never posted passes
    // through, so unposting twice does no harm to it.
    for (const auto& [status, unposted] : {std::pair{'B', 'P'}, {'H', ' '}, {'P', 'P'}, {' ', ' '}})
        EXPECT_EQ(UnpostedStatus(status), unposted) << status;
}

// Each refusal below breaks one condition of the first, accepted record: the invoice number,
// another column, the retainer amount or the type. A single hundredth in another column is enough.
TEST(BillingRecords, AnUnallocatedRetainerTransferHasNoInvoiceAndOnlyARetainer) {
    EXPECT_TRUE(IsUnallocatedRetainer(Bill('R', {0, 0, 0, 0, 0, -50000}, "")));
    EXPECT_FALSE(IsUnallocatedRetainer(Bill('R', {0, 0, 0, 0, 0, -50000}, "     101")));
    EXPECT_FALSE(IsUnallocatedRetainer(Bill('R', {0, 0, 0, 0, 1, -50000}, "")));
    EXPECT_FALSE(IsUnallocatedRetainer(Bill('R', {-1}, "")));
    EXPECT_FALSE(IsUnallocatedRetainer(Bill('P', {0, 0, 0, 0, 0, -50000}, "")));
}

TEST(BillingRecords, WriteDownsAndWriteUpsFollowTheBilledFigure) {
    const struct {
        Hundredths actual, billed, writeDown, writeUp;
    } cases[] = {
        {10000, 10000, 0, 0}, {10000, 8000, 2000, 0}, {10000, 12000, 0, 2000}, {0, 500, 0, 500},
        {-5000, -3000, 0, 2000}, {-5000, -7000, 2000, 0}, {-5000, 5000, 0, 10000}, {250, 0, 250, 0},
    };
    // The difference actual - billed decides, not the sizes of the figures: above zero it is a
    // write-down, below zero a write-up. For -5000 billed as -3000 it is -2000, a write-up of
    // 2000; billed as -7000 it is +2000, a write-down.
    for (const auto& c : cases) {
        const WriteDownUp s = SplitBilled(c.actual, c.billed);
        EXPECT_EQ(s.actual, c.actual);
        EXPECT_EQ(s.writeDown, c.writeDown) << c.actual << " billed " << c.billed;
        EXPECT_EQ(s.writeUp, c.writeUp) << c.actual << " billed " << c.billed;
    }
}

// The steps build on one case record, so each expected total includes what earlier steps added.
TEST(BillingRecords, TransactionsAndBillingsFeedTheirCaseToDateTotals) {
    const CaseLayout& l = CaseFields();
    TCaseRec c;
    // A fee billed at 80.00 against 100.00, 1.50 hours billed as 1.25.
    ASSERT_TRUE(AddToCase(c, Fee('F', ' ', 10000, 8000, 150, 125), +1));
    EXPECT_EQ(c.Scaled(l.actFees), 10000);
    EXPECT_EQ(c.Scaled(l.feeWd), 2000);
    EXPECT_EQ(c.Scaled(l.feeWu), 0);
    EXPECT_EQ(c.Scaled(l.feeHours), 150);
    EXPECT_EQ(c.Scaled(l.feeWdHours), 25);
    // Sub type D sends a cost to the direct totals; the blank sub type further down goes to the
    // indirect ones. 100.00 billed at 120.00 is a write-up of 20.00.
    ASSERT_TRUE(AddToCase(c, Fee('C', 'D', 10000, 12000), +1));
    EXPECT_EQ(c.Scaled(l.dirCost), 10000);
    EXPECT_EQ(c.Scaled(l.dirCostWu), 2000);
    ASSERT_TRUE(AddToCase(c, Fee('C', ' ', 3000, 3000), +1));
    EXPECT_EQ(c.Scaled(l.indCost), 3000);
    EXPECT_EQ(c.Scaled(l.indCostWd) + c.Scaled(l.indCostWu), 0);
    // Trust transactions count by their actual amount, with the sub type choosing debits or
    // credits. The billed figure of 0 makes no write-down here.
    ASSERT_TRUE(AddToCase(c, Fee('T', 'D', 40000, 0), +1));
    ASSERT_TRUE(AddToCase(c, Fee('T', 'C', 65000, 0), +1));
    EXPECT_EQ(c.Scaled(l.trustDebits), 40000);
    EXPECT_EQ(c.Scaled(l.trustCredits), 65000);
    const std::string beforeOther = c.Bytes();
    // A type that feeds no total is still a success, not a failure, and leaves every byte alone.
    ASSERT_TRUE(AddToCase(c, Fee('N', ' ', 999, 999), +1));
    EXPECT_EQ(c.Bytes(), beforeOther);

    // A billing and a payment, each column into its group.
    ASSERT_TRUE(AddToCase(c, Bill('B', {18000, 12000, 3000, 0, 990, 0}), +1));
    ASSERT_TRUE(AddToCase(c, Bill('P', {-18000, -12000}), +1));
    ASSERT_TRUE(AddToCase(c, Bill('R', {0, 0, 0, 0, 0, -50000}, ""), +1));
    EXPECT_EQ(c.Scaled(l.byGroup[0][0]), 18000);
    EXPECT_EQ(c.Scaled(l.byGroup[0][4]), 990);
    EXPECT_EQ(c.Scaled(l.byGroup[1][1]), -12000);
    EXPECT_EQ(c.Scaled(l.byGroup[3][5]), -50000);

    // Unposting takes every one of them out again.
    for (const TFeeRec& f : {Fee('F', ' ', 10000, 8000, 150, 125), Fee('C', 'D', 10000, 12000), Fee('C', ' ', 3000, 3000),
                             Fee('T', 'D', 40000, 0), Fee('T', 'C', 65000, 0)})
        ASSERT_TRUE(AddToCase(c, f, -1));
    for (const TBillRec& b : {Bill('B', {18000, 12000, 3000, 0, 990, 0}), Bill('P', {-18000, -12000}),
                              Bill('R', {0, 0, 0, 0, 0, -50000}, "")})
        ASSERT_TRUE(AddToCase(c, b, -1));
    // Comparing bytes also covers the fields not checked by name, and requires a zero reached by
    // subtraction to be stored just as a fresh record stores it.
    EXPECT_EQ(c.Bytes(), TCaseRec().Bytes());
}

TEST(BillingRecords, ATotalThatWouldNotFitChangesNothingOfTheCase) {
    const CaseLayout& l = CaseFields();
    TCaseRec c;
    ASSERT_TRUE(c.SetScaled(l.feeWd, kMax6));
    const std::string before = c.Bytes();
    // The actual amount would fit; its write-down would not: nothing is added.
    EXPECT_FALSE(AddToCase(c, Fee('F', ' ', 10000, 9999), +1));
    EXPECT_EQ(c.Bytes(), before);
    ASSERT_TRUE(c.SetScaled(l.byGroup[0][3], -kMax6));
    const std::string again = c.Bytes();
    // The first column's 5 would fit and comes before the failing fourth, so a version that wrote
    // column by column would leave it behind.
    EXPECT_FALSE(AddToCase(c, Bill('B', {5, 0, 0, -1}), +1));
    EXPECT_EQ(c.Bytes(), again);
}

TEST(BillingRecords, CaseStatusAndDatesAsPostingLeavesThem) {
    const CaseLayout& l = CaseFields();
    TCaseRec c;
    // H holds the case, R holds only its trust, and P lets it close once settled. X, the closed
    // status, does none of these.
    for (const auto& [status, held, trustHeld, closes] :
         {std::tuple{'H', true, false, false}, {'R', false, true, false}, {'P', false, false, true},
          {' ', false, false, false}, {'X', false, false, false}}) {
        c.SetText(l.caseStatus1, std::string(1, status));
        EXPECT_EQ(IsHeld(c), held) << status;
        EXPECT_EQ(TrustIsHeld(c), trustHeld) << status;
        EXPECT_EQ(ClosesWhenSettled(c), closes) << status;
    }
    c.SetText(l.caseStatus1, "P");
    CloseCase(c, "461226");
    EXPECT_EQ(c.Text(l.caseStatus1), "X");
    EXPECT_EQ(c.Text(l.dateClosed), "461226");
    CloseCase(c, "470101");
    EXPECT_EQ(c.Text(l.dateClosed), "461226") << "a date closed already set stays";

    // A blank date gives way to the working date; after that the date only moves forward.
    c.SetText(l.dateLastUpdate, "");
    TouchLastUpdate(c, "461226");
    EXPECT_EQ(c.Text(l.dateLastUpdate), "461226");
    TouchLastUpdate(c, "450101");
    EXPECT_EQ(c.Text(l.dateLastUpdate), "461226") << "an earlier working date leaves the later date";
    TouchLastUpdate(c, "470102");
    EXPECT_EQ(c.Text(l.dateLastUpdate), "470102");
}

}  // namespace
