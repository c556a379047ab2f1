/*
 * Checks how the next invoice number is worked out: one more than the highest number found in the
 * current and history fee and bill files. Most tests write rows to some of the four files, ask for
 * the number, and compare both the success flag and the output string, which a failure must leave
 * as it was. Others look at what the call leaves behind, since the files stay open in shared slots
 * until CloseInvoiceNumberFiles. The last test takes the digit parser alone, without data files.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "platform/btrieve/Btrieve.h"
#include "tables/InvoiceNumbers.h"
#include "tables/tests/TablesKit.h"

namespace {

using namespace tablestest;
using testsupport::Rj;
using testsupport::Rows;

// Gives each row its own case suffix, counted from 1 and right-aligned in seven characters, so
// rows with equal or blank invoice numbers still differ. An empty list gives no rows.
Rows Invoices(const std::vector<std::string>& numbers) {
    Rows rows;
    int n = 0;
    for (const std::string& number : numbers)
        rows.push_back(
            {{"Client Code", "SMITH"}, {"Case Suffix", Rj(std::to_string(++n), 7)}, {"Invoice Number", number}});
    return rows;
}

class NextInvoiceNumber : public TablesTest {};

TEST_F(NextInvoiceNumber, IsOneMoreThanTheHighestInvoiceOfTheFourFiles) {
    struct Case {
        const char* name;
        std::vector<std::string> fees, historyFees, bills, historyBills;
        std::optional<std::string> next;  // nothing: the computation fails
        std::string lastInvoiceUsed = "0";
    };
    // Numbers are compared by value: as text "9999" would beat "10000", yet 10001 is expected.
    // Blank numbers are skipped, but one malformed number fails the whole computation even beside
    // a good one, as 12A beside 40. After 99999999 comes a nine-digit number, too wide for the
    // field, so that fails as well.
    const Case cases[] = {
        {"no billing data at all", {}, {}, {}, {}, "1"},
        {"blank invoice numbers only", {""}, {Rj("", 8)}, {""}, {""}, "1"},
        {"history billing with leading blanks, current fee", {Rj("1300", 8)}, {}, {}, {Rj("1234", 8)}, "1301"},
        {"numbers of different widths and alignments",
         {"00000998"},
         {"9999"},
         {Rj("10000", 8), Rj("", 8)},
         {Rj("7", 8)},
         "10001"},
        {"the highest in the history fees", {Rj("5", 8)}, {Rj("77", 8)}, {Rj("6", 8)}, {}, "78"},
        {"a header number above the billing data is not looked at", {Rj("1300", 8)}, {}, {}, {}, "1301", "5000"},
        {"a header number below the billing data is not looked at", {}, {}, {Rj("1300", 8)}, {}, "1301", "10"},
        {"12A in Fee.lf", {Rj("12A", 8), Rj("40", 8)}, {}, {}, {}, std::nullopt},
        {"12A in HFee.lf", {Rj("40", 8)}, {"12A"}, {}, {}, std::nullopt},
        {"12A in Bill.lf", {}, {}, {Rj("12A", 8)}, {}, std::nullopt},
        {"12A in HBill.lf", {}, {}, {Rj("3", 8)}, {Rj("12A", 8)}, std::nullopt},
        {"a number with a blank inside", {}, {}, {"  12 34 "}, {}, std::nullopt},
        {"a hexadecimal form is no invoice number", {}, {}, {}, {Rj("$10", 8)}, std::nullopt},
        {"a next number wider than the field", {}, {}, {"99999999"}, {}, std::nullopt},
        {"the widest next number", {}, {Rj("99999998", 8)}, {}, {}, "99999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case on new data, so the rows of the case before cannot raise the highest
        // number.
        FreshData();
        data->LastInvoiceUsed(c.lastInvoiceUsed);
        data->Fees(Invoices(c.fees));
        data->HistoryFees(Invoices(c.historyFees));
        data->Bills(Invoices(c.bills));
        data->HistoryBills(Invoices(c.historyBills));
        // A marker that shows whether a failed call wrote to its output.
        std::string next = "untouched";
        EXPECT_EQ(GetHighestInvNumPlus1(next), c.next.has_value());
        EXPECT_EQ(next, c.next.value_or("untouched"));
    }
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(NextInvoiceNumber, TheFeeHeaderIsNoTransaction) {
    // The header's own bytes where a transaction keeps its invoice number mean nothing.
    data->UpdateFirst("Fee.lf", "FEEREC1", {{"InvoiceNumber", "12A"}});
    data->Bills(Invoices({Rj("41", 8)}));
    std::string next;
    ASSERT_TRUE(GetHighestInvNumPlus1(next));
    EXPECT_EQ(next, "42");
}

TEST_F(NextInvoiceNumber, LeavesTheFilesOpenInTheirSlotsForTheNextCall) {
    data->HistoryBills(Invoices({Rj("20", 8)}));
    ASSERT_FALSE(UseFieldLayouts);
    std::string next;
    ASSERT_TRUE(GetHighestInvNumPlus1(next));
    EXPECT_EQ(next, "21");
    for (int slot : {FeeNum, HFeeNum, BillNum, HBillNum}) EXPECT_TRUE(IsFileOpen(slot)) << slot;
    EXPECT_FALSE(UseFieldLayouts) << "the field layouts were on for the one open only";
    // Index 3 is what the computation selects when it opens the bill files itself; a plain
    // OpenStdFile leaves index 1, as the next test shows.
    EXPECT_EQ(GetIndex(BillNum), 3);
    EXPECT_EQ(GetIndex(HBillNum), 3);
    ASSERT_TRUE(HBillStructure);
    EXPECT_EQ(BtrFiles[HBillNum].BtrFileStructure, HBillStructure);
    TDynCharArr buffer;
    HBillStructure->GetBuffer(buffer);
    EXPECT_EQ(buffer.Length(), 86u);

    // Data billed since is seen through the same open files.
    data->Fees(Invoices({Rj("35", 8)}));
    ASSERT_TRUE(GetHighestInvNumPlus1(next));
    EXPECT_EQ(next, "36");

    CloseInvoiceNumberFiles();
    for (int slot : {FeeNum, HFeeNum, BillNum, HBillNum}) EXPECT_FALSE(IsFileOpen(slot)) << slot;
}

TEST_F(NextInvoiceNumber, ASlotAlreadyOpenIsUsedAsItIs) {
    data->Bills(Invoices({Rj("8", 8)}));
    // Opened beforehand with index 1, so the computation has to find the highest number without
    // relying on its own index.
    OpenStdFile(BillNum);
    ASSERT_EQ(GetIndex(BillNum), 1);
    std::string next;
    ASSERT_TRUE(GetHighestInvNumPlus1(next));
    EXPECT_EQ(next, "9");
    EXPECT_EQ(GetIndex(BillNum), 1) << "another caller's index stays";
}

TEST_F(NextInvoiceNumber, AFileThatCannotBeOpenedFailsTheComputation) {
    data->Bills(Invoices({Rj("8", 8)}));
    // The bill file still holds a good 8, but a maximum over three files out of four is not
    // accepted.
    ASSERT_EQ(btrieve::DeleteDataFile(dataPath + "\\HBill.lf"), btrieve::StatusOk);
    std::string next = "untouched";
    EXPECT_FALSE(GetHighestInvNumPlus1(next));
    EXPECT_EQ(next, "untouched");
    EXPECT_FALSE(IsFileOpen(HBillNum));
    EXPECT_TRUE(ui->Texts().empty()) << "the caller reports it";
}

// Stricter than the search through the files: leading blanks are refused here, so a right-aligned
// number has to be trimmed first. The empty text and signs fail too, and so does the 19-digit
// number, although it would fit in 64 bits.
TEST(InvoiceNumberValue, TakesDecimalDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    for (const Case& c :
         {Case{"1234", 1234}, Case{"00000012", 12}, Case{"99999999", 99999999}, Case{"0", 0}, Case{"", std::nullopt},
          Case{" 12", std::nullopt}, Case{"12A", std::nullopt}, Case{"-5", std::nullopt}, Case{"+5", std::nullopt},
          Case{"$1F", std::nullopt}, Case{"1234567890123456789", std::nullopt}}) {
        // No accepted text gives a negative number, so -1 left in place means that nothing was
        // written.
        std::int64_t value = -1;
        EXPECT_EQ(InvoiceNumberValue(c.text, value), c.value.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value.value_or(-1)) << '"' << c.text << '"';
    }
}

}  // namespace
